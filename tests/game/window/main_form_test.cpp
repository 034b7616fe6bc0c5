// The main window offscreen: its creation, playing with mouse and keys, the menu buttons,
// closing and the status window docked to it.
#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWindow>

#include <fstream>

#include "collection/samples/samples_dlg.h"
#include "engine/board.h"
#include "engine/conv_tab.h"
#include "engine/puzzle_string.h"
#include "foundation/play/stored_layouts.h"
#include "foundation/texts.h"
#include "game/window/numbra_windows.h"
#include "game/window/qt_engine_platform.h"
#include "game/window/skin_resources.h"
#include "platform/error_box.h"
#include "tests/game/window/window_test_support.h"
#include "tests/support/modal_dialogs.h"
#include "ui_option_wnd.h"

namespace nb {
namespace {

using testing::TempSettings;

// Puzzle 120 starts with: field 0 empty, field 1 a given 4, field 2 empty.
constexpr int kEmptyField = 2;

// Fixture for the offscreen tests. Each test gets its own temporary settings, and the form writes
// its board, selection and options into them. Error boxes are collected as strings in errors
// instead of being shown. Every beep and every call of the terminate callback is counted.
class MainForm : public ::testing::Test {
 protected:
  // The Qt application must exist before any widget is made. The three status-window options are
  // set here, before any Make or NumbraWindows call, because the windows read them when they are
  // created.
  MainForm() {
    testing::QtApp();
    SetErrorBoxHook([this](const QString& text) { errors.push_back(text.toStdString()); });
    settings.options.DockingStateWnd = true;
    settings.options.ShowStateWnd = true;
    settings.options.ShowInvNumBlock = true;
  }
  // Clears the hook so that no error box reaches a lambda that captured a destroyed fixture.
  ~MainForm() override { SetErrorBoxHook(nullptr); }

  // Beeps are how refused actions show up, so the beep callback counts them for checks like beeps
  // == before + 1.
  MainFormContext Context() {
    return testing::TestFormContext(settings, platform, [this] { ++beeps; });
  }
  // Calling it again replaces the form. The new form is built before the old one is destroyed, and
  // both use the same settings, so a second Make reads whatever the first one stored.
  void Make() {
    form = std::make_unique<TSudokuMainForm>(Context());
    form->SetOnTerminate([this] { ++terminated; });
  }
  // Mouse events are sent to windowHandle(), which only delivers them once the window has been
  // exposed. An ASSERT failure here returns only from this helper.
  void Show() {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get())) << "the window was not shown";
  }
  // Element indices point into the skin layout's rectangles. The centre is in window coordinates,
  // which is what QTest's window-level mouse functions expect.
  QPoint Centre(int element) { return ToQRect(form->Skin().Layout.ElementRects[element]).center(); }
  // processEvents lets any queued work from the click finish before the caller checks cells or
  // states.
  void Click(int element) {
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, Centre(element));
    QCoreApplication::processEvents();
  }
  PlayController& C() { return form->Controller(); }
  CellMask Cell(int i) { return settings.g.Board.Cells[i]; }

  TempSettings settings;
  QtEnginePlatform platform;
  std::unique_ptr<TSudokuMainForm> form;
  std::vector<std::string> errors;
  int beeps = 0;
  int terminated = 0;
};

// With no remembered position the built-in skin decides the size and place, and its outline
// becomes the frameless window's mask.
TEST_F(MainForm, CreationSetsUpTheWindow) {
  Make();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(form->size(), QSize(1012, 695));
  EXPECT_EQ(form->pos(), QPoint(134, 164));
  EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(form->windowTitle(), "Sudoku");
  EXPECT_EQ(form->mask(), QRegion(testing::BuiltInOutline(), Qt::WindingFill));
  EXPECT_FALSE(form->ImageBkgnd().isNull());
  EXPECT_EQ(form->Actions().PopupMenu_Help_AboutSkin()->text(), "&Über Skin: Standard-Skin");
  EXPECT_EQ(form->PressedElement(), -1);
  EXPECT_TRUE(C().TestStateBit(0));
  EXPECT_TRUE(C().TestStateBit(1));
  EXPECT_FALSE(C().TestStateBit(7));
  EXPECT_EQ(settings.g.SelIndex, -1);
  // No puzzle: Start, Undo, Redo and Return are drawn disabled, the others enabled.
  for (int b = 0; b < 9; ++b)
    EXPECT_EQ(form->Skin().ElementStates[36 + b], b >= 2 && b <= 5) << "button " << b;
  // The built-in skin is not stored as a last skin.
  EXPECT_EQ(settings.LastSkin(), "");
}

// X = 5000 is pulled back to 1280 − 1012 = 268, so the right edge of the 1012-wide window meets
// the 1280-wide screen. Y = 10 already fits and is kept.
TEST_F(MainForm, RememberedPositionIsClampedToTheScreen) {
  settings.options.RememberWndPos = true;
  settings.registry.WriteRegInteger("MainWndPosX", 5000);
  settings.registry.WriteRegInteger("MainWndPosY", 10);
  Make();
  EXPECT_EQ(form->pos(), QPoint(1280 - 1012, 10));

  // Once the option is off, the stored coordinates are ignored and the default place returns.
  settings.options.RememberWndPos = false;
  Make();
  EXPECT_EQ(form->pos(), QPoint(134, 164));
}

// Exactly one error box is shown. The form then falls back to the built-in skin and forgets the
// stored name, so the next start does not fail again.
TEST_F(MainForm, AMissingSkinIsReportedAndTheBuiltInOneShows) {
  settings.registry.WriteRegString("LastSkinDLL", "NbSkinWeg.dll");
  Make();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], LoadStr(TextId::SkinLibraryMissing));
  EXPECT_EQ(form->Skin().SkinName, "Standard-Skin");
  EXPECT_EQ(settings.LastSkin(), "");
}

// Element numbers used here: 45 + i is field i, 37 is Samples, 39 is Undo, 40 is Redo, 18 + (d −
// 1) sets digit d and 0 + (d − 1) removes digit d. A cell is a bit mask with bit d for digit d.
TEST_F(MainForm, PlayingWithMouseAndKeys) {
  Make();
  Show();
  // A field click without a puzzle is refused.
  Click(45 + kEmptyField);
  EXPECT_EQ(beeps, 1);

  Click(37);  // Samples: the first built-in puzzle
  EXPECT_TRUE(C().TestStateBit(7));
  EXPECT_EQ(C().GetBoardName(), "1.1.1");
  EXPECT_EQ(settings.g.SelIndex, 0);

  Click(45 + kEmptyField);
  EXPECT_EQ(settings.g.SelIndex, kEmptyField);
  QTest::keyClick(form.get(), Qt::Key_5);
  // Digit 5 gives 1 << 5 = 32, and placing it counts as one step.
  EXPECT_EQ(Cell(kEmptyField), 1 << 5);
  EXPECT_EQ(C().GetStepCount(), 1);
  // After a change the keys add candidates.
  QTest::keyClick(form.get(), Qt::Key_7);
  // 32 | 128 = 160: the 7 is added as a candidate beside the 5.
  EXPECT_EQ(Cell(kEmptyField), (1 << 5) | (1 << 7));

  // The set-digit button 3 acts when released over it.
  QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, Centre(18 + 2));
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->Skin().ElementStates[18 + 2]);
  EXPECT_EQ(Cell(kEmptyField), (1 << 5) | (1 << 7));
  QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, Centre(18 + 2));
  QCoreApplication::processEvents();
  EXPECT_EQ(Cell(kEmptyField), 1 << 3);
  EXPECT_FALSE(form->Skin().ElementStates[18 + 2]);
  EXPECT_EQ(form->PressedElement(), -1);

  // Pressed on a digit button and released over a field: nothing, and the button is normal.
  QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, Centre(0 + 3));
  QTest::mouseMove(form->windowHandle(), Centre(45 + 10));
  QCoreApplication::processEvents();
  EXPECT_FALSE(form->Skin().ElementStates[3]);
  QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, Centre(45 + 10));
  QCoreApplication::processEvents();
  EXPECT_EQ(Cell(kEmptyField), 1 << 3);
  EXPECT_EQ(settings.g.SelIndex, kEmptyField);

  // Pressed on a field (selects it) and released over remove-digit 3: that acts.
  QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, Centre(45 + kEmptyField));
  QTest::mouseMove(form->windowHandle(), Centre(0 + 2));
  QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, Centre(0 + 2));
  QCoreApplication::processEvents();
  EXPECT_EQ(Cell(kEmptyField), 0);

  // Editing a given is refused with a beep.
  const int before = beeps;
  // Field 1 keeps its given 4 (1 << 4 = 16), and the key costs one beep.
  Click(45 + 1);
  QTest::keyClick(form.get(), Qt::Key_9);
  EXPECT_EQ(Cell(1), 1 << 4);
  EXPECT_EQ(beeps, before + 1);

  // Undo and redo buttons.
  const CellMask now = Cell(kEmptyField);
  Click(39);
  EXPECT_NE(Cell(kEmptyField), now);
  Click(40);
  EXPECT_EQ(Cell(kEmptyField), now);
}

// The play logic draws on the skin itself: a typed digit shows on the window at its field,
// and a digit under a warning level chosen in the options window is checked at the next key.
TEST_F(MainForm, ATypedDigitShowsOnTheSkinUnderTheWarningLevelChosenLast) {
  // NumbraWindows builds the main, options and status windows together, so clicks in the options
  // window reach this main form's checks.
  auto windows = std::make_unique<NumbraWindows>(Context());
  TSudokuMainForm& main = windows->MainForm();
  Ui::TOptionWnd& options = windows->OptionWnd().Form();
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main)) << "the window was not shown";
  main.Commands().Action_SamplesExecute();
  ASSERT_EQ(main.Controller().GetBoardName(), "1.1.1");
  const QRect field = ToQRect(main.Skin().Layout.ElementRects[element::kField + kEmptyField]);
  const int solution = DigitOfMask(main.Controller().SolutionBoard().Cells[kEmptyField]);
  ASSERT_GE(solution, 1);
  // The wrong digit is one past the solution and wraps after 9: a solution of 4 gives 5, a
  // solution of 9 gives 1.
  const int wrong = solution == 9 ? 1 : solution + 1;
  auto typeDigit = [&](int d) {
    QTest::keyClick(&main, static_cast<Qt::Key>(Qt::Key_0 + d));
    QCoreApplication::processEvents();
  };
  main.Controller().SelectCell(kEmptyField);
  QCoreApplication::processEvents();
  // A picture of the selected, still empty field. It is compared against the field's pixels after
  // each typed digit.
  const QImage selected = main.grab().toImage().copy(field);

  // Level 2 checks against the solution: the wrong digit is refused and the pixels do not change.
  options.RadioButton_WarningLevel2->click();
  typeDigit(wrong);
  EXPECT_EQ(Cell(kEmptyField), 0) << "a digit against the solution was taken";
  EXPECT_EQ(main.grab().toImage().copy(field), selected);

  // Switching to level 0 afterwards applies at once, so the same digit is taken as 1 << wrong and
  // drawn.
  options.RadioButton_WarningLevel0->click();
  typeDigit(wrong);
  EXPECT_EQ(Cell(kEmptyField), 1 << wrong) << "the level chosen last checks nothing";
  const QImage typed = main.grab().toImage().copy(field);
  EXPECT_NE(typed, selected) << "the digit did not show at its field";
  // What the window shows is the skin's picture, drawn up to date.
  const QImage picture = main.Skin().MainImage.copy(field);
  main.Skin().PaintElement(element::kField + kEmptyField, false);
  EXPECT_EQ(main.Skin().MainImage.copy(field), picture);
}

// Element 128 is the move bar. A drag of (−30, 45) moves the window by exactly that offset.
TEST_F(MainForm, TheMoveBarDragsTheWindow) {
  Make();
  Show();
  const QPoint start = form->pos();
  QWindow* w = form->windowHandle();
  QTest::mousePress(w, Qt::LeftButton, {}, Centre(128));
  QTest::mouseMove(w, Centre(128) + QPoint(-30, 45));
  QCoreApplication::processEvents();
  QTest::mouseRelease(w, Qt::LeftButton, {}, Centre(128));
  QCoreApplication::processEvents();
  EXPECT_EQ(form->pos(), start + QPoint(-30, 45));
  // Released: further moves leave the window where it is.
  QTest::mouseMove(w, Centre(128) + QPoint(50, 50));
  QCoreApplication::processEvents();
  EXPECT_EQ(form->pos(), start + QPoint(-30, 45));
}

// Moving off any edge wraps around: 80 Right or Down goes to 0, and 0 Left or Up goes to 80.
// Otherwise Right is +1, so 8 goes to 9 at the next row's start, and Down is +9, so 40 goes to 49.
TEST_F(MainForm, CursorKeysWrapAroundTheBoard) {
  Make();
  form->Commands().Action_SamplesExecute();
  struct Case {
    int from;
    int key;
    int to;
  } cases[] = {{80, Qt::Key_Right, 0}, {80, Qt::Key_Down, 0}, {0, Qt::Key_Left, 80},
               {0, Qt::Key_Up, 80},    {8, Qt::Key_Right, 9}, {40, Qt::Key_Down, 49}};
  for (const Case& c : cases) {
    C().SelectCell(c.from);
    QTest::keyClick(form.get(), static_cast<Qt::Key>(c.key));
    EXPECT_EQ(settings.g.SelIndex, c.to) << c.from;
  }
  // With no selection, Right starts at field 0.
  C().SelectCell(-1);
  QTest::keyClick(form.get(), Qt::Key_Right);
  EXPECT_EQ(settings.g.SelIndex, 0);

  C().SelectCell(kEmptyField);
  QTest::keyClick(form.get(), Qt::Key_6);
  ASSERT_EQ(Cell(kEmptyField), 1 << 6);
  // Delete clears the cell, and so does Space: the 2 typed before it is gone afterwards.
  QTest::keyClick(form.get(), Qt::Key_Delete);
  EXPECT_EQ(Cell(kEmptyField), 0);
  QTest::keyClick(form.get(), Qt::Key_2);
  QTest::keyClick(form.get(), Qt::Key_Space);
  EXPECT_EQ(Cell(kEmptyField), 0);
}

// Without a puzzle, Undo (39) and Start (38) are drawn disabled and clicking them changes nothing.
TEST_F(MainForm, MenuButtonsFollowTheirEnabling) {
  Make();
  Show();
  Click(39);  // Undo, disabled without a puzzle
  EXPECT_FALSE(C().TestStateBit(7));
  Click(38);  // Start, disabled
  EXPECT_FALSE(C().TestStateBit(8));

  // Start fills in the solution, sets bit 8 and marks the game as helped with bit 10. Auto mode is
  // off once it finishes.
  Click(37);
  Click(38);  // Start solves the board
  EXPECT_TRUE(C().TestStateBit(8));
  EXPECT_FALSE(C().AutoMode());
  EXPECT_TRUE(C().TestStateBit(10));  // helped

  // Return from the end of the history goes back to the start position.
  Click(41);
  EXPECT_EQ(C().UndoList().Position(), 0);
  EXPECT_FALSE(C().TestStateBit(8));
  // At position 0 it restarts from the givens, and the game is no longer helped.
  form->Commands().Action_ReturnExecute();
  EXPECT_EQ(C().UndoList().Count(), 1);
  EXPECT_EQ(C().GetStepCount(), 0);
  EXPECT_FALSE(C().TestStateBit(10));
  EXPECT_EQ(C().GetBoardName(), "1.1.1");
}

// Element 27 + 4 is save point 5 (index 4). Storing lights its button, and the recall entry at
// index 4 names it.
TEST_F(MainForm, SavePointButtonStores) {
  Make();
  Show();
  Click(37);
  Click(45 + kEmptyField);
  QTest::keyClick(form.get(), Qt::Key_8);
  Click(27 + 4);
  EXPECT_FALSE(C().SavePoints().IsSavePointEmpty(4));
  EXPECT_TRUE(form->Skin().ElementStates[27 + 4]);
  EXPECT_EQ(form->Actions().PopupMenu_Memory_SetGet()->actions()[4]->text(),
            "Speicherpunkt &5 abrufen");
}

// Closing calls the terminate callback once and stores the 220-byte last game. The window position
// is only checked after the form is destroyed.
TEST_F(MainForm, ClosingStoresTheGameForTheNextStart) {
  Make();
  form->Commands().Action_SamplesExecute();
  C().SelectCell(kEmptyField);
  C().Edits().SetDigitInSelectedCell(8);
  form->move(200, 100);
  form->close();
  EXPECT_EQ(terminated, 1);
  auto stored = settings.store.ReadBinary(kSettingsKey, "SaveLastGame");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), 220u);
  form.reset();
  EXPECT_EQ(settings.store.ReadInteger(kSettingsKey, "MainWndPosX"), 200);
  EXPECT_EQ(settings.store.ReadInteger(kSettingsKey, "MainWndPosY"), 100);

  // A new form restores the stored game, with field 2 holding 8 (1 << 8 = 256).
  Make();
  EXPECT_EQ(C().GetBoardName(), "1.1.1");
  EXPECT_EQ(Cell(kEmptyField), 1 << 8);
  EXPECT_TRUE(C().TestStateBit(7));
}

// Two unusable Memory values are tried, with a valid stored last game in place. Each must give one
// error box, load no board, and leave the stored last game unchanged when the form closes.
TEST_F(MainForm, ABadMemoryValueIsShownAndTheStoredLastGameIsKept) {
  Make();
  form->Commands().Action_SamplesExecute();
  C().SelectCell(kEmptyField);
  C().Edits().SetDigitInSelectedCell(8);
  form->close();
  form.reset();
  const auto stored = settings.store.ReadBinary(kSettingsKey, "SaveLastGame");
  ASSERT_TRUE(stored);
  // The empty vector is only a marker for the string case and is never written. The other value is
  // one byte longer than kMemorySize.
  for (const std::vector<uint8_t>& bad :
       {std::vector<uint8_t>(reg::kMemorySize + 1), std::vector<uint8_t>()}) {
    if (bad.empty()) {
      settings.registry.WriteRegString(reg::kMemory, "kein Speicherpunkt");
    } else {
      settings.registry.WriteRegBinary(reg::kMemory, bad);
    }
    errors.clear();
    Make();  // the creation stops at the save points, before the last game
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Ungültiger Datentyp für 'Memory'");
    EXPECT_EQ(C().GetBoardName(), "");
    form->close();
    form.reset();
    EXPECT_EQ(settings.store.ReadBinary(kSettingsKey, "SaveLastGame"), stored);
  }
  // A game played in this run is stored all the same.
  Make();
  form->Commands().Action_SamplesExecute();
  form->close();
  form.reset();
  EXPECT_NE(settings.store.ReadBinary(kSettingsKey, "SaveLastGame"), stored);
}

// A stored last game one byte over its size is reported once. Closing does not overwrite it, so
// the same bytes remain.
TEST_F(MainForm, ALastGameTooLongIsShownAndKept) {
  const std::vector<uint8_t> longer(reg::kSaveLastGameSize + 1, 0);
  settings.registry.WriteRegBinary(reg::kSaveLastGame, longer);
  Make();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Ungültiger Datentyp für 'SaveLastGame'");
  form->close();
  form.reset();
  EXPECT_EQ(settings.store.ReadBinary(kSettingsKey, "SaveLastGame"), longer);
}

// The settings file is written with a value the store cannot parse before any window exists.
TEST_F(MainForm, AReadOnlyStoreIsAnnouncedOnceAndNoWriteShowsABox) {
  const std::string broken =
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n\"V\"=dword:zz\n";
  {
    std::ofstream out((settings.Path() + "/registry.reg").toStdString(), std::ios::binary);
    out << broken;
  }
  std::vector<std::string> announcements;
  // The reporter captures a local vector, so it is cleared before that vector goes out of scope.
  // The whole run, including the close, must report exactly once and show no error box.
  SettingsStore::SetProblemReporter([&](const std::string& m) { announcements.push_back(m); });
  auto windows = std::make_unique<NumbraWindows>(Context());
  windows->MainForm().SetOnTerminate([this] { ++terminated; });
  windows->MainForm().Commands().Action_SamplesExecute();
  windows->MainForm().close();
  windows.reset();
  SettingsStore::SetProblemReporter(nullptr);
  EXPECT_EQ(announcements.size(), 1u);
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(terminated, 1);
}

// The docked status window sits directly below the main window, 695 pixels down (the main window's
// height), and follows it when it moves.
TEST_F(MainForm, StatusWindowDocksAndClosesTheProgram) {
  auto windows = std::make_unique<NumbraWindows>(Context());
  TSudokuMainForm& main = windows->MainForm();
  main.SetOnTerminate([this] { ++terminated; });
  TStateWnd& state = windows->StateWnd();
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main)) << "the window was not shown";
  QCoreApplication::processEvents();
  EXPECT_TRUE(state.isVisible());
  EXPECT_EQ(state.pos(), main.pos() + QPoint(0, 695));
  EXPECT_EQ(state.GameNumberText(), "Sudoku Nr.: -----");

  main.Commands().Action_SamplesExecute();
  EXPECT_EQ(state.GameNumberText(), "Sudoku Nr.: 1.1.1");

  main.move(main.pos() + QPoint(-40, 25));
  QCoreApplication::processEvents();
  EXPECT_EQ(state.pos(), main.pos() + QPoint(0, 695));

  // Closing the status window refuses its own close (false) but ends the program. The offset is
  // stored when the windows are destroyed.
  EXPECT_FALSE(state.close());
  EXPECT_FALSE(main.isVisible());
  EXPECT_EQ(terminated, 1);
  windows.reset();
  EXPECT_TRUE(settings.store.ReadBinary(kSettingsKey, "SaveLastGame"));
  EXPECT_EQ(settings.store.ReadInteger(kSettingsKey, "OffsStateWndY"), 695);
}

// Counts writes for the test below. Only the BlockSynced and FileReplaced steps add one each;
// every other step is ignored. It must be reset before the hook is installed.
int gStoreWrites = 0;
void CountStoreWrite(SettingsStore::WriteStep step) {
  if (step == SettingsStore::WriteStep::BlockSynced ||
      step == SettingsStore::WriteStep::FileReplaced)
    ++gStoreWrites;
}

// What the end of a run stores, the last game, the windows' places and the speed of a drag the
// end cut short, reaches the settings file in one write.
TEST_F(MainForm, TheEndOfARunWritesTheSettingsOnce) {
  auto windows = std::make_unique<NumbraWindows>(Context());
  TSudokuMainForm& main = windows->MainForm();
  main.SetOnTerminate([this] { ++terminated; });
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main)) << "the window was not shown";
  main.Commands().Action_SamplesExecute();
  main.move(main.pos() + QPoint(-40, 25));
  QCoreApplication::processEvents();
  const QPoint place = main.pos();
  const QPoint statePlace = windows->StateWnd().pos();
  QSlider& slider = *windows->OptionWnd().Form().TrackBar_Velocity;
  // Holding the slider down leaves the drag unfinished, so the value 12 is only pending when the
  // close happens.
  slider.setSliderDown(true);
  slider.setValue(12);
  gStoreWrites = 0;
  SettingsStore::SetWriteStepHook(CountStoreWrite);
  main.close();
  windows.reset();
  SettingsStore::SetWriteStepHook(nullptr);
  EXPECT_EQ(terminated, 1);
  EXPECT_EQ(gStoreWrites, 1);
  // A fresh store reads the file itself, so the checks see what reached the file rather than
  // anything held in memory.
  SettingsStore next(settings.store.FilePath());
  const auto last = next.ReadBinary(kSettingsKey, "SaveLastGame");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->size(), 220u);
  EXPECT_EQ(next.ReadInteger(kSettingsKey, "MainWndPosX"), place.x());
  EXPECT_EQ(next.ReadInteger(kSettingsKey, "MainWndPosY"), place.y());
  EXPECT_EQ(next.ReadInteger(kSettingsKey, "StateWndPosX"), statePlace.x());
  EXPECT_EQ(next.ReadInteger(kSettingsKey, "StateWndPosY"), statePlace.y());
  EXPECT_EQ(next.ReadInteger(kSettingsKey, "OffsStateWndY"), 695);
  EXPECT_EQ(next.ReadInteger(kSettingsKey, "Velocity"), 12);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// The smiley is set while the bar does not exist yet; the bar shows it from its creation on.
TEST_F(MainForm, TheStatusWindowStartsWithTheSmileyOfTheWarningLevel) {
  // The level is set before the windows exist. The smiley state (kWatching for level 1) is
  // therefore set before the status window is created, and the window must still show it.
  settings.options.WarningLevel = 1;
  auto windows = std::make_unique<NumbraWindows>(Context());
  windows->MainForm().SetOnTerminate([this] { ++terminated; });
  EXPECT_EQ(windows->MainForm().Controller().Word().SmileyState(), smiley::kWatching);
  EXPECT_EQ(windows->StateWnd().SmileyFrame(), smiley::kWatching);
}

// Minimising with the skin's button hides the status window, and restoring brings it back at the
// same place.
TEST_F(MainForm, TheStatusWindowGoesAndComesBackWithTheMainWindow) {
  auto windows = std::make_unique<NumbraWindows>(Context());
  TSudokuMainForm& main = windows->MainForm();
  TStateWnd& state = windows->StateWnd();
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main)) << "the window was not shown";
  ASSERT_TRUE(state.isVisible());
  const QPoint place = state.pos();
  // The skin's minimise button.
  const QPoint button = ToQRect(main.Skin().Layout.ElementRects[element::kMinimize]).center();
  QTest::mouseClick(main.windowHandle(), Qt::LeftButton, {}, button);
  QCoreApplication::processEvents();
  EXPECT_TRUE(main.isMinimized());
  EXPECT_FALSE(state.isVisible());
  main.showNormal();
  QCoreApplication::processEvents();
  EXPECT_TRUE(state.isVisible());
  EXPECT_EQ(state.pos(), place);

  // A bar the player had hidden stays hidden.
  state.hide();
  main.showMinimized();
  main.showNormal();
  QCoreApplication::processEvents();
  EXPECT_FALSE(state.isVisible());
}

// The example skin must be in the settings directory for the skin list to find it.
TEST_F(MainForm, TheOptionsWindowOpensUnderItsButtonAndChangesTheGame) {
  // The example skin beside the program.
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/NbSkinNacht.dll",
                          settings.Path() + "/NbSkinNacht.dll"));
  auto windows = std::make_unique<NumbraWindows>(Context());
  TSudokuMainForm& main = windows->MainForm();
  TOptionWnd& options = windows->OptionWnd();
  Ui::TOptionWnd& f = options.Form();
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main)) << "the window was not shown";
  EXPECT_FALSE(options.isVisible());
  // 55 ms is the default slider position mapped to a step delay.
  EXPECT_EQ(settings.g.StepDelayMs, 55u);  // the slider's stored position, here its default

  main.Commands().Action_OptionsExecute();
  ASSERT_TRUE(options.isVisible());
  const TRect button = main.ElementRect(element::kMenuButton + MenuButton::Options);
  // The options window opens at the bottom-left corner of its menu button, in the main window's
  // coordinates.
  EXPECT_EQ(options.pos(), main.pos() + QPoint(button.Left, button.Bottom));

  f.RadioButton_WarningLevel2->click();
  EXPECT_EQ(settings.options.WarningLevel, warning::kAgainstSolution);
  f.TrackBar_Velocity->setValue(25);
  // Slider value 25 maps to a 5000 ms delay.
  EXPECT_EQ(settings.g.StepDelayMs, 5000u);
  // Unticking autostart hides the status window while the options window stays open, and ticking
  // it again shows the status window.
  f.CheckBox_StateWndAutostart->click();
  EXPECT_FALSE(windows->StateWnd().isVisible());
  EXPECT_TRUE(options.isVisible());
  f.CheckBox_StateWndAutostart->click();
  EXPECT_TRUE(windows->StateWnd().isVisible());

  // The skin list: the built-in skin, then the example; choosing it reshapes the window.
  const QRegion builtInShape = main.Skin().Shape();
  options.BitBtn_SkinsClick();
  ASSERT_EQ(options.SkinList().Count(), 1u);
  EXPECT_EQ(options.SkinList()[0].Name, "Nacht");
  // SkinList holds only "Nacht", yet the list box row for it is 1; row 0 is the built-in skin.
  // Choosing it reshapes the window and remembers the file name.
  f.ListBox_Skins->setCurrentIndex(f.ListBox_Skins->model()->index(1, 0));
  EXPECT_EQ(main.Skin().SkinName, "Nacht");
  EXPECT_NE(main.Skin().Shape(), builtInShape);
  EXPECT_EQ(settings.LastSkin(), "NbSkinNacht.dll");
  EXPECT_TRUE(errors.empty());

  // Alt+F4 in the options window ends the program.
  main.SetOnTerminate([this] { ++terminated; });
  // Closing the options window refuses itself (false) but ends the program, just as the status
  // window does.
  EXPECT_FALSE(options.close());
  EXPECT_FALSE(main.isVisible());
  EXPECT_EQ(terminated, 1);
}

TEST_F(MainForm, TheSamplesDialogStartsTheChosenVariantUnderItsNumber) {
  MainFormContext context = Context();
  // Clearing ChooseSample makes F2 open the real dialog. The OnModal handler then fills it in and
  // confirms.
  context.ChooseSample = {};  // the real dialog
  auto windows = std::make_unique<NumbraWindows>(context);
  TSudokuMainForm& main = windows->MainForm();
  main.SetOnTerminate([this] { ++terminated; });
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main)) << "the window was not shown";
  bool seen = false;
  test::OnModal([&](QWidget* w) {
    auto* dlg = qobject_cast<TGetSampleDlg*>(w);
    if (!dlg) return false;
    seen = true;
    // Sample index 11, with direction 2 and shift 1, is expected to appear as "12.3.2".
    dlg->SelectSample(11, false);
    dlg->TrackBar_Direction->setValue(2);
    dlg->TrackBar_NumShift->setValue(1);
    dlg->OKBtn->click();
    return true;
  });
  QTest::keyClick(&main, Qt::Key_F2);
  ASSERT_TRUE(seen);
  EXPECT_EQ(main.Controller().GetBoardName(), "12.3.2");
  EXPECT_EQ(windows->StateWnd().GameNumberText(), "Sudoku Nr.: 12.3.2");
  // The expected board is built-in text 11 transformed with shift 1 and direction 2. Only the
  // givens are compared; zeros are skipped.
  const std::string expected =
      TransformSudoku(LoadStr(TextIdAt(TextId::FirstBuiltInPuzzle, 11)), 1, 2);
  for (int i = 0; i < 81; ++i) {
    const int digit = expected[static_cast<size_t>(i)] - '0';
    if (digit == 0) continue;
    EXPECT_EQ(DigitOfMask(settings.g.Board.Cells[static_cast<size_t>(i)]), digit) << i;
  }
  main.close();
  windows.reset();
}

}  // namespace
}  // namespace nb
