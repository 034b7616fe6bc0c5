#include "platform/form_font.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QWidget>

#include "tests/support/qt_test_app.h"

namespace nb {
namespace {

class FormFontTest : public ::testing::Test {
 protected:
  void SetUp() override { test::QtApp(); }
};

TEST_F(FormFontTest, TheWindowsFacesAreTheInstalledOnes) {
  for (const char* face : {kFormFontFamily, "Arial"}) {
    SCOPED_TRACE(face);
    QFont font{QString::fromLatin1(face)};
    font.setPixelSize(kFormFontPixels);
    EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
  }
  const QFontInfo form(FormFont());
  EXPECT_EQ(form.family(), "Liberation Sans");
  EXPECT_EQ(form.pixelSize(), kFormFontPixels);
}

TEST_F(FormFontTest, EveryWidgetStartsWithTheFormFont) {
  // Labels with a style sheet, as the status window's, take the application's font and not
  // their window's.
  QWidget window;
  auto* label = new QLabel("Letzte Aktion:", &window);
  label->setStyleSheet("color: #ffffff; background: transparent;");
  window.show();
  for (QWidget* w : {&window, static_cast<QWidget*>(label)}) {
    const QFontInfo info(w->font());
    EXPECT_EQ(info.family(), "Liberation Sans");
    EXPECT_EQ(info.pixelSize(), kFormFontPixels);
  }
}

}  // namespace
}  // namespace nb
