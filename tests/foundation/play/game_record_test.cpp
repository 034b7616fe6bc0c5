// The game record: writing it, restoring it, and the last game between runs.
#include <gtest/gtest.h>

#include "foundation/play/text_id_error.h"
#include "play_fixture.h"

namespace nb::testing {
namespace {

class GameRecordTest : public PlayFixture {
 protected:
  // A started easy game with three moves, 42.7 s into its clock.
  TGameRecord StartedGame() {
    Load();
    platform.now = 1000;
    for (int i = 0, n = 0; n < 3; ++i)
      if (kEasyPuzzle[i] == '0') {
        Play(i);
        ++n;
      }
    c->SelectCell(40);
    platform.now = 1000 + 42700;
    c->Clock().BlinkTimerTimer();
    TGameRecord rec;
    c->MakeGameRecord(rec);
    return rec;
  }
  void StoreLastGame(const std::vector<uint8_t>& bytes) {
    store->WriteBinary(kSettingsKey, "SaveLastGame", bytes);
  }
};

TEST_F(GameRecordTest, MakeGameRecordTakesTheGame) {
  const TGameRecord rec = StartedGame();
  EXPECT_EQ(rec.Version, 2);
  EXPECT_EQ(rec.Board, g.Board);
  EXPECT_EQ(rec.SelIndex, 40);
  EXPECT_EQ(rec.StepCount, 3);
  EXPECT_EQ(rec.ElapsedMs, 42000u);  // whole seconds
  EXPECT_EQ(rec.StateWord, c->StateWord());

  c->SetStateBit(StateBit::NoValidTime, true);
  TGameRecord none;
  c->MakeGameRecord(none);
  EXPECT_EQ(none.ElapsedMs, 0xFFFFFFFFu - 295u);
}

TEST_F(GameRecordTest, RunningGameContinues) {
  const TGameRecord rec = StartedGame();
  c->ResetGame();
  platform.now = 500000;
  c->RestoreGameRecord(rec, true);
  EXPECT_EQ(g.Board, rec.Board);
  EXPECT_EQ(g.SelIndex, 40);
  EXPECT_EQ(c->GetStepCount(), 3);
  EXPECT_TRUE(c->Clock().ClockRunning());
  EXPECT_TRUE(window.timerEnabled);
  EXPECT_EQ(c->Clock().ElapsedMs(), 42000u);
  EXPECT_EQ(c->Clock().StartTick(), 500000u - 42000u);
  EXPECT_TRUE(c->TestStateBit(StateBit::PuzzleLoaded));
  EXPECT_FALSE(c->TestStateBit(StateBit::NotStarted));
  EXPECT_FALSE(c->TestStateBit(StateBit::NoValidTime));
  EXPECT_TRUE(g.ShowSteps);
  EXPECT_TRUE(c->UndoList().PuzzleActive());
  // Two entries: the givens alone with field 0, then the restored position.
  ASSERT_EQ(c->UndoList().Count(), 2);
  EXPECT_EQ(c->UndoList().Item(0).StepCount, 0);
  EXPECT_EQ(c->UndoList().Item(0).SelIndex, 0);
  EXPECT_EQ(c->UndoList().Item(0).Cells[OpenField()], 0);
  EXPECT_EQ(c->UndoList().Item(1).Cells, rec.Board.Cells);
  EXPECT_EQ(c->UndoList().Position(), 1);
  platform.now += 3000;
  c->Clock().BlinkTimerTimer();
  EXPECT_EQ(c->Clock().ElapsedMs(), 45000u);
}

struct BitCase {
  const char* what;
  uint16_t word;
  int32_t steps;
  bool running, noTime, help, notStarted;
};

TEST_F(GameRecordTest, StateBitRules) {
  const BitCase cases[] = {
      {"running, not solved", 0x0085, 3, true, false, false, false},
      {"stopped, not solved", 0x0081, 3, false, false, false, false},
      {"stored solved", 0x0185, 3, false, true, false, false},
      {"no valid time", 0x0285, 3, true, true, false, false},
      {"helped", 0x0485, 3, true, false, true, false},
      {"loaded, not started", 0x0083, 3, false, false, false, true},
      {"no steps: time and rating marks dropped", 0x0785, 0, false, false, false, true},
  };
  for (const BitCase& k : cases) {
    SCOPED_TRACE(k.what);
    TGameRecord rec = StartedGame();
    rec.StateWord = k.word;
    rec.StepCount = k.steps;
    if (k.steps == 0) rec.Board.Cells = g.Board.Cells;
    platform.now = 900000;
    c->RestoreGameRecord(rec, true);
    EXPECT_EQ(c->Clock().ClockRunning(), k.running);
    EXPECT_EQ(c->TestStateBit(StateBit::NoValidTime), k.noTime);
    EXPECT_EQ(c->TestStateBit(StateBit::HelpUsed), k.help);
    EXPECT_EQ(c->TestStateBit(StateBit::NotStarted), k.notStarted);
    EXPECT_TRUE(c->TestStateBit(StateBit::PuzzleLoaded));
    if (k.noTime) {
      EXPECT_EQ(c->Clock().GetElapsed(), kNoValidTime);
    } else if (k.steps == 0) {
      EXPECT_EQ(c->Clock().ElapsedMs(), 0u);
      EXPECT_EQ(c->UndoList().Count(), 1);
    } else {
      EXPECT_EQ(c->Clock().ElapsedMs(), 42000u);
    }
  }
}

TEST_F(GameRecordTest, PuzzleLoadedBitComesFromTheRecord) {
  TGameRecord rec = StartedGame();
  rec.StateWord = 0x0005;
  c->RestoreGameRecord(rec, true);
  EXPECT_FALSE(c->TestStateBit(StateBit::PuzzleLoaded));
}

TEST_F(GameRecordTest, OtherVersionChangesNothing) {
  TGameRecord rec = StartedGame();
  const TBoardRecord board = g.Board;
  const uint16_t word = c->StateWord();
  rec.Version = 1;
  try {
    c->RestoreGameRecord(rec, true);
    FAIL() << "no error";
  } catch (const TextIdError& e) {
    EXPECT_EQ(e.Id(), TextId::OldRecordVersion);
  }
  EXPECT_EQ(g.Board, board);
  EXPECT_EQ(c->StateWord(), word);
}

TEST_F(GameRecordTest, RecordWithoutGivensTakesOnlyNameAndBits) {
  TGameRecord rec;
  rec.Board.SetName("5.1.1");
  rec.Board.Cells[3] = 0x0008;  // not a given: not copied
  rec.StepCount = 4;
  rec.StateWord = 0x0485;
  g.ShowSteps = false;
  c->RestoreGameRecord(rec, true);
  EXPECT_EQ(g.Board.Cells[3], 0);
  EXPECT_EQ(c->GetBoardName(), "5.1.1");
  EXPECT_EQ(c->UndoList().Count(), 0);
  EXPECT_TRUE(c->TestStateBit(StateBit::PuzzleLoaded));
  EXPECT_TRUE(c->TestStateBit(StateBit::HelpUsed));
  EXPECT_FALSE(g.ShowSteps);  // nothing was set up to show
}

TEST_F(GameRecordTest, WithoutRecordingNoEntriesAreMade) {
  const TGameRecord rec = StartedGame();
  c->ResetGame();
  c->RestoreGameRecord(rec, false);
  EXPECT_EQ(c->UndoList().Count(), 0);
  EXPECT_FALSE(c->UndoList().PuzzleActive());
  EXPECT_EQ(g.Board, rec.Board);
}

struct ClockRestoreCase {
  const char* what;
  uint16_t word;
  bool runs;   // the display timer runs on from the stored time
  bool rated;  // the end of game that solving it brings rates it, with its time
};

// With or without recording the steps (a whole game's history follows from its file), a game
// whose clock ran goes on as it was: its time counts on, warnings check against its own
// solution, and solving it ends the game once.
TEST_F(GameRecordTest, ARestoredClockRunsOnFromItsTime) {
  const ClockRestoreCase cases[] = {
      {"running", 0x0085, true, true},
      {"running, help used", 0x0485, true, false},
      {"running without a valid time", 0x0285, true, false},
      {"stopped", 0x0081, false, false},
      {"stored solved", 0x0185, false, false},
  };
  const TGameRecord started = StartedGame();
  for (bool recordSteps : {true, false}) {
    for (const ClockRestoreCase& k : cases) {
      SCOPED_TRACE(std::string(k.what) + (recordSteps ? ", recorded" : ", history from file"));
      TGameRecord rec = started;
      rec.StateWord = k.word;
      c->LoadPuzzleString(kOtherPuzzle);  // another puzzle's solution is the hidden one
      Play(OpenField(kOtherPuzzle), kOtherSolution);
      c->ResetGame();
      endOfGame = 0;
      window.timerEnabled = false;
      platform.now = 900000;
      c->RestoreGameRecord(rec, recordSteps);
      c->UndoList().SetPuzzleActive(true);
      endOfGame = 0;  // a clock the restore stopped again has ended nothing to rate

      EXPECT_EQ(c->Clock().ClockRunning(), k.runs);
      EXPECT_EQ(window.timerEnabled, k.runs);
      EXPECT_FALSE(c->TestStateBit(StateBit::NotStarted));
      if (k.runs) {
        for (int i = 0; i < 81; ++i)
          ASSERT_EQ(DigitChar(c->SolutionBoard().Cells[i]), kEasySolution[i]) << i;
      }
      const bool timed = (k.word & StateMask(StateBit::NoValidTime)) == 0 && k.runs;
      platform.now += 5000;
      if (window.timerEnabled) c->Clock().BlinkTimerTimer();
      if (timed) {
        EXPECT_EQ(c->Clock().ElapsedMs(), 47000u);
        EXPECT_EQ(canvas.Lcd().substr(5, 2), "47");  // the seconds
      }

      SolveAllButLast();
      Play(LastOpenField());
      EXPECT_FALSE(c->Clock().ClockRunning());
      EXPECT_EQ(endOfGame, k.runs ? 1 : 0);
      if (k.runs) {
        EXPECT_EQ(state::Rated(c->StateWord()), k.rated);
      }
      if (k.rated) {
        EXPECT_EQ(c->Clock().GetElapsed(), 47000u);
      }
      // A start after that stop takes no second time and ends nothing again.
      c->Clock().SetClockRunning(true);
      c->Clock().SetClockRunning(false);
      EXPECT_EQ(endOfGame, k.runs ? 1 : 0);
    }
  }
}

TEST_F(GameRecordTest, SelectionOutOfRangeIsNoSelection) {
  TGameRecord rec = StartedGame();
  rec.SelIndex = 81;
  c->RestoreGameRecord(rec, true);
  EXPECT_EQ(g.SelIndex, -1);
  EXPECT_EQ(c->UndoList().Item(1).SelIndex, -1);
  rec.SelIndex = -7;
  c->RestoreGameRecord(rec, true);
  EXPECT_EQ(g.SelIndex, -1);
}

TEST_F(GameRecordTest, RestoredPuzzleGetsItsOwnSolution) {
  StartedGame();  // the easy game's solution is current
  c->LoadPuzzleString(kOtherPuzzle);
  TGameRecord other;
  c->MakeGameRecord(other);
  Load();
  options.WarningLevel = warning::kAgainstSolution;
  c->RestoreGameRecord(other, true);
  ASSERT_FALSE(c->Clock().ClockRunning());
  for (int i = 0; i < 81; ++i) ASSERT_EQ(DigitChar(c->SolutionBoard().Cells[i]), kOtherSolution[i]);
}

TEST_F(GameRecordTest, DigitMaskAddAndValidateGivens) {
  uint16_t acc = 0x0006;
  EXPECT_TRUE(PlayController::DigitMaskAdd(acc, 0));
  EXPECT_EQ(acc, 0x0006);
  EXPECT_TRUE(PlayController::DigitMaskAdd(acc, 0x0010));
  EXPECT_EQ(acc, 0x0016);
  EXPECT_FALSE(PlayController::DigitMaskAdd(acc, 0x0004));
  EXPECT_EQ(acc, 0x0016);

  Load();
  EXPECT_TRUE(PlayController::ValidateGivens(g.Board));
  TBoardRecord b = g.Board;
  b.Cells[2] = 0x0020;  // a second 5 in row 0, but not a given: not checked
  EXPECT_TRUE(PlayController::ValidateGivens(b));
  b.Given.Set(2);
  EXPECT_FALSE(PlayController::ValidateGivens(b));
  b = g.Board;
  b.Cells[10] = 0x0100;  // an 8 whose row and column are free of 8, but not its block
  b.Given.Set(10);
  EXPECT_FALSE(PlayController::ValidateGivens(b));
  EXPECT_TRUE(PlayController::ValidateGivens(TBoardRecord{}));
}

TEST_F(GameRecordTest, LastGameSizes) {
  const TGameRecord rec = StartedGame();
  const GameRecordBytes bytes = EncodeGameRecord(rec);
  std::vector<uint8_t> whole(bytes.begin(), bytes.end());

  // 219 bytes: not a game.
  StoreLastGame(std::vector<uint8_t>(whole.begin(), whole.end() - 1));
  MakeController();
  c->RestoreLastGame();
  EXPECT_EQ(g.Board, TBoardRecord{});
  EXPECT_FALSE(c->TestStateBit(StateBit::PuzzleLoaded));

  // 221 bytes: a read error of the store, passed on.
  std::vector<uint8_t> longer = whole;
  longer.push_back(0);
  StoreLastGame(longer);
  MakeController();
  EXPECT_THROW(c->RestoreLastGame(), RegistryError);
  EXPECT_EQ(g.Board, TBoardRecord{});

  // 220 bytes: the game comes back.
  StoreLastGame(whole);
  MakeController();
  c->RestoreLastGame();
  EXPECT_EQ(g.Board, rec.Board);
  EXPECT_EQ(c->GetStepCount(), 3);
}

TEST_F(GameRecordTest, LastGameWithRepeatedGivensIsNotRestored) {
  TGameRecord rec = StartedGame();
  rec.Board.Cells[2] = 0x0020;
  rec.Board.Given.Set(2);
  const GameRecordBytes bytes = EncodeGameRecord(rec);
  StoreLastGame(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  MakeController();
  c->RestoreLastGame();
  EXPECT_EQ(g.Board, TBoardRecord{});
  // The same record from elsewhere (a game file) is restored.
  c->RestoreGameRecord(rec, true);
  EXPECT_TRUE(g.Board.Given.Test(2));
}

TEST_F(GameRecordTest, SaveLastGameWritesTheRecord) {
  const TGameRecord rec = StartedGame();
  c->SaveLastGame();
  const auto stored = store->ReadBinary(kSettingsKey, "SaveLastGame");
  ASSERT_TRUE(stored.has_value());
  const GameRecordBytes want = EncodeGameRecord(rec);
  EXPECT_EQ(*stored, std::vector<uint8_t>(want.begin(), want.end()));

  // After all settings were deleted nothing is written.
  store->DeleteKey(kSettingsKey);
  registry->SetWriteProtected(true);
  c->SaveLastGame();
  EXPECT_FALSE(store->KeyExists(kSettingsKey));
}

TEST_F(GameRecordTest, AStartThatFailedBeforeTheLastGameKeepsIt) {
  const GameRecordBytes bytes = EncodeGameRecord(StartedGame());
  const std::vector<uint8_t> stored(bytes.begin(), bytes.end());
  StoreLastGame(stored);
  store->WriteString(kSettingsKey, "Memory", "wrong type");
  EXPECT_THROW(MakeController(), RegistryError);  // the creation stops at the save points
  c->SaveLastGame();
  EXPECT_EQ(store->ReadBinary(kSettingsKey, "SaveLastGame"), stored);
  // A game played since replaces it.
  Load(kOtherPuzzle);
  c->SaveLastGame();
  TGameRecord now;
  c->MakeGameRecord(now);
  const GameRecordBytes want = EncodeGameRecord(now);
  EXPECT_EQ(store->ReadBinary(kSettingsKey, "SaveLastGame"),
            std::vector<uint8_t>(want.begin(), want.end()));
}

TEST_F(GameRecordTest, ALastGameThatCannotBeReadIsKept) {
  std::vector<uint8_t> longer(kGameRecordSize + 1, 0);
  StoreLastGame(longer);
  MakeController();
  EXPECT_THROW(c->RestoreLastGame(), RegistryError);
  c->SaveLastGame();
  EXPECT_EQ(store->ReadBinary(kSettingsKey, "SaveLastGame"), longer);
  // Without a stored game there is nothing to keep: the reset game is stored as before.
  store->DeleteValue(kSettingsKey, "SaveLastGame");
  MakeController();
  c->RestoreLastGame();
  c->SaveLastGame();
  EXPECT_EQ(store->ReadBinary(kSettingsKey, "SaveLastGame")->size(), kGameRecordSize);
}

TEST_F(GameRecordTest, FailedSaveIsReported) {
  StartedGame();
  BreakStore();
  EXPECT_THROW(c->SaveLastGame(), RegistryError);
  RepairStore();
}

}  // namespace
}  // namespace nb::testing
