// The file dialogs' types and the suffix a chosen type gives the file name.
#include "collection/file_dialogs.h"

#include <gtest/gtest.h>

#include "game/window/main_form_files.h"

namespace nb {
namespace {

TEST(FileDialogTypes, TheSaveTypeGivesTheSuffix) {
  const QStringList types = GameFiles::SaveTypeTexts();
  ASSERT_EQ(types.size(), 10);
  ASSERT_EQ(OpenDialogTypes().size(), 2);
  struct Case {
    const char* name;
    int type;  // 0-based
    const char* result;
  };
  const Case cases[] = {
      {"/d/spiel", 0, "/d/spiel.sud"},
      {"/d/spiel.sud", 1, "/d/spiel.sud"},
      {"/d/SPIEL.SUD", 0, "/d/SPIEL.SUD"},  // letter case is ignored
      {"/d/bild.sud", 2, "/d/bild.bmp"},    // a picture is never named ".sud"
      {"/d/bild.BMP", 3, "/d/bild.emf"},
      {"/d/zeile.csv", 8, "/d/zeile.txt"},
      {"/d/tabelle.txt", 7, "/d/tabelle.csv"},
      {"/d/v1.2", 5, "/d/v1.2.txt"},  // a suffix of no type stays part of the name
      {"/d.x/liste", 9, "/d.x/liste.txt"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(NameWithTypeSuffix(QString::fromUtf8(c.name), types[c.type], types).toStdString(),
              c.result)
        << c.name << " as " << types[c.type].toStdString();
}

}  // namespace
}  // namespace nb
