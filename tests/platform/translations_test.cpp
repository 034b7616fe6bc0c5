/*
 * Checks that installing the German Qt translations into the shared test application turns the
 * captions of Qt's standard dialog buttons into German.
 */
#include "platform/translations.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>

#include "tests/support/qt_test_app.h"

namespace nb {
namespace {

TEST(Translations, QtsStandardButtonsSpeakGerman) {
  ASSERT_TRUE(InstallGermanQtTranslations(test::QtApp()));
  QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), "Abbrechen");
  EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), "Speichern");
}

}  // namespace
}  // namespace nb
