#include "collection/editor/user_def_dlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include "foundation/nb_registry.h"
#include "platform/message_dialog.h"
#include "platform/settings_store.h"
#include "tests/engine/fakes.h"
#include "tests/support/modal_dialogs.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/temp_dir.h"

namespace nb {
namespace {

const std::string kPuzzle =
    "040007000006900400002006075790300020003000600010005034180700200004009800000400090";

struct WithQtApp {
  WithQtApp() { test::QtApp(); }
};

// The shape of the pointer the program has put over all its windows, none for the normal one.
std::optional<Qt::CursorShape> OverridePointer() {
  const QCursor* c = QGuiApplication::overrideCursor();
  return c ? std::optional<Qt::CursorShape>(c->shape()) : std::nullopt;
}

QImage Led(QColor c) {
  QImage img(25, 25, QImage::Format_RGB32);
  img.fill(c);
  img.setPixelColor(0, 24, Qt::magenta);  // the transparent colour
  return img;
}

class UserDefDlgTest : public ::testing::Test, private WithQtApp {
 protected:
  UserDefDlgTest() {
    QImage tex(16, 16, QImage::Format_RGB32);
    tex.fill(Qt::darkYellow);
    texture_ = QPixmap::fromImage(tex);
    SettingsStore::SetProblemReporter([](const std::string&) {});
  }
  ~UserDefDlgTest() override { SettingsStore::SetProblemReporter(nullptr); }

  std::unique_ptr<TUserDefDlg> Make(bool edit, int32_t current = -1) {
    UserDefDlgEnv env{showHint_,
                      texture_,
                      engine_,
                      reg_,
                      {Led(Qt::darkRed), Led(Qt::red), Led(Qt::darkGreen), Led(Qt::green)},
                      [this] { ++beeps_; },
                      [this] { return shift_; }};
    UserDefList list{&samples_, nullptr, current, [this](int32_t item) { listItem_ = item; },
                     [this] { ++listFocused_; }};
    return std::make_unique<TUserDefDlg>(nullptr, list, edit, env);
  }
  static void Show(TUserDefDlg& d) {
    d.show();
    d.activateWindow();
    d.Panel_Sudoku->setFocus();
    QApplication::processEvents();
  }
  static QColor Pixel(const QLabel* image) { return image->pixmap().toImage().pixelColor(12, 12); }

  bool showHint_ = true;
  QPixmap texture_;
  test::TempDir dir_;
  SettingsStore store_{dir_.Path() + "/Kelvora/registry.reg"};
  GameState g_;
  NbRegistry reg_{store_};
  test::FakePlatform platform_;
  Engine engine_{g_, platform_, nullptr};
  std::vector<std::string> samples_{kPuzzle};
  int beeps_ = 0;
  bool shift_ = false;
  int32_t listItem_ = -2;
  int listFocused_ = 0;
};

TEST_F(UserDefDlgTest, NewEditorStartsEmptyInManualMode) {
  auto d = Make(false);
  EXPECT_EQ(d->windowTitle(), "Benutzerdefiniertes Sudoku");
  EXPECT_EQ(d->OKBtn->text(), "&Hinzufügen");
  EXPECT_FALSE(d->OKBtn->isEnabled());
  EXPECT_EQ(d->StatusPanels[0]->text(), " Felder: 0");
  EXPECT_EQ(d->StatusPanels[1]->text(), " Schritte: ?");
  EXPECT_EQ(d->StatusPanels[2]->text(), "Manuell");
  EXPECT_EQ(Pixel(d->Image_Red), QColor(Qt::red));
  EXPECT_EQ(Pixel(d->Image_Green), QColor(Qt::darkGreen));
  EXPECT_EQ(d->height(), 375);
  EXPECT_EQ(d->width(), 262);
  EXPECT_EQ(d->Editor().CursorIndex(), 0);
}

TEST_F(UserDefDlgTest, KeysActOnlyWhileTheGridHasTheFocus) {
  auto d = Make(false);
  Show(*d);
  QTest::keyClick(d->Panel_Sudoku, Qt::Key_4);
  QTest::keyClick(d->Panel_Sudoku, Qt::Key_4);  // same row: refused
  QTest::keyClick(d->Panel_Sudoku, Qt::Key_7, Qt::KeypadModifier);
  EXPECT_EQ(d->Board().substr(0, 3), "470");
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(d->StatusPanels[0]->text(), " Felder: 2");
  EXPECT_TRUE(d->OKBtn->isEnabled());
  EXPECT_EQ(Pixel(d->Image_Red), QColor(Qt::darkRed));
  // With the focus elsewhere the digit is not typed.
  d->Button_Clear->setFocus();
  QTest::keyClick(d->Button_Clear, Qt::Key_9);
  EXPECT_EQ(d->Board().substr(0, 3), "470");
}

TEST_F(UserDefDlgTest, ClickOnACellMovesTheCursorAndBetweenCellsNothing) {
  auto d = Make(false);
  Show(*d);
  QTest::mouseClick(d->PaintBox_Sudoku, Qt::LeftButton, {},
                    TUserDefDlg::CellRect(4, 7).topLeft() + QPoint(3, 3));
  EXPECT_EQ(d->Editor().CursorIndex(), 7 * 9 + 4);
  QTest::mouseClick(d->PaintBox_Sudoku, Qt::LeftButton, {},
                    TUserDefDlg::CellRect(0, 0).topRight() + QPoint(1, 0));
  EXPECT_EQ(d->Editor().CursorIndex(), 7 * 9 + 4);
}

TEST_F(UserDefDlgTest, EditingAnEntryPutsTheListBackOnClose) {
  samples_.push_back(kPuzzle);
  auto d = Make(true, 0);
  EXPECT_EQ(d->OKBtn->text(), "OK");
  EXPECT_EQ(d->Board(), kPuzzle);
  // The same puzzle at position 1 is a duplicate, shown as the current item.
  EXPECT_EQ(listItem_, 1);
  EXPECT_FALSE(d->OKBtn->isEnabled());
  d->reject();
  EXPECT_EQ(listItem_, 0);
  EXPECT_EQ(listFocused_, 1);
  EXPECT_EQ(d->result(), mrCancel);
}

TEST_F(UserDefDlgTest, OkOnAnUnsolvablePuzzleWarnsAndCancelKeepsTheDialog) {
  auto d = Make(false);
  Show(*d);
  QTest::keyClick(d->Panel_Sudoku, Qt::Key_1);
  QString warning;
  int answer = mrCancel;
  auto answerWarning = [&] {
    test::OnModal([&](QWidget* w) {
      auto* box = qobject_cast<MessageDialog*>(w);
      if (!box) return false;
      warning = box->Text();
      box->ButtonFor(answer)->click();
      return true;
    });
  };
  answerWarning();
  d->OKBtn->click();
  EXPECT_EQ(warning,
            "Das Sudoku hat keine eindeutige Lösung, die vom Programm gefunden werden kann.");
  EXPECT_TRUE(d->isVisible());
  answer = mrOk;
  answerWarning();
  d->OKBtn->click();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(d->result(), mrOk);
}

TEST_F(UserDefDlgTest, LastAutoModeIsReadClampedAndWrittenOnClose) {
  store_.WriteInteger(kSettingsKey, "LastAutoMode", 7);
  auto d = Make(false);
  EXPECT_TRUE(d->RadioButton_MaxSteps->isChecked());
  EXPECT_EQ(g_.OptimizeTarget, 2);
  d->RadioButton_MinFields->click();
  EXPECT_EQ(g_.OptimizeTarget, 1);
  d->reject();
  EXPECT_EQ(reg_.ReadRegInteger(reg::kLastAutoMode), 1);
}

TEST_F(UserDefDlgTest, AutomaticRunWithTimeLimitEndsIdleWithTheSlider) {
  auto d = Make(false);
  Show(*d);
  platform_.tickPerDispatch = 1;
  d->Button_AutoCreate->click();
  EXPECT_TRUE(d->Editor().AutoCreate());
  EXPECT_EQ(d->height(), 413);
  EXPECT_EQ(d->StatusPanels[2]->text(), "Auto");
  EXPECT_EQ(d->Button_AutoCreate->text(), "M&anuell");
  EXPECT_EQ(d->Button_Swap->text(), "&Wiederholen");
  EXPECT_TRUE(d->TrackBar->isVisible());
  EXPECT_FALSE(d->Panel_Sudoku->isEnabled());
  const int best = d->TrackBar->minimum();
  EXPECT_LT(best, 81);
  EXPECT_EQ(d->StatusPanels[0]->text(), QString(" Felder: %1").arg(best));
  // The grid takes no clicks now.
  QTest::mouseClick(d->PaintBox_Sudoku, Qt::LeftButton, {}, TUserDefDlg::CellRect(1, 1).center());
  EXPECT_EQ(d->Editor().CursorIndex(), -1);
  d->TrackBar->setValue(81);
  EXPECT_EQ(d->StatusPanels[0]->text(), " Felder: 81");
  EXPECT_FALSE(d->OKBtn->isEnabled());
  d->Button_AutoCreate->click();
  EXPECT_FALSE(d->Editor().AutoCreate());
  EXPECT_EQ(d->height(), 375);
  EXPECT_EQ(d->Button_AutoCreate->text(), "&Auto");
  EXPECT_EQ(d->Editor().CursorIndex(), 0);
}

TEST_F(UserDefDlgTest, RunWithoutLimitStopsOnStoppAndRefusesToClose) {
  auto d = Make(false);
  Show(*d);
  shift_ = true;
  QString captionDuringRun;
  bool visibleAfterClose = false;
  bool okEnabled = true;
  // Messages the reducer dispatches while it runs: after a while the player tries to close the
  // dialog, then presses "&Stopp".
  int countdown = 400;
  std::function<void()> tick = [&] {
    if (--countdown > 0) {
      platform_.Post(tick);
      return;
    }
    captionDuringRun = d->Button_AutoCreate->text();
    okEnabled = d->OKBtn->isEnabled();
    d->reject();
    d->close();
    visibleAfterClose = d->isVisible();
    d->Button_AutoCreate->click();
  };
  platform_.Post(tick);
  d->Button_AutoCreate->click();
  EXPECT_EQ(captionDuringRun, "&Stopp");
  EXPECT_FALSE(okEnabled);
  EXPECT_TRUE(visibleAfterClose);
  EXPECT_FALSE(d->NoTimeLimit());
  EXPECT_EQ(d->Button_AutoCreate->text(), "M&anuell");
  EXPECT_TRUE(d->Editor().AutoCreate());
  EXPECT_TRUE(d->isVisible());
  EXPECT_LT(d->TrackBar->minimum(), 81);
}

// While a puzzle is made, the pointer is the busy one; in a run without a time limit, which only
// the player's "Stopp" ends, it is the one that still takes clicks.
TEST_F(UserDefDlgTest, ThePointerIsBusyWhileAPuzzleIsMade) {
  auto d = Make(false);
  Show(*d);
  for (const bool noLimit : {false, true}) {
    SCOPED_TRACE(noLimit ? "without a time limit" : "with the time limit");
    shift_ = noLimit;
    platform_.tickPerDispatch = noLimit ? 0 : 1;
    std::optional<Qt::CursorShape> during;
    // A message the reducer dispatches while it runs.
    platform_.Post([&] {
      during = OverridePointer();
      if (noLimit) d->Button_AutoCreate->click();
    });
    if (d->Editor().AutoCreate())
      d->Button_Swap->click();
    else
      d->Button_AutoCreate->click();
    EXPECT_EQ(during, noLimit ? Qt::BusyCursor : Qt::WaitCursor);
    EXPECT_EQ(OverridePointer(), std::nullopt);
    EXPECT_EQ(d->Button_AutoCreate->text(), "M&anuell");
  }
}

TEST_F(UserDefDlgTest, FailedGenerationReportsAndReturnsToManualMode) {
  auto d = Make(false);
  Show(*d);
  platform_.tickPerRead = 5000;
  QString error;
  std::optional<Qt::CursorShape> pointerOverBox = Qt::BlankCursor;
  test::OnModal([&](QWidget* w) {
    auto* box = qobject_cast<MessageDialog*>(w);
    if (!box) return false;
    error = box->Text();
    // The box comes with the normal pointer.
    pointerOverBox = OverridePointer();
    box->ButtonFor(mrOk)->click();
    return true;
  });
  d->Button_AutoCreate->click();
  EXPECT_EQ(error, "Kein Sudoku in der vorgegebenen Zeit gefunden.");
  EXPECT_EQ(pointerOverBox, std::nullopt);
  EXPECT_EQ(OverridePointer(), std::nullopt);
  EXPECT_FALSE(d->Editor().AutoCreate());
  EXPECT_FALSE(d->Editor().SolutionKnown());
  EXPECT_TRUE(d->Button_AutoCreate->isEnabled());
  EXPECT_EQ(d->Button_AutoCreate->text(), "&Auto");
  EXPECT_EQ(d->height(), 375);
}

}  // namespace
}  // namespace nb
