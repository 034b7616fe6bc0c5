// Start, single step, the techniques, undo, redo, return, a new puzzle (also during a run), the
// empty board, the menus of the menu buttons, and what closing stores in the middle of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "engine/board.h"
#include "foundation/play/stored_layouts.h"

namespace nb::testing {
namespace {

class PlayCommandsTest : public CommandsFixture {
 protected:
  // Runs Action at the N-th message the engine dispatches for the shown board (1 = the
  // first); the hidden solve of the clock's first start pumps too, but is not counted.
  void AtDispatch(int n, std::function<void()> action) {
    platform.onDispatch = [this, n, action = std::move(action), count = 0]() mutable {
      if (!c->BoardLocked() && ++count == n) action();
    };
  }
  int OpenCells() const {
    int n = 0;
    for (CellMask m : g.Board.Cells) n += CountDigits(m) != 1;
    return n;
  }
  TGameRecord StoredLastGame() {
    GameRecordBytes buf{};
    EXPECT_TRUE(registry->ReadRegBinary(reg::kSaveLastGame, buf, buf));
    return DecodeGameRecord(buf);
  }
};

TEST_F(PlayCommandsTest, StartSolvesTheShownBoardInAutomaticMode) {
  Load();
  bool autoDuringRun = false;
  platform.onDispatch = [&] { autoDuringRun = autoDuringRun || c->AutoMode(); };
  cmd->Action_StartExecute();
  EXPECT_TRUE(autoDuringRun);
  EXPECT_EQ(c->BoardToString(), kEasySolution);
  EXPECT_FALSE(c->AutoMode());
  EXPECT_FALSE(c->TestStateBit(StateBit::AutoRun));
  EXPECT_TRUE(c->TestStateBit(StateBit::HelpUsed));
  EXPECT_TRUE(c->TestStateBit(StateBit::Solved));
  EXPECT_EQ(c->Word().SmileyState(), 2);
  EXPECT_FALSE(status.running);
  // The solving change stopped the clock.
  EXPECT_FALSE(c->Clock().ClockRunning());
}

TEST_F(PlayCommandsTest, StartDuringARunStopsIt) {
  Load();
  AtDispatch(2, [this] {
    EXPECT_TRUE(window.Enabled(PlayAction::Action_Start));
    cmd->Action_StartExecute();
  });
  cmd->Action_StartExecute();
  EXPECT_FALSE(c->AutoMode());
  EXPECT_FALSE(c->TestStateBit(StateBit::Solved));
  // The board keeps what the solver set so far, and the game stays helped.
  EXPECT_NE(c->BoardToString(), kEasyPuzzle);
  EXPECT_GT(OpenCells(), 0);
  EXPECT_TRUE(c->TestStateBit(StateBit::HelpUsed));
  EXPECT_TRUE(engine->IsStopped());
  EXPECT_TRUE(c->Clock().ClockRunning());
}

TEST_F(PlayCommandsTest, StartDuringTheClocksFirstStartStopsTheRunBeforeItBegins) {
  Load();
  int stops = 0;
  platform.onDispatch = [&] {
    if (c->BoardLocked() && c->AutoMode() && stops++ == 0) cmd->Action_StartExecute();
  };
  cmd->Action_StartExecute();
  EXPECT_GT(stops, 0);
  EXPECT_EQ(c->BoardToString(), kEasyPuzzle);
  EXPECT_FALSE(c->AutoMode());
  EXPECT_TRUE(c->TestStateBit(StateBit::HelpUsed));
}

// Every solver and technique command arriving during a run is refused and leaves the run alone.
TEST_F(PlayCommandsTest, SolverAndTechniqueCommandsAreRefusedDuringARun) {
  const std::pair<const char*, std::function<void()>> commands[] = {
      {"one step", [this] { cmd->PopupMenu_Help_OneStepClick(); }},
      {"auto clean", [this] { cmd->PopupMenu_Help_AutoCleanClick(199); }},
      {"unique values", [this] { cmd->PopupMenu_Help_SeekUniqueValuesClick(199); }},
      {"3x3 group", [this] { cmd->PopupMenu_Help_SeekUnmistakableValuesIn3x3GroupClick(199); }},
      {"same sets", [this] { cmd->PopupMenu_Help_SameNumSetInDiffFieldsClick(199); }},
      {"block lines", [this] { cmd->PopupMenu_Help_BenachbarteSpaltenZeilenDesBlocksClick(); }},
  };
  for (const auto& [what, command] : commands) {
    SCOPED_TRACE(what);
    c->ResetGame();
    Load();
    AtDispatch(1, [&, command = command] {
      const int32_t autoSteps = g.AutoSteps;
      const CellMask before = Cell(0);
      command();
      EXPECT_TRUE(c->AutoMode());  // a nested bracket would have ended the mode
      EXPECT_EQ(g.AutoSteps, autoSteps);
      EXPECT_EQ(Cell(0), before);
      EXPECT_FALSE(g.SingleStep);
    });
    cmd->Action_StartExecute();
    EXPECT_EQ(c->BoardToString(), kEasySolution);
  }
}

TEST_F(PlayCommandsTest, ATechniqueThatChangesNothingStillMarksTheGameAsHelped) {
  Load();
  c->SelectCell(0);
  cmd->PopupMenu_Help_AutoCleanClick(1);  // no candidates anywhere: nothing to clean
  EXPECT_EQ(c->BoardToString(), kEasyPuzzle);
  EXPECT_TRUE(c->TestStateBit(StateBit::HelpUsed));
  EXPECT_EQ(c->Word().SmileyState(), 2);
  EXPECT_FALSE(c->AutoMode());
  EXPECT_TRUE(c->Clock().ClockRunning());  // entering automatic mode started the clock
}

// The item's Tag is the scope: the current row, column or block of the selected field, or all
// units.
TEST_F(PlayCommandsTest, TechniqueScopesComeFromTheMenuItemsTags) {
  struct Case {
    int tag;
    bool (*inScope)(int cell, int sel);
  };
  const Case cases[] = {
      {1, [](int i, int s) { return RowOf(i) == RowOf(s); }},
      {2, [](int i, int s) { return ColOf(i) == ColOf(s); }},
      {4, [](int i, int s) { return BlockOf(i) == BlockOf(s); }},
  };
  const int sel = 40;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.tag);
    c->ResetGame();
    Load();
    c->SelectCell(sel);
    cmd->Action_Help_Set1To9Execute(0);
    c->SelectCell(sel);
    const auto before = g.Board.Cells;
    cmd->PopupMenu_Help_AutoCleanClick(k.tag);
    int changed = 0;
    for (int i = 0; i < kCellCount; ++i) {
      if (before[i] == g.Board.Cells[i]) continue;
      ++changed;
      EXPECT_TRUE(k.inScope(i, sel)) << "cell " << i;
    }
    EXPECT_GT(changed, 0);
  }
  // All units until nothing changes: a second pass over all units finds nothing to do.
  c->ResetGame();
  Load();
  cmd->Action_Help_Set1To9Execute(0);
  cmd->PopupMenu_Help_AutoCleanClick(199);
  const auto fixpoint = g.Board.Cells;
  cmd->PopupMenu_Help_AutoCleanClick(71);
  EXPECT_EQ(g.Board.Cells, fixpoint);
}

TEST_F(PlayCommandsTest, OneStepMakesOneChangeAndTheFillingCountsAsTheFirst) {
  Load();
  const int open = OpenCells();
  cmd->PopupMenu_Help_OneStepClick();
  // The filling of the empty fields is the step.
  for (int i = 0; i < kCellCount; ++i)
    EXPECT_EQ(Cell(i), kEasyPuzzle[i] == '0' ? kAllCandidates : M({kEasyPuzzle[i] - '0'}));
  EXPECT_EQ(c->UndoList().Position(), 1);
  EXPECT_FALSE(g.SingleStep);
  EXPECT_FALSE(c->AutoMode());
  const auto afterFill = g.Board.Cells;
  cmd->PopupMenu_Help_OneStepClick();
  int changed = 0;
  for (int i = 0; i < kCellCount; ++i) changed += afterFill[i] != g.Board.Cells[i];
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(c->UndoList().Position(), 2);
  EXPECT_GE(OpenCells(), open - 1);
}

TEST_F(PlayCommandsTest, UndoAndRedoMoveInTheHistory) {
  Load();
  Play(2);
  Play(3);
  cmd->Action_UndoExecute();
  EXPECT_EQ(Cell(3), 0);
  cmd->Action_RedoExecute();
  EXPECT_EQ(Cell(3), M({kEasySolution[3] - '0'}));
}

TEST_F(PlayCommandsTest, ReturnGoesBackToTheFirstPositionWhileTheGameGoesOn) {
  Load();
  Play(2);
  Play(3);
  const uint32_t start = c->Clock().StartTick();
  cmd->Action_ReturnExecute();
  EXPECT_EQ(c->BoardToString(), kEasyPuzzle);
  EXPECT_EQ(c->UndoList().Position(), 0);
  EXPECT_EQ(c->UndoList().Count(), 3);
  EXPECT_TRUE(c->Clock().ClockRunning());
  EXPECT_EQ(c->Clock().StartTick(), start);
}

TEST_F(PlayCommandsTest, ReturnAtTheFirstPositionRestartsFromTheGivens) {
  Load();
  c->SetBoardName("1.1.1");
  Play(2);
  Play(3);
  cmd->PopupMenu_Help_AutoCleanClick(1);  // helped
  cmd->Action_ReturnExecute();
  ASSERT_EQ(c->UndoList().Position(), 0);
  ASSERT_GT(c->UndoList().Count(), 1);  // a redo tail
  platform.now += 5000;
  cmd->Action_ReturnExecute();
  EXPECT_EQ(c->BoardToString(), kEasyPuzzle);
  EXPECT_EQ(c->UndoList().Count(), 1);
  EXPECT_EQ(c->UndoList().Position(), 0);
  EXPECT_EQ(c->GetStepCount(), 0);
  EXPECT_EQ(c->Clock().GetElapsed(), 0u);
  EXPECT_FALSE(c->Clock().ClockRunning());
  EXPECT_EQ(g.SelIndex, 0);
  EXPECT_EQ(c->GetBoardName(), "1.1.1");
  EXPECT_TRUE(c->TestStateBit(StateBit::PuzzleLoaded));
  EXPECT_FALSE(c->TestStateBit(StateBit::HelpUsed));
  EXPECT_FALSE(c->TestStateBit(StateBit::NoValidTime));
  EXPECT_TRUE(host.errorBoxes.empty());
}

TEST_F(PlayCommandsTest, ASampleWithoutARunningClockStartsAtOnce) {
  host.sample = {kEasyPuzzle, "1.1.1"};
  cmd->Action_SamplesExecute();
  EXPECT_TRUE(window.asked.empty());
  EXPECT_EQ(c->BoardToString(), kEasyPuzzle);
  EXPECT_EQ(c->GetBoardName(), "1.1.1");
  EXPECT_EQ(status.gameNumber, "1.1.1");
  EXPECT_TRUE(c->TestStateBit(StateBit::PuzzleLoaded));
}

TEST_F(PlayCommandsTest, ASampleDuringARunningGameIsConfirmedFirst) {
  Load();
  Play(2);
  host.sample = {kOtherPuzzle, "2.1.1"};
  window.answers = {dlg::kResultNo};
  cmd->Action_SamplesExecute();
  EXPECT_EQ(window.asked, std::vector<TextId>{TextId::ConfirmAbortGame});
  EXPECT_EQ(c->BoardToString().substr(0, 3), "534");
  window.answers = {dlg::kResultYes};
  cmd->Action_SamplesExecute();
  EXPECT_EQ(c->BoardToString(), kOtherPuzzle);
  EXPECT_EQ(c->GetBoardName(), "2.1.1");
  EXPECT_FALSE(c->Clock().ClockRunning());
}

TEST_F(PlayCommandsTest, ACancelledSamplesDialogChangesNothing) {
  Load();
  cmd->Action_SamplesExecute();
  EXPECT_EQ(host.samplesShown, 1);
  EXPECT_EQ(c->BoardToString(), kEasyPuzzle);
  host.sample = {"", "1.1.1"};  // OK without a puzzle
  cmd->Action_SamplesExecute();
  EXPECT_EQ(c->BoardToString(), kEasyPuzzle);
}

TEST_F(PlayCommandsTest, ASampleChosenDuringARunStartsWhenTheRunHasStopped) {
  Load();
  host.sample = {kOtherPuzzle, "2.1.1"};
  window.answers = {dlg::kResultYes};
  bool loadedDuringRun = false;
  AtDispatch(2, [this] { cmd->Action_SamplesExecute(); });
  const auto watch = std::move(platform.onDispatch);
  platform.onDispatch = [&, watch] {
    watch();
    loadedDuringRun = loadedDuringRun || (c->AutoMode() && c->BoardToString() == kOtherPuzzle);
  };
  cmd->Action_StartExecute();
  EXPECT_EQ(window.asked, std::vector<TextId>{TextId::ConfirmAbortGame});
  EXPECT_FALSE(loadedDuringRun);
  EXPECT_FALSE(c->AutoMode());
  EXPECT_EQ(c->BoardToString(), kOtherPuzzle);
  EXPECT_EQ(c->GetBoardName(), "2.1.1");
  // A fresh game: not started, not helped.
  EXPECT_TRUE(c->TestStateBit(StateBit::NotStarted));
  EXPECT_FALSE(c->TestStateBit(StateBit::HelpUsed));
  EXPECT_FALSE(c->Clock().ClockRunning());
}

TEST_F(PlayCommandsTest, ASampleDeclinedDuringARunLeavesTheRunGoing) {
  Load();
  host.sample = {kOtherPuzzle, "2.1.1"};
  window.answers = {dlg::kResultNo};
  AtDispatch(2, [this] { cmd->Action_SamplesExecute(); });
  cmd->Action_StartExecute();
  EXPECT_EQ(c->BoardToString(), kEasySolution);
  EXPECT_TRUE(c->Word().AfterAutoRun().Empty());
}

TEST_F(PlayCommandsTest, TheNextRunDiscardsAPuzzleStillPending) {
  Load();
  c->Word().SetAutoMode(true);
  host.sample = {kOtherPuzzle, "2.1.1"};
  window.answers = {dlg::kResultYes};
  cmd->Action_SamplesExecute();
  EXPECT_FALSE(c->Word().AfterAutoRun().Empty());
  c->Word().SetAutoMode(false);
  EXPECT_EQ(c->BoardToString(), kOtherPuzzle);
}

TEST_F(PlayCommandsTest, WorkQueuedDuringARunSurvivesALaterSampleChoice) {
  // A file opened during the run and a sample chosen after it: both wait, and both are done
  // in their order once the run ends, the sample last.
  Load();
  c->Word().SetAutoMode(true);
  std::vector<std::string> done;
  c->Word().RunAfterAutoRun([&] { done.push_back("file at " + c->BoardToString()); });
  host.sample = {kOtherPuzzle, "2.1.1"};
  window.answers = {dlg::kResultYes};
  cmd->Action_SamplesExecute();
  c->Word().RunAfterAutoRun([&] { done.push_back("then " + c->GetBoardName()); });
  EXPECT_TRUE(done.empty());
  c->Word().SetAutoMode(false);
  EXPECT_EQ(done, (std::vector<std::string>{"file at " + std::string(kEasyPuzzle), "then 2.1.1"}));
  EXPECT_EQ(c->BoardToString(), kOtherPuzzle);
}

TEST_F(PlayCommandsTest, TheEmptyBoardAsksOnlyWhileTheClockRuns) {
  Load();
  cmd->Action_Files_EmptyPlaygroundExecute(true);
  EXPECT_TRUE(window.asked.empty());
  EXPECT_FALSE(c->TestStateBit(StateBit::PuzzleLoaded));
  EXPECT_EQ(g.SelIndex, -1);

  Load();
  Play(2);
  window.answers = {dlg::kResultNo};
  cmd->Action_Files_EmptyPlaygroundExecute(true);
  EXPECT_EQ(window.asked, std::vector<TextId>{TextId::ConfirmAbortGame});
  EXPECT_TRUE(c->TestStateBit(StateBit::PuzzleLoaded));
  window.answers = {dlg::kResultYes};
  cmd->Action_Files_EmptyPlaygroundExecute(true);
  EXPECT_FALSE(c->TestStateBit(StateBit::PuzzleLoaded));
  for (int i = 0; i < kCellCount; ++i) EXPECT_EQ(Cell(i), 0);
}

TEST_F(PlayCommandsTest, MenuButtonsRunTheirHandlersInButtonOrder) {
  host.sample = {kEasyPuzzle, "1.1.1"};
  for (int b = 0; b < 9; ++b) cmd->MenuButtonExecute(b);
  cmd->MenuButtonExecute(9);
  cmd->MenuButtonExecute(-1);
  ASSERT_EQ(host.popups.size(), 3u);
  EXPECT_EQ(host.popups[0].first, PopupMenuId::Files);
  EXPECT_EQ(host.popups[0].second, host.elementRects[36]);
  EXPECT_EQ(host.popups[1].first, PopupMenuId::ClearMem);
  EXPECT_EQ(host.popups[1].second, host.elementRects[42]);
  EXPECT_EQ(host.popups[2].first, PopupMenuId::Help);
  EXPECT_EQ(host.popups[2].second, host.elementRects[44]);
  EXPECT_EQ(host.samplesShown, 1);
  EXPECT_EQ(host.optionsShown, 1);
  // Button 1 started a puzzle, 2 solved it, 3 and 4 undid and redid a step, 5 went back to
  // the start.
  EXPECT_TRUE(c->TestStateBit(StateBit::HelpUsed));
  EXPECT_GT(c->UndoList().Count(), 2);
  EXPECT_EQ(c->UndoList().Position(), 0);
  EXPECT_EQ(c->BoardToString(), kEasyPuzzle);
}

TEST_F(PlayCommandsTest, HelpItemsOpenTheirPages) {
  cmd->PopupMenu_Help_HelpClick();
  cmd->PopupMenu_Help_AboutClick();
  cmd->PopupMenu_Help_AboutSkinClick();
  EXPECT_EQ(host.helpPages, (std::vector<std::string>{"TabSheet_Instruction", "TabSheet_About",
                                                      "TabSheet_AboutSkin"}));
}

// Closing the window stores the game: during a shown run the board as it stands, during the
// hidden solve of the clock's first start the player's board, never the solver's copy.
TEST_F(PlayCommandsTest, ClosingDuringARunStoresTheBoardAsItStands) {
  Load();
  std::array<CellMask, kCellCount> atClose{};
  AtDispatch(3, [&] {
    engine->RequestStop();
    c->SaveLastGame();
    atClose = g.Board.Cells;
  });
  cmd->Action_StartExecute();
  const TGameRecord rec = StoredLastGame();
  EXPECT_EQ(rec.Board.Cells, atClose);
  EXPECT_EQ(rec.Board.Cells, g.Board.Cells);  // the stop left the board as it was then
  EXPECT_NE(c->BoardToString(), kEasySolution);
}

// Input is held back only while the solution is computed: during the shown run it flows, so
// the Start button can stop the run.
TEST_F(PlayCommandsTest, ARunHoldsInputBackOnlyForItsHiddenSolve) {
  Load();
  int hidden = 0, shown = 0;
  platform.onDispatch = [&] {
    ++(c->BoardLocked() ? hidden : shown);
    EXPECT_EQ(platform.inputHeldBack, c->BoardLocked());
  };
  cmd->Action_StartExecute();
  EXPECT_GT(hidden, 0);
  EXPECT_GT(shown, 0);
  EXPECT_FALSE(platform.inputHeldBack);
}

TEST_F(PlayCommandsTest, ClosingDuringTheHiddenSolveStoresThePlayersGame) {
  Load();
  c->SelectCell(2);
  int saves = 0;
  platform.onDispatch = [&] {
    if (!c->BoardLocked() || saves > 0) return;
    ++saves;
    c->SaveLastGame();
  };
  // The first change starts the clock, whose first start solves the board on a hidden copy.
  c->Edits().SetDigitInSelectedCell(4);
  ASSERT_EQ(saves, 1);
  const TGameRecord rec = StoredLastGame();
  for (int i = 0; i < kCellCount; ++i)
    EXPECT_EQ(rec.Board.Cells[i], kEasyPuzzle[i] == '0' ? 0 : M({kEasyPuzzle[i] - '0'}))
        << "cell " << i;
  EXPECT_EQ(rec.Board.Given, g.Board.Given);
  EXPECT_EQ(Cell(2), M({4}));
  EXPECT_EQ(c->SolutionBoard().Cells[0], M({5}));
}

}  // namespace
}  // namespace nb::testing
