// The open and save dialogs: titles, patterns without regard to letter case, default suffix.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QTest>

#include "platform/file_dialog_details.h"
#include "regioneditor/file_dialogs.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/temp_dir.h"

namespace mw {
namespace {

QStringList ListedFiles(QFileDialog& dialog) {
  auto* view = dialog.findChild<QListView*>("listView");
  if (!view) return {};
  QStringList names;
  QElapsedTimer t;
  t.start();
  // The dialog's model lists the folder on a thread of its own; on a busy machine it takes its
  // time.
  while (t.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QAbstractItemModel* model = view->model();
    const QModelIndex root = view->rootIndex();
    names.clear();
    for (int i = 0; i < model->rowCount(root); ++i)
      names << model->index(i, 0, root).data().toString();
    if (names.size() >= 3) break;
    QTest::qWait(20);
  }
  names.sort();
  return names;
}

TEST(FileDialogs, PatternsIgnoreLetterCase) {
  nb::test::QtApp();
  nb::test::TempDir dir("maskwright-dialog");
  const QString d = QString::fromStdString(dir.Path());
  for (const char* name : {"A.BMP", "b.bmp", "c.Bmp", "d.txt", "e.bmp.txt"}) {
    QFile f(d + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  nb::ProgramFileDialog dialog;
  SetUpFileDialog(dialog, OpenBitmapSetup());
  dialog.setDirectory(d);
  dialog.show();
  EXPECT_EQ(ListedFiles(dialog), (QStringList{"A.BMP", "b.bmp", "c.Bmp"}));
  EXPECT_EQ(dialog.windowTitle(), "Bilddatei öffnen");
  EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
}

TEST(FileDialogs, DefaultSuffixOnlyForANameWithout) {
  nb::test::QtApp();
  nb::test::TempDir dir("maskwright-dialog");
  const QString d = QString::fromStdString(dir.Path());
  const std::pair<QString, QString> cases[] = {{"mask", "mask.rc"},
                                               {"mask.rc", "mask.rc"},
                                               {"mask.RC", "mask.RC"},
                                               {"mask.txt", "mask.txt"}};
  for (const auto& [typed, expected] : cases) {
    nb::ProgramFileDialog dialog;
    SetUpFileDialog(dialog, SaveResourceSetup());
    dialog.setDirectory(d);
    dialog.selectFile(typed);
    dialog.show();
    QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 60000))
        << "the dialog did not take " << typed.toStdString();
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << typed.toStdString();
    ASSERT_EQ(dialog.selectedFiles().size(), 1);
    EXPECT_EQ(dialog.selectedFiles().first(), d + "/" + expected) << typed.toStdString();
  }
  EXPECT_EQ(SaveProjectSetup().Filter, "Regionen-Projektdatei (*.rgnprj)");
  EXPECT_EQ(OpenProjectSetup().Title, "Projektdatei laden");
  EXPECT_EQ(SaveProjectSetup().Title, "Projektdatei speichern");
}

}  // namespace
}  // namespace mw
