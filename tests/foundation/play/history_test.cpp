// Undo, redo and return on the running game, and a shown solver run through the call-backs.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/play/byte_stream.h"
#include "play_fixture.h"

namespace nb::testing {
namespace {

// The fixture loads the easy puzzle and then plays its first three open fields in order, keeping
// their indices in moves. Every test therefore starts with the clock running and the history at
// position 3, as the first test asserts.
class HistoryTest : public PlayFixture {
 protected:
  void SetUp() override {
    Load();
    for (int i = 0, n = 0; n < 3; ++i)
      if (kEasyPuzzle[i] == '0') {
        moves[n++] = i;
        Play(i);
      }
  }
  int moves[3] = {};
};

TEST_F(HistoryTest, UndoRedoAndReturnMoveThroughThePositions) {
  ASSERT_EQ(c->UndoList().Position(), 3);
  EXPECT_TRUE(window.Enabled(PlayAction::Action_Undo));
  EXPECT_FALSE(window.Enabled(PlayAction::Action_Redo));

  // Undo steps back one entry: the third move's field is empty again, the step count falls to 2,
  // and the selection goes to the field of the second move.
  c->UndoList().Undo();
  EXPECT_EQ(status.LastAction(), TextId::UndoneOneStep);
  EXPECT_EQ(g.Board.Cells[moves[2]], 0);
  EXPECT_NE(g.Board.Cells[moves[1]], 0);
  EXPECT_EQ(c->GetStepCount(), 2);
  EXPECT_EQ(g.SelIndex, moves[1]);
  EXPECT_TRUE(window.Enabled(PlayAction::Action_Redo));
  EXPECT_TRUE(window.Enabled(PlayAction::Action_Return));
  EXPECT_TRUE(c->UndoList().PuzzleActive());

  c->UndoList().Redo();
  EXPECT_EQ(status.LastAction(), TextId::RedoneOneStep);
  EXPECT_NE(g.Board.Cells[moves[2]], 0);
  EXPECT_EQ(c->GetStepCount(), 3);
  EXPECT_FALSE(window.Enabled(PlayAction::Action_Redo));

  // The start tick is kept so the check below can show that returning to the start leaves the
  // clock as it was.
  const uint32_t start = c->Clock().StartTick();
  // The list is cleared so the check sees that ReturnToStart reports exactly one text.
  status.lastActions.clear();
  c->UndoList().ReturnToStart();
  EXPECT_EQ(status.lastActions, std::vector<TextId>{TextId::ReturnedToStart});
  EXPECT_EQ(c->BoardToString(), kEasyPuzzle);
  EXPECT_EQ(c->GetStepCount(), 0);
  EXPECT_EQ(g.SelIndex, 0);
  EXPECT_FALSE(window.Enabled(PlayAction::Action_Undo));
  // Time and rating go on.
  EXPECT_TRUE(c->Clock().ClockRunning());
  EXPECT_EQ(c->Clock().StartTick(), start);
}

TEST_F(HistoryTest, ChangeAfterUndoDropsTheTail) {
  // After two undos the history stands at position 1 of 4 entries. The new move drops the two
  // undone entries and appends one, giving 3 entries at position 2 with nothing to redo.
  c->UndoList().Undo();
  c->UndoList().Undo();
  Play(OpenField(kEasyPuzzle, 40));
  EXPECT_EQ(c->UndoList().Count(), 3);
  EXPECT_EQ(c->UndoList().Position(), 2);
  EXPECT_FALSE(window.Enabled(PlayAction::Action_Redo));
  EXPECT_EQ(c->GetStepCount(), 2);
}

TEST_F(HistoryTest, UndoTextsStayHiddenWhileStepsAreNotShown) {
  // With ShowSteps off, undo still changes the game, as the step count of 2 shows, but it reports
  // no text.
  g.ShowSteps = false;
  status.lastActions.clear();
  c->UndoList().Undo();
  EXPECT_TRUE(status.lastActions.empty());
  EXPECT_EQ(c->GetStepCount(), 2);
}

TEST_F(HistoryTest, EntrySelectionOutOfRangeIsNoSelection) {
  MemoryStream out;
  c->UndoList().SaveToStream(out);
  std::vector<uint8_t> bytes = out.Data();
  // In the saved stream, entry 1's selected field lies at offset 8 + 170 + 4 = 182. Its four bytes
  // are set to 200, 0, 0, 0, a value outside 0..80.
  const size_t sel = 8 + 170 + 4;  // entry 1's selected field
  bytes[sel] = 200;
  bytes[sel + 1] = bytes[sel + 2] = bytes[sel + 3] = 0;
  MemoryStream in(bytes);
  c->UndoList().LoadFromStream(in);
  c->UndoList().SetPuzzleActive(true);
  // Going to the loaded entry takes its position, but the out-of-range selection comes back as -1
  // and is not used.
  c->UndoList().GoToStep(1);
  EXPECT_EQ(c->UndoList().Position(), 1);
  EXPECT_EQ(g.SelIndex, -1);
}

TEST_F(HistoryTest, ShownSolverRunGoesThroughTheBookkeeping) {
  // Auto mode is on, so the solver's changes to g.Board go through the controller's call-backs.
  // The game ends solved exactly once, the clock stops, help is marked used, and the history grows
  // by more than one entry.
  const int32_t entries = c->UndoList().Count();
  c->Word().SetAutoMode(true);
  engine->RunLogicSolver(g.Board);
  c->Word().SetAutoMode(false);
  EXPECT_EQ(c->BoardToString(), kEasySolution);
  EXPECT_TRUE(c->TestStateBit(StateBit::Solved));
  EXPECT_FALSE(c->Clock().ClockRunning());
  EXPECT_EQ(endOfGame, 1);
  EXPECT_GT(c->UndoList().Count(), entries + 1);  // the filling and every technique change
  EXPECT_GT(c->GetStepCount(), 3);
  EXPECT_TRUE(c->TestStateBit(StateBit::HelpUsed));
  EXPECT_TRUE(c->TestStateBit(StateBit::InputLocked));  // the filling locks remove mode
  EXPECT_EQ(c->Word().InputMode(), 2);
  EXPECT_NE(
      std::find(status.lastActions.begin(), status.lastActions.end(), TextId::FillEmptyFields),
      status.lastActions.end());
}

}  // namespace
}  // namespace nb::testing
