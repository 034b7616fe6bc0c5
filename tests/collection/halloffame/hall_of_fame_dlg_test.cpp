// The two picture dialogs offscreen, and the end of a game solved in the main window: the name
// dialog, the stored table and the hall-of-fame dialog.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "collection/halloffame/end_game_dlg.h"
#include "collection/halloffame/hall_of_fame_dlg.h"
#include "collection/halloffame/rx_switch.h"
#include "engine/board.h"
#include "foundation/play/text_id_error.h"
#include "foundation/texts.h"
#include "game/window/numbra_windows.h"
#include "game/window/qt_engine_platform.h"
#include "game/window/skin_resources.h"
#include "game/window/sudoku_main_form.h"
#include "platform/error_box.h"
#include "resources/dialog_pictures.h"
#include "tests/game/window/window_test_support.h"
#include "tests/support/modal_dialogs.h"
#include "tests/support/text_id_print.h"

namespace nb {
namespace {

// Adapts LoadImageBitmap on the program module to the one-argument loader the dialogs take, so
// each test dialog builds its pictures from the program's own bitmaps by id.
QImage Load(uint32_t id) {
  return LoadImageBitmap(ProgramModule(), id);
}

class PictureDialogs : public ::testing::Test {
 protected:
  // Calls testing::QtApp() in the fixture constructor, ahead of every widget a test body creates.
  PictureDialogs() { testing::QtApp(); }
};

// The frameless name dialog keeps fixed pixel positions for its edit and OK switch, and the edit
// takes at most 15 characters, the same limit the stored table puts on a name.
TEST_F(PictureDialogs, NameDialogTakesTheNameAndCloseOnEnter) {
  TEndGameDlg dlg(Load);
  EXPECT_EQ(dlg.size(), QSize(500, 313));
  EXPECT_TRUE(dlg.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(dlg.Edit_Name->geometry(), QRect(315, 270, 161, 27));
  EXPECT_EQ(dlg.Edit_Name->maxLength(), 15);
  EXPECT_EQ(dlg.findChild<TRxSwitch*>("RxSwitch_OK")->geometry(), QRect(32, 263, 92, 42));
  QSignalSpy returns(dlg.Edit_Name, &QLineEdit::returnPressed);
  // The handler returns false for any other modal widget and also until the name edit has focus,
  // so the keys are only sent once the running dialog has its field ready.
  test::OnModal([&](QWidget* w) {
    if (w != &dlg || !dlg.Edit_Name->hasFocus()) return false;
    QTest::keyClicks(dlg.Edit_Name, "Anna");
    QTest::keyClick(dlg.Edit_Name, Qt::Key_Return);
    return true;
  });
  // Return alone closes the dialog as accepted, and the typed text is still readable after exec()
  // returns.
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  EXPECT_EQ(dlg.Edit_Name->text(), "Anna");
  EXPECT_EQ(returns.count(), 0);  // the edit never saw the Enter
}

// The faces the two dialogs ask for are drawn in their installed stand-ins: the name in the
// heavy Lato Black for "Arial Black", not a thin fallback, the table in Liberation Serif for
// "Times New Roman".
TEST_F(PictureDialogs, TheNameAndTheTableShowTheStandInsOfTheirFaces) {
  TEndGameDlg end(Load);
  // ensurePolished applies the style before the font is read, and QFontInfo then reports the
  // family and style the font actually matched on this system rather than the names requested,
  // which is what lets the test see the installed faces.
  end.Edit_Name->ensurePolished();
  const QFontInfo name(end.Edit_Name->font());
  EXPECT_EQ(name.family().toStdString(), "Lato Black");
  EXPECT_EQ(name.styleName().toStdString(), "Black");
  EXPECT_EQ(name.pixelSize(), 16);
  // The table dialog is checked through its yellow name label, one of the text labels it draws the
  // table into.
  THallOfFameDlg hall(Load);
  auto* label = hall.findChild<QLabel*>("Label_Names_yellow");
  label->ensurePolished();
  const QFontInfo table(label->font());
  EXPECT_EQ(table.family().toStdString(), "Liberation Serif");
  EXPECT_EQ(table.styleName().toStdString(), "Bold Italic");
}

TEST_F(PictureDialogs, EscapeClosesWithoutOk) {
  TEndGameDlg dlg(Load);
  // Unlike the name test, this handler does not wait for focus: the key is sent straight to the
  // edit, Escape reaches the dialog, and QDialog's default handling of Escape is reject(), so
  // exec() returns Rejected.
  test::OnModal([&](QWidget* w) {
    if (w != &dlg) return false;
    QTest::keyClick(dlg.Edit_Name, Qt::Key_Escape);
    return true;
  });
  EXPECT_EQ(dlg.exec(), QDialog::Rejected);
}

TEST_F(PictureDialogs, SwitchShowsOnThenClosesWithOk) {
  THallOfFameDlg dlg(Load);
  auto* sw = dlg.findChild<TRxSwitch*>("RxSwitch_OK");
  ASSERT_TRUE(sw);
  EXPECT_EQ(sw->geometry(), QRect(275, 460, 92, 42));
  EXPECT_EQ(dlg.size(), QSize(640, 520));
  bool wasOn = false;
  test::OnModal([&](QWidget* w) {
    if (w != &dlg) return false;
    // The timer is armed before the click and samples the switch 100 ms later; wasOn is read right
    // after exec() returns, so it can only be true if the dialog was still running then with the
    // switch showing on, and the last check finds the switch back off once closed.
    QTimer::singleShot(100, [&] { wasOn = sw->StateOn(); });
    QTest::mouseClick(sw, Qt::LeftButton);
    return true;
  });
  EXPECT_EQ(dlg.exec(), QDialog::Accepted);
  EXPECT_TRUE(wasOn);
  EXPECT_FALSE(sw->StateOn());
}

// The loader throws TextIdError only for the hall-of-fame picture and loads every other id
// normally, so the test proves the constructor lets that error pass out; FAIL() is reached only if
// construction succeeds.
TEST_F(PictureDialogs, AMissingPictureIsError512) {
  const PictureLoader missing = [](uint32_t id) -> QImage {
    if (id == kBitmapHallOfFame) throw TextIdError(TextId::SkinBitmapError);
    return Load(id);
  };
  try {
    THallOfFameDlg dlg(missing);
    FAIL();
  } catch (const TextIdError& e) {
    EXPECT_EQ(e.Id(), TextId::SkinBitmapError);
  }
}

TEST_F(PictureDialogs, TableColumnsWithShadowsAndFittedDots) {
  THallOfFameDlg dlg(Load);
  THallOfFameTable t;
  // The first name holds the byte 0xFC, which the dialog shows as ü, so stored names are converted
  // from the code page for display.
  t.Entries[0] = {"J\xFCrgen", 123456, 7};
  t.Entries[1] = {"WWWWWWWW", 200000, 1234};
  t.Entries[2] = {"i", 3723400, 0};
  // SetTable fills each pair of labels, a coloured text and its black shadow, from the one table
  // and title.
  dlg.SetTable("Sudoku Nr. 12", t);
  EXPECT_EQ(dlg.LabelText("Label_SudokuNr_green"), "Sudoku Nr. 12");
  EXPECT_EQ(dlg.LabelText("Label_SudokuNr_black"), "Sudoku Nr. 12");
  // All ten lines are present although only three entries are filled; the empty entries still get
  // a line.
  const QStringList names = dlg.LabelText("Label_Names_yellow").split('\n');
  ASSERT_EQ(names.size(), 10);
  EXPECT_TRUE(names[0].startsWith(QString::fromUtf8("Jürgen .")));
  auto* label = dlg.findChild<QLabel*>("Label_Names_yellow");
  const QFontMetrics fm(label->font());
  EXPECT_TRUE(label->font().bold() && label->font().italic());
  EXPECT_EQ(label->font().pixelSize(), 27);
  // Each line of name and dots must stay under the 300-pixel label width, and one more dot
  // inserted before its last character must reach it, so the dot count is the largest that fits; a
  // line already holding 79 dots, the upper limit, is exempt.
  for (const QString& line : names) {
    EXPECT_LT(fm.horizontalAdvance(line), 300) << line.toStdString();
    QString longer = line;
    longer.insert(longer.size() - 1, '.');
    if (line.count('.') < 79) {
      EXPECT_GE(fm.horizontalAdvance(longer), 300) << line.toStdString();
    }
  }
  // 123456 ms reads as 0:02:03.5, so 3.456 s becomes 3.5 rather than being cut to 3.4, and 3723400
  // ms carries into the hour as 1:02:03.4; empty entries show zero time.
  EXPECT_EQ(dlg.LabelText("Label_Time_yellow").split('\n'),
            QStringList({"0:02:03.5", "0:03:20.0", "1:02:03.4", "0:00:00.0", "0:00:00.0",
                         "0:00:00.0", "0:00:00.0", "0:00:00.0", "0:00:00.0", "0:00:00.0"}));
  // A step count of 1234 keeps all four digits inside the brackets.
  EXPECT_EQ(dlg.LabelText("Label_Count_yellow").split('\n')[1], "[1234]");
  EXPECT_EQ(dlg.LabelText("Label_Count_black"), dlg.LabelText("Label_Count_yellow"));
  // Each text stands two pixels up and left of its shadow.
  EXPECT_EQ(label->geometry(), QRect(62, 140, 300, 310));
  EXPECT_EQ(dlg.findChild<QLabel*>("Label_Names_black")->geometry(), QRect(64, 142, 300, 310));
}

class EndOfGameInWindow : public ::testing::Test {
 protected:
  // The fixture builds a whole main form over temporary settings and the Qt engine platform, and
  // catches error boxes and solved sounds in members so each test can count them.
  EndOfGameInWindow() {
    testing::QtApp();
    SetErrorBoxHook([this](const QString& text) { errors.push_back(text.toStdString()); });
    form = std::make_unique<TSudokuMainForm>(testing::TestFormContext(settings, platform));
    form->SetOnTerminate([] {});
    form->SetSolvedSound([this] { ++sounds; });
  }
  // The error hook's lambda captures this, so it is cleared here before the vector it writes to is
  // destroyed.
  ~EndOfGameInWindow() override { SetErrorBoxHook(nullptr); }

  // Loads the first built-in puzzle as 12.1.1 and solves it by hand.
  void SolveByHand() {
    // Only the empty cells get their digit from the solution; the given cells are skipped, and the
    // last entry completes the board and runs the end of game inside that call, so every test
    // installs its modal handlers before calling this.
    PlayController& c = form->Controller();
    c.LoadPuzzleString(LoadStr(TextId::FirstBuiltInPuzzle));
    c.SetBoardName("12.1.1");
    c.Clock().SetClockRunning(true);  // the first start computes the solution
    const TBoardRecord solution = c.SolutionBoard();
    for (int i = 0; i < kCellCount; ++i) {
      if (settings.g.Board.Given.Test(i)) continue;
      c.SelectCell(i);
      // DigitOfMask turns the solution's bit mask into the digit the edit command expects.
      c.Edits().SetDigitInSelectedCell(DigitOfMask(solution.Cells[i]));
    }
  }

  testing::TempSettings settings;
  QtEnginePlatform platform;
  // form is declared after settings and platform, so it is destroyed before the objects it was
  // built over.
  std::unique_ptr<TSudokuMainForm> form;
  std::vector<std::string> errors;
  int sounds = 0;
};

TEST_F(EndOfGameInWindow, ASolvedGameEntersTheHallOfFame) {
  QString title;
  // The outer handler fills in the name dialog and, before pressing Enter, registers a second
  // handler for the hall-of-fame dialog that opens once the name is accepted; Key_Enter is the
  // keypad key and closes the dialog like Return.
  test::OnModal([&](QWidget* w) {
    auto* dlg = qobject_cast<TEndGameDlg*>(w);
    if (!dlg) return false;
    // The name is inserted with blanks around it; the stored bytes below show they are trimmed.
    dlg->Edit_Name->insert(QString::fromUtf8("  Jürgen  "));
    QTest::keyClick(dlg->Edit_Name, Qt::Key_Enter);
    test::OnModal([&](QWidget* w2) {
      auto* hof = qobject_cast<THallOfFameDlg*>(w2);
      if (!hof) return false;
      title = hof->LabelText("Label_SudokuNr_green");
      QTest::keyClick(hof, Qt::Key_Return);
      return true;
    });
    return true;
  });
  // The board name 12.1.1 yields the table key "12" and the title "Sudoku Nr. 12", both from the
  // part before the first dot.
  SolveByHand();
  EXPECT_EQ(sounds, 1);
  EXPECT_EQ(title, "Sudoku Nr. 12");
  const auto stored = settings.store.ReadBinary(reg::kHallOfFameKey, "12");
  ASSERT_TRUE(stored);
  // The stored block is the full 240-byte table; its first entry starts with the name length 6,
  // then the name in Windows-1252 with ü as 0xFC, then zero padding.
  ASSERT_EQ(stored->size(), 240u);
  const uint8_t name[8] = {6, 'J', 0xFC, 'r', 'g', 'e', 'n', 0};
  EXPECT_TRUE(std::equal(name, name + 8, stored->begin()));
  const auto t = DecodeHallOfFame(*stored);
  // The stored time and steps equal what the controller reports after solving, and the second
  // entry is still empty, with time 0.
  EXPECT_EQ(t->Entries[0].Time, form->Controller().Clock().GetElapsed());
  EXPECT_GE(t->Entries[0].Time, 1u);
  EXPECT_EQ(t->Entries[0].Steps, form->Controller().GetStepCount());
  EXPECT_EQ(t->Entries[1].Time, 0u);
  // Both the popup action and the Files menu action are enabled once a table exists for the
  // current number.
  EXPECT_TRUE(form->Actions().ActionEnabled(PlayAction::PopupMenu_Files_HallOfFame));
  EXPECT_TRUE(form->Actions().FindAction("Action_Files_HallOfFame")->isEnabled());
  EXPECT_TRUE(errors.empty());
}

TEST_F(EndOfGameInWindow, ABadStoredTableIsReportedAndTheClockStops) {
  // A string where a binary table belongs makes the end of game fail on reading; the error box
  // gets exactly one message, the value stays as it was, and the game is still marked solved with
  // its clock stopped.
  settings.store.WriteString(reg::kHallOfFameKey, "12", "kaputt");
  test::OnModal([&](QWidget* w) {
    auto* dlg = qobject_cast<TEndGameDlg*>(w);
    if (!dlg) return false;
    QTest::keyClicks(dlg->Edit_Name, "Anna");
    QTest::keyClick(dlg->Edit_Name, Qt::Key_Return);
    return true;
  });
  SolveByHand();
  EXPECT_EQ(errors, std::vector<std::string>{"Ungültiger Datentyp für '12'"});
  EXPECT_EQ(settings.store.ReadString(reg::kHallOfFameKey, "12"), "kaputt");
  EXPECT_FALSE(form->Controller().Clock().ClockRunning());
  EXPECT_FALSE(form->Controller().TestStateBit(StateBit::ClockRunning));
  EXPECT_TRUE(form->Controller().TestStateBit(StateBit::Solved));
}

TEST_F(EndOfGameInWindow, TheFilesMenuShowsTheStoredTable) {
  THallOfFameTable t;
  t.Entries[0] = {"Anna", 5000, 3};
  settings.store.WriteBinary(reg::kHallOfFameKey, "7", EncodeHallOfFame(t));
  // The board name 7.2.3 selects the stored table "7", which enables the Files action; its 5000 ms
  // show as 0:00:05.0 above an empty second line.
  form->Controller().SetBoardName("7.2.3");
  QAction* a = form->Actions().FindAction("Action_Files_HallOfFame");
  ASSERT_TRUE(a && a->isEnabled());
  QString times;
  test::OnModal([&](QWidget* w) {
    auto* hof = qobject_cast<THallOfFameDlg*>(w);
    if (!hof) return false;
    times = hof->LabelText("Label_Time_yellow");
    // reject() closes the display at once, so trigger() returns.
    hof->reject();
    return true;
  });
  a->trigger();
  EXPECT_TRUE(times.startsWith("0:00:05.0\n0:00:00.0"));
  // Switching to a number with no stored table disables the action again.
  form->Controller().SetBoardName("8.2.3");
  EXPECT_FALSE(a->isEnabled());
}

// NumbraWindows creates the name dialog up front, hidden and owned by the main form, before any
// game ends.
TEST(StartupWindows, TheEndOfGameDialogIsCreatedHidden) {
  testing::QtApp();
  testing::TempSettings settings;
  QtEnginePlatform platform;
  NumbraWindows windows(testing::TestFormContext(settings, platform));
  TEndGameDlg* dlg = windows.EndGameDlg();
  ASSERT_TRUE(dlg);
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(dlg->parentWidget(), &windows.MainForm());
}

}  // namespace
}  // namespace nb
