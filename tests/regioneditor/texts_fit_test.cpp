// The editor's windows and dialogs as the program sets its application up: every text shows
// whole in the form font and lies over no other, and Qt's own dialogs speak German.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>

#include <cstdint>
#include <functional>

#include "regioneditor/mw_application.h"
#include "regioneditor/mw_display.h"
#include "regioneditor/mw_hilfe.h"
#include "regioneditor/mw_move_rgn_dlg.h"
#include "tests/regioneditor/editor_fixture.h"
#include "tests/support/modal_dialogs.h"
#include "tests/support/text_fit.h"

namespace mw::test {
namespace {

void ExpectTextsFit(const QWidget& window, const std::string& what,
                    const nb::test::WidestValues& widest = {}) {
  EXPECT_EQ(nb::test::TextFitReport(window, widest), "") << what;
}

class MaskwrightTexts : public EditorFixture {
 protected:
  // Runs Command, which opens a modal dialog of type D; Check sees it before it is cancelled.
  template <typename D>
  static bool CheckModal(const std::function<void()>& command,
                         const std::function<void(D&)>& check) {
    bool seen = false;
    nb::test::OnModal([&](QWidget* w) {
      auto* dialog = qobject_cast<D*>(w);
      if (!dialog || !dialog->isVisible()) return false;
      seen = true;
      check(*dialog);
      dialog->reject();
      return true;
    });
    command();
    return seen;
  }
  static QString ButtonText(const QDialog& d, QDialogButtonBox::StandardButton which) {
    for (const QDialogButtonBox* box : d.findChildren<QDialogButtonBox*>())
      if (const QPushButton* b = box->button(which)) return b->text();
    return {};
  }
};

TEST_F(MaskwrightTexts, EveryWindowAndDialog) {
  OpenPicture(WriteBmp("a.bmp", 100, 80));
  TypeRegion(kKindAdd, {{10, 10}, {60, 10}, {60, 50}});
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main())) << "the window was not shown";
  ExpectTextsFit(Main(), "main window");
  // The point's coordinates as the crosshair shows them: any that X and Y take.
  const QString widestPoint = QString::asprintf("X: %d  Y: %d", INT32_MIN, INT32_MIN);
  Bitmap().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Bitmap()));
  // The notes on a shape the game does not show as drawn, with the most rectangles a picture of
  // 4096 x 4096 pixels can have, each after the note on a gap before the picture's pixels.
  const QString refused =
      ShapeNote({.Shape = {}, .Rects = 4096 * 2048, .Refused = true, .Whole = false});
  const QString whole = ShapeNote({.Shape = {}, .Rects = 0, .Refused = false, .Whole = true});
  const QStringList notes = {refused, whole, PixelGapNote() + "\n" + refused,
                             PixelGapNote() + "\n" + whole};
  ExpectTextsFit(Bitmap(), "picture window",
                 {{"Label_Coord", {widestPoint}}, {"Label_Note", notes}});
  EXPECT_TRUE(CheckModal<THelpDlg>([this] { C().Button_Help->click(); },
                                   [](THelpDlg& d) { ExpectTextsFit(d, "help window"); }));
  EXPECT_TRUE(CheckModal<TMoveRgnDlg>([this] { Main().Button_MoveRgnClick(); },
                                      [](TMoveRgnDlg& d) { ExpectTextsFit(d, "move dialog"); }));
  EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(MaskwrightTexts, FileAndColourDialogsSpeakGerman) {
  Main().Files().FileChooser = nullptr;
  Main().show();
  EXPECT_TRUE(CheckModal<QFileDialog>([this] { Main().Files().Button_OpenBitmapClick(); },
                                      [](QFileDialog& d) {
                                        EXPECT_EQ(ButtonText(d, QDialogButtonBox::Cancel),
                                                  "Abbrechen");
                                        EXPECT_EQ(ButtonText(d, QDialogButtonBox::Open), "&Öffnen");
                                      }));
  EXPECT_TRUE(CheckModal<QColorDialog>(
      [this] { Main().Display().Button_BkgndColorClick(); },
      [](QColorDialog& d) { EXPECT_EQ(ButtonText(d, QDialogButtonBox::Cancel), "Abbrechen"); }));
}

}  // namespace
}  // namespace mw::test

// The application as the program prepares it, without the test helpers' own font set-up.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  int qtArgc = 1;
  char name[] = "maskwright-texts-test";
  char* qtArgv[] = {name, nullptr};
  QApplication app(qtArgc, qtArgv);
  mw::PrepareMaskwrightApplication(app);
  return RUN_ALL_TESTS();
}
