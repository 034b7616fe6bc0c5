// The edit check at every warning level, the edit path, step counting and the reset.
#include <gtest/gtest.h>

#include <algorithm>

#include "play_fixture.h"

namespace nb::testing {
namespace {

// Sets bit d for each listed digit, e.g. M({1, 5}) gives 0b100010. An empty list gives 0, which
// the cases use for an empty field or a clearing paste.
constexpr CellMask M(std::initializer_list<int> digits) {
  CellMask m = 0;
  for (int d : digits) m = static_cast<CellMask>(m | (1u << d));
  return m;
}

// Field 2 of the easy puzzle: row 0, column 2, block 0. Its units hold 3, 5, 6, 7, 8 and 9;
// 1, 2 and 4 are free, and its solution is 4.
constexpr int kField = 2;

// Every test starts on the loaded easy puzzle with kField selected and still empty.
class EditTest : public PlayFixture {
 protected:
  void SetUp() override {
    Load();
    c->SelectCell(kField);
  }
};

// A typed digit is drawn on the canvas: its field and the step display. The window hears of it
// only as enabling, besides the display timer's start with the game's first change.
TEST_F(EditTest, ATypedDigitIsDrawnOnTheCanvasAndOnlyEnablesOnTheWindow) {
  // A copy of the window's counters from just after loading, so only the effects of this first
  // change are compared.
  const FakeWindow loaded = window;
  canvas.paints.clear();
  c->Edits().SetDigitInSelectedCell(4);
  EXPECT_NE(
      std::find(canvas.paints.begin(), canvas.paints.end(), std::make_pair(45 + kField, false)),
      canvas.paints.end());
  EXPECT_EQ(canvas.Lcd().substr(9), "001");
  // The first change of the game switches the display timer exactly once.
  EXPECT_EQ(window.timerSwitches, loaded.timerSwitches + 1);
  EXPECT_TRUE(window.timerEnabled);

  const FakeWindow started = window;
  const int lcd = canvas.lcdDraws;
  canvas.paints.clear();
  Play(kField + 1);  // the next open field
  EXPECT_NE(
      std::find(canvas.paints.begin(), canvas.paints.end(), std::make_pair(45 + kField + 1, false)),
      canvas.paints.end());
  EXPECT_GT(canvas.lcdDraws, lcd);
  EXPECT_EQ(canvas.Lcd().substr(9), "002");
  // Later moves reach the window only as action updates: no further timer switch and no question
  // to the player.
  EXPECT_GT(window.actionCalls, started.actionCalls);
  EXPECT_EQ(window.timerSwitches, started.timerSwitches);
  EXPECT_EQ(window.asked, started.asked);
}

struct CheckCase {
  const char* what;
  int level;
  TCellChangeOp op;
  CellMask mask;
  CellMask before;  // the field's content before the check
  bool accepted;
  std::optional<TextId> error;  // none: nothing shown
};

// Level 0 takes anything. The rules level refuses a digit already placed in the field's units,
// refuses a removal that would empty the field, and stays silent when it refuses a fill. The
// solution level checks only set and add against the solution digit, 4.
TEST_F(EditTest, CheckByWarningLevel) {
  const CheckCase cases[] = {
      {"level 0 takes a repeated digit", warning::kNone, ccSet, M({5}), 0, true, std::nullopt},
      {"level 0 takes emptying", warning::kNone, ccRemove, M({4}), M({4}), true, std::nullopt},
      {"rules: set a placed digit", warning::kAgainstRules, ccSet, M({5}), 0, false,
       TextId::DigitPlacedAlready},
      {"rules: add a placed digit", warning::kAgainstRules, ccAdd, M({5}), M({1}), false,
       TextId::DigitPlacedAlready},
      {"rules: set a free digit", warning::kAgainstRules, ccSet, M({1}), 0, true, std::nullopt},
      {"rules: add a free digit", warning::kAgainstRules, ccAdd, M({2}), M({1}), true,
       std::nullopt},
      {"rules: the same digit again", warning::kAgainstRules, ccSet, M({7}), M({7}), true,
       std::nullopt},
      {"rules: another free digit over a digit", warning::kAgainstRules, ccSet, M({2}), M({7}),
       true, std::nullopt},
      {"rules: paste with a placed digit", warning::kAgainstRules, ccReplace, M({1, 5}), 0, false,
       TextId::PastedDigitPlacedAlready},
      {"rules: paste tests only what it adds", warning::kAgainstRules, ccReplace, M({3, 4}), M({3}),
       true, std::nullopt},
      {"rules: paste adding a placed digit", warning::kAgainstRules, ccReplace, M({3, 5}), M({3}),
       false, TextId::PastedDigitPlacedAlready},
      {"rules: fill with a placed digit is silent", warning::kAgainstRules, ccFill, M({5}), 0,
       false, std::nullopt},
      {"rules: fill with free digits", warning::kAgainstRules, ccFill, M({1, 2}), 0, true,
       std::nullopt},
      {"rules: remove leaving one digit", warning::kAgainstRules, ccRemove, M({1}), M({1, 4}), true,
       std::nullopt},
      {"rules: remove emptying the field", warning::kAgainstRules, ccRemove, M({4}), M({4}), false,
       TextId::LastDigitNotRemovable},
      {"rules: clearing is a replace", warning::kAgainstRules, ccReplace, 0, M({1, 4}), true,
       std::nullopt},
      {"solution: wrong digit", warning::kAgainstSolution, ccSet, M({1}), 0, false,
       TextId::NotTheSolution},
      {"solution: right digit", warning::kAgainstSolution, ccSet, M({4}), 0, true, std::nullopt},
      {"solution: add the right digit", warning::kAgainstSolution, ccAdd, M({4}), M({1}), true,
       std::nullopt},
      {"solution: add a wrong digit", warning::kAgainstSolution, ccAdd, M({2}), 0, false,
       TextId::NotTheSolution},
      {"solution: removal is not checked", warning::kAgainstSolution, ccRemove, M({4}), M({4}),
       true, std::nullopt},
      {"solution: paste is not checked", warning::kAgainstSolution, ccReplace, M({1, 5}), 0, true,
       std::nullopt},
      {"solution: fill is not checked", warning::kAgainstSolution, ccFill, M({5}), 0, true,
       std::nullopt},
      {"unknown level checks nothing", 3, ccSet, M({5}), 0, true, std::nullopt},
  };
  for (const CheckCase& k : cases) {
    SCOPED_TRACE(k.what);
    // The level and the field's content are written straight into the shared state before each
    // check, so each case needs no edit path to set them up.
    options.WarningLevel = k.level;
    g.Board.Cells[kField] = k.before;
    status.errors.clear();
    EXPECT_EQ(c->Edits().ValidateCellChange(k.mask, k.op), k.accepted);
    if (k.error)
      EXPECT_EQ(status.errors, std::vector<TextId>{*k.error});
    else
      EXPECT_TRUE(status.errors.empty());
    // ValidateCellChange only decides and reports. Any change to the field would show here as a
    // difference from the content set before the check.
    EXPECT_EQ(g.Board.Cells[kField], k.before);  // the check changes nothing
  }
}

// M({4}) is the field's solution and a free digit, so at no level can the level check refuse it.
// Each refusal here must come from a guard, and a refused fill never shows an error.
TEST_F(EditTest, GuardsComeFirstAtEveryLevel) {
  for (int level = warning::kNone; level <= warning::kAgainstSolution; ++level) {
    SCOPED_TRACE(level);
    options.WarningLevel = level;
    // Reloads for each level, because the previous iteration ends with ResetGame.
    Load();
    auto expectRefused = [&](std::optional<TextId> error, TCellChangeOp op = ccSet) {
      status.errors.clear();
      EXPECT_FALSE(c->Edits().ValidateCellChange(M({4}), op));
      if (error && op != ccFill)
        EXPECT_EQ(status.errors, std::vector<TextId>{*error});
      else
        EXPECT_TRUE(status.errors.empty());
    };
    c->SelectCell(0);  // a given
    expectRefused(TextId::GivenUnchangeable);
    expectRefused(TextId::GivenUnchangeable, ccFill);
    // With no field selected the change is refused without any message.
    c->SelectCell(-1);
    expectRefused(std::nullopt);
    c->SelectCell(kField);
    c->Word().SetAutoMode(true);
    expectRefused(TextId::StopAutoRunFirst);
    c->Word().SetAutoMode(false);
    c->SetStateBit(StateBit::Solved, true);
    expectRefused(TextId::AlreadySolved);
    expectRefused(TextId::AlreadySolved, ccFill);
    c->SetStateBit(StateBit::Solved, false);
    // After the reset no puzzle is loaded, so even a selected field is refused with
    // NoPuzzleChosen.
    c->ResetGame();
    c->SelectCell(kField);
    expectRefused(TextId::NoPuzzleChosen);
  }
}

// At a warning level above zero, the first attempt on an open field marks the game as helped, even
// when the attempt itself is refused.
TEST_F(EditTest, FirstAttemptUnderALevelMarksTheGameHelped) {
  options.WarningLevel = warning::kAgainstRules;
  c->ResetGame();
  Load();
  c->SelectCell(0);
  // The given guard refuses before the mark is set, so neither the smiley nor HelpUsed changes.
  c->Edits().SetDigitInSelectedCell(4);  // a given: refused before the mark
  EXPECT_EQ(c->Word().SmileyState(), 1);
  EXPECT_FALSE(c->TestStateBit(StateBit::HelpUsed));
  c->SelectCell(kField);
  c->Edits().SetDigitInSelectedCell(5);  // refused by the rules, and still helped
  EXPECT_EQ(status.LastError(), TextId::DigitPlacedAlready);
  EXPECT_EQ(c->Word().SmileyState(), 2);
  EXPECT_TRUE(c->TestStateBit(StateBit::HelpUsed));
  EXPECT_EQ(g.Board.Cells[kField], 0);
  EXPECT_EQ(c->GetStepCount(), 0);
  // The refused digit adds no step and no undo entry. The list keeps the single entry it had after
  // loading.
  EXPECT_EQ(c->UndoList().Count(), 1);
}

// Read as digit counts before and after the change: a change ending with exactly one digit counts
// 1 from any other count, otherwise the difference counts. Both 2 -> 5 and 7 -> 4 give 3, and 9 ->
// 0 gives 9.
TEST_F(EditTest, StepDeltas) {
  struct Case {
    int before, after, delta;
  };
  // The last case, a digit replaced by another, counts 1 on the engine's write path.
  const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {5, 1, 1}, {1, 2, 1}, {9, 0, 9},
                        {0, 9, 9}, {3, 3, 0}, {2, 5, 3}, {7, 4, 3}, {1, 1, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.before << " -> " << k.after);
    const int32_t steps = c->GetStepCount();
    const int32_t entries = c->UndoList().Count();
    c->AfterCellChange(k.before, k.after);
    EXPECT_EQ(c->GetStepCount() - steps, k.delta);
    // Every call records one undo entry, even when the delta is zero.
    EXPECT_EQ(c->UndoList().Count(), entries + 1);
  }
}

// Steps add up as 1 (empty to one), 1 (one to two), 1 (two to three) and 1 (three to one digit),
// giving 4. The undo list then holds the load entry plus these four changes.
TEST_F(EditTest, EditPathCountsAndRecords) {
  c->Edits().AddDigitToSelectedCell(1);  // empty -> one candidate
  EXPECT_EQ(c->GetStepCount(), 1);
  // A single candidate added to an empty field marks it, and setting the digit later clears the
  // mark.
  EXPECT_TRUE(g.Board.Marked.Test(kField));
  c->Edits().AddDigitToSelectedCell(2);
  c->Edits().AddDigitToSelectedCell(4);  // a third candidate counts 1
  EXPECT_EQ(c->GetStepCount(), 3);
  c->Edits().SetDigitInSelectedCell(4);  // three candidates -> one digit counts 1
  EXPECT_EQ(c->GetStepCount(), 4);
  EXPECT_FALSE(g.Board.Marked.Test(kField));
  EXPECT_EQ(c->UndoList().Count(), 5);
  EXPECT_EQ(status.LastAction(), TextId::ManualChange);
  EXPECT_EQ(c->Word().InputMode(), 1);  // after a change the input goes on adding

  // The same digit again: only a repaint.
  const size_t paints = canvas.paints.size();
  // Setting the digit the field already holds adds no step and no undo entry, and produces exactly
  // one repaint of that field.
  c->Edits().SetDigitInSelectedCell(4);
  EXPECT_EQ(c->GetStepCount(), 4);
  EXPECT_EQ(c->UndoList().Count(), 5);
  ASSERT_EQ(canvas.paints.size(), paints + 1);
  EXPECT_EQ(canvas.paints.back(), std::make_pair(45 + kField, false));

  // Clearing nine candidates counts nine and leaves the mark alone.
  g.Board.Cells[kField] = kAllCandidates;
  g.Board.Marked.Set(kField);
  c->Edits().ClearSelectedCell();
  EXPECT_EQ(c->GetStepCount(), 13);
  EXPECT_EQ(g.Board.Cells[kField], 0);
  EXPECT_TRUE(g.Board.Marked.Test(kField));

  c->Edits().AddDigitToSelectedCell(4);  // a single candidate into an empty field marks it
  // Removing the last candidate does drop the mark, unlike the clear above.
  c->Edits().RemoveDigitFromSelectedCell(4);
  EXPECT_FALSE(g.Board.Marked.Test(kField));
  EXPECT_EQ(g.Board.Cells[kField], 0);
}

// In the locked input mode the mode stays, and the lock bit stays set after a change. The free
// mode instead switches to adding after a change.
TEST_F(EditTest, LockedInputModeStaysAfterAChange) {
  c->SetInputMode(4);
  c->Edits().AddDigitToSelectedCell(1);
  EXPECT_EQ(c->Word().InputMode(), 2);
  EXPECT_TRUE(c->TestStateBit(StateBit::InputLocked));
}

// Loading the other puzzle stops the easy game's clock. The check then already uses the new
// puzzle's solution, computed at load, although no clock has started for it.
TEST_F(EditTest, SolutionCheckUsesTheCurrentPuzzleBeforeItsClockStarts) {
  Play(kField);  // the easy game starts its clock
  c->LoadPuzzleString(kOtherPuzzle);
  ASSERT_FALSE(c->Clock().ClockRunning());
  options.WarningLevel = warning::kAgainstSolution;
  // A field open in both puzzles whose solution digits differ.
  int field = -1;
  // Takes the first field that is open in both puzzles and whose solution digits differ. The
  // ASSERT below stops the test if no such field exists.
  for (int i = 0; i < 81 && field < 0; ++i)
    if (kOtherPuzzle[i] == '0' && kEasyPuzzle[i] == '0' && kOtherSolution[i] != kEasySolution[i])
      field = i;
  ASSERT_GE(field, 0);
  c->SelectCell(field);
  EXPECT_FALSE(c->Edits().ValidateCellChange(M({kEasySolution[field] - '0'}), ccSet));
  EXPECT_EQ(status.LastError(), TextId::NotTheSolution);
  EXPECT_TRUE(c->Edits().ValidateCellChange(M({kOtherSolution[field] - '0'}), ccSet));
}

// The solving move stops the clock, ends the game once and redraws the indicator. Afterwards every
// edit is refused with AlreadySolved.
TEST_F(EditTest, SolvingChangeStopsTheClock) {
  SolveAllButLast();
  EXPECT_TRUE(c->Clock().ClockRunning());
  Play(LastOpenField());
  EXPECT_TRUE(c->TestStateBit(StateBit::Solved));
  EXPECT_FALSE(c->Clock().ClockRunning());
  EXPECT_EQ(endOfGame, 1);
  EXPECT_GT(canvas.indicatorDraws, 0);
  c->SelectCell(kField);
  c->Edits().ClearSelectedCell();
  EXPECT_EQ(status.LastError(), TextId::AlreadySolved);
}

TEST_F(EditTest, ResetGameEmptiesEverything) {
  options.WarningLevel = warning::kAgainstRules;
  Play(kField);
  // The input mode and an earlier move are set first, so the reset has a running clock, steps and
  // an input mode to clear.
  c->SetInputMode(3);
  c->ResetGame();
  EXPECT_FALSE(c->Clock().ClockRunning());
  EXPECT_FALSE(c->UndoList().PuzzleActive());
  EXPECT_EQ(c->UndoList().Count(), 0);
  EXPECT_EQ(g.Board, TBoardRecord{});
  EXPECT_FALSE(c->TestStateBit(StateBit::PuzzleLoaded));
  EXPECT_TRUE(c->TestStateBit(StateBit::NotStarted));
  EXPECT_FALSE(c->TestStateBit(StateBit::NoValidTime));
  EXPECT_FALSE(c->TestStateBit(StateBit::HelpUsed));
  EXPECT_FALSE(c->TestStateBit(StateBit::InputLocked));
  EXPECT_FALSE(c->TestStateBit(StateBit::Solved));
  EXPECT_EQ(c->Clock().ElapsedMs(), 0u);
  EXPECT_EQ(c->GetStepCount(), 0);
  EXPECT_EQ(g.SelIndex, -1);
  EXPECT_EQ(c->Word().InputMode(), 0);
  EXPECT_EQ(status.gameNumber, "");
  EXPECT_EQ(status.LastAction(), TextId::Idle);
  EXPECT_EQ(c->Word().SmileyState(), 1);
}

// Without a running clock the abort is allowed without asking. While it runs, each call takes the
// next queued answer: No keeps the engine going, and Yes stops it.
TEST_F(EditTest, ConfirmAbortGameAsksOnlyWhileTheClockRuns) {
  EXPECT_TRUE(c->ConfirmAbortGame());
  EXPECT_TRUE(window.asked.empty());
  Play(kField);
  window.answers = {dlg::kResultNo};
  EXPECT_FALSE(c->ConfirmAbortGame());
  EXPECT_FALSE(engine->IsStopped());
  window.answers = {dlg::kResultYes};
  EXPECT_TRUE(c->ConfirmAbortGame());
  EXPECT_TRUE(engine->IsStopped());
  EXPECT_EQ(window.asked,
            (std::vector<TextId>{TextId::ConfirmAbortGame, TextId::ConfirmAbortGame}));
  // Each question is shown as a confirmation offering exactly Yes and No.
  EXPECT_EQ(window.styles[0].first, DlgKind::Confirmation);
  EXPECT_EQ(window.styles[0].second, dlg::kYes | dlg::kNo);
}

TEST_F(EditTest, ApplyCellsRepaintsWhatChanged) {
  std::array<CellMask, kCellCount> cells = g.Board.Cells;
  cells[kField] = M({4});
  cells[3] = M({1, 2});
  canvas.paints.clear();
  // Writes all cells, moves the selection to field 3, and repaints each changed field plus the old
  // and the new selected field.
  c->ApplyCells(cells, 3, false);
  EXPECT_EQ(g.Board.Cells, cells);
  EXPECT_EQ(g.SelIndex, 3);
  // The two changed fields, then the selection's old and new field.
  EXPECT_EQ(canvas.LastPaint(45 + kField), 0);
  EXPECT_EQ(canvas.LastPaint(45 + 3), 0);
  // Field 4 neither changed nor was selected, so LastPaint reports no paint for it.
  EXPECT_EQ(canvas.LastPaint(45 + 4), -1);
  canvas.paints.clear();
  // A full repaint draws all 81 fields, each with its given flag.
  c->RepaintBoard();
  EXPECT_EQ(canvas.paints.size(), 81u);
  EXPECT_EQ(canvas.paints[0], std::make_pair(45, true));  // a given
}

TEST_F(EditTest, InputIsHeldBackDuringTheHiddenSolve) {
  bool tried = false;
  // The handler acts only while the board is locked by the hidden solve. Every edit, save point
  // and second load tried there must be ignored.
  platform.onDispatch = [&] {
    if (!c->BoardLocked()) return;
    tried = true;
    c->SelectCell(kField);
    c->Edits().SetDigitInSelectedCell(4);
    c->Edits().ChangeSelectedCell(M({1}));
    c->SavePoints().SavePointButton(0);
    c->LoadPuzzleString(kOtherPuzzle);
  };
  c->LoadPuzzleString(kEasyPuzzle);
  platform.onDispatch = nullptr;
  ASSERT_TRUE(tried) << "the hidden solve should have pumped messages";
  EXPECT_FALSE(c->BoardLocked());
  // Afterwards the board is exactly the easy puzzle: no step, only the load's undo entry, and an
  // untouched save point.
  EXPECT_EQ(c->BoardToString(), kEasyPuzzle);
  EXPECT_EQ(c->GetStepCount(), 0);
  EXPECT_EQ(c->UndoList().Count(), 1);
  EXPECT_TRUE(c->SavePoints().IsSavePointEmpty(0));
}

// Row 0 is completed move by move. Only fields in a completed unit lose their mark, and each
// redraw of the indicator is counted.
TEST_F(EditTest, ACompletedUnitUnmarksItsFields) {
  // Row 0 is open at 2, 3, 5, 6, 7 and 8. Field 2 and field 10 (row 1) get one candidate each,
  // which marks them.
  c->Edits().AddDigitToSelectedCell(kEasySolution[kField] - '0');
  c->SelectCell(10);
  c->Edits().AddDigitToSelectedCell(kEasySolution[10] - '0');
  ASSERT_TRUE(g.Board.Marked.Test(kField));
  ASSERT_TRUE(g.Board.Marked.Test(10));
  for (int f : {3, 5, 6, 7}) Play(f);
  EXPECT_TRUE(g.Board.Marked.Test(kField));
  const int draws = canvas.indicatorDraws;
  canvas.paints.clear();

  Play(8);  // row 0 complete
  EXPECT_EQ(canvas.indicatorDraws, draws + 1);
  EXPECT_FALSE(g.Board.Marked.Test(kField));
  EXPECT_NE(
      std::find(canvas.paints.begin(), canvas.paints.end(), std::make_pair(45 + kField, false)),
      canvas.paints.end());
  EXPECT_TRUE(g.Board.Marked.Test(10));  // none of its units is complete

  // While the complete units stay the same, nothing is drawn or unmarked again.
  g.Board.Marked.Set(kField);
  // Checking again with the same complete units neither redraws the indicator nor clears the mark
  // that was set again by hand.
  c->CheckSolved(true);
  EXPECT_EQ(canvas.indicatorDraws, draws + 1);
  EXPECT_TRUE(g.Board.Marked.Test(kField));
}

// The player's clicks and keys wait in the queue while the solution is computed: handled in
// the middle, a click on a field came before the new puzzle's selection and was lost.
TEST_F(EditTest, ThePlayersInputWaitsUntilTheHiddenSolveIsDone) {
  // The record is only filled and used by the restore case. All three cases run the hidden solve.
  TGameRecord record;
  const struct {
    const char* what;
    std::function<void()> run;
  } cases[] = {
      {"loading a puzzle", [&] { c->LoadPuzzleString(kEasyPuzzle); }},
      {"the clock's first start", [&] { Play(OpenField()); }},
      {"restoring a game",
       [&] {
         c->MakeGameRecord(record);
         c->RestoreGameRecord(record, true);
       }},
  };
  for (const auto& test : cases) {
    int dispatches = 0, held = 0;
    platform.onDispatch = [&] {
      ++dispatches;
      held += platform.inputHeldBack;
    };
    test.run();
    platform.onDispatch = nullptr;
    EXPECT_GT(dispatches, 0) << test.what << ": the hidden solve should have pumped messages";
    // Every message pumped during the solve must come while the input is held back, and the hold
    // is released once the case returns.
    EXPECT_EQ(held, dispatches) << test.what;
    EXPECT_FALSE(platform.inputHeldBack) << test.what << ": the input flows again";
  }
}

}  // namespace
}  // namespace nb::testing
