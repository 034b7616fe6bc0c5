// The game record: written from the running game, restored into it, and kept as the last game
// between runs.
#include "engine/board.h"
#include "foundation/play/play_controller.h"
#include "foundation/play/text_id_error.h"
#include "resources/text_ids.h"

namespace nb {

void PlayController::MakeGameRecord(TGameRecord& rec) const {
  rec.Version = GameRecordVersion;
  rec.Board = g_.Board;
  rec.SelIndex = g_.SelIndex;
  rec.StepCount = g_.StepCount;
  rec.ElapsedMs = clock_.GetElapsed() / 1000 * 1000;
  rec.StateWord = word_.StateWord();
}

void PlayController::RestoreGameRecord(const TGameRecord& rec, bool recordSteps) {
  if (rec.Version != GameRecordVersion) throw TextIdError(TextId::OldRecordVersion);
  if (BoardLocked()) return;
  StartHistory history = StartHistory::None;
  if (recordSteps)
    history = rec.StepCount != 0 ? StartHistory::GivensAndPosition : StartHistory::Givens;
  board_.StartFromPosition(rec.Board, rec.StepCount, rec.SelIndex, history);
  SetStateBit(StateBit::PuzzleLoaded, TestBit(rec.StateWord, StateBit::PuzzleLoaded));
  uint32_t elapsed = rec.ElapsedMs;
  if (rec.StepCount == 0) {
    elapsed = 0;
    clock_.SetClockRunning(false);
    SetStateBit(StateBit::HelpUsed, false);
    SetStateBit(StateBit::NoValidTime, false);
  } else {
    // A clock that ran at saving runs on. When the restore has not started it already (a whole
    // game's history comes from its file), its start here is this game's first: the display
    // timer runs and the hidden solution is the loaded puzzle's.
    const bool ran = state::ClockWasRunning(rec.StateWord);
    SetStateBit(StateBit::NotStarted,
                TestBit(rec.StateWord, StateBit::NotStarted) || (ran && !clock_.ClockRunning()));
    clock_.SetClockRunning(ran);
    // A game stored solved or without a valid time gets no rating now.
    SetStateBit(StateBit::NoValidTime, (rec.StateWord & state::kUnratedMask) != 0);
    SetStateBit(StateBit::HelpUsed, TestBit(rec.StateWord, StateBit::HelpUsed));
  }
  if (!TestStateBit(StateBit::NoValidTime)) {
    clock_.ContinueFrom(elapsed);
  }
}

bool PlayController::DigitMaskAdd(uint16_t& acc, uint16_t mask) {
  if (acc & mask) return false;
  acc = static_cast<uint16_t>(acc | mask);
  return true;
}

bool PlayController::ValidateGivens(const TBoardRecord& board) {
  TBoardRecord b = board;
  ClearNonGiven(b);
  for (int k = 0; k < 9; ++k) {
    uint16_t col = 0, row = 0, block = 0;
    for (int j = 0; j < 9; ++j) {
      if (!DigitMaskAdd(col, b.Cells[CellIndex(k, j)])) return false;
      if (!DigitMaskAdd(row, b.Cells[CellIndex(j, k)])) return false;
      if (!DigitMaskAdd(block, b.Cells[CellOfBlockPos(k, j)])) return false;
    }
  }
  return true;
}

void PlayController::RestoreLastGame() {
  GameRecordBytes buf{};
  // Settled only when the stored value held no game or the game was taken: after a read error
  // it stays as it is stored.
  if (!registry_.ReadRegBinary(reg::kSaveLastGame, buf, buf) ||
      !ValidateGivens(DecodeGameRecord(buf).Board)) {
    lastGameSettled_ = true;
    return;
  }
  RestoreGameRecord(DecodeGameRecord(buf), true);
  lastGameSettled_ = true;
}

void PlayController::SaveLastGame() {
  // A start-up that failed before the last game was restored leaves the reset game: that may
  // not replace the stored one. A game played since may.
  if (!lastGameSettled_ && g_.Board == TBoardRecord{}) return;
  TGameRecord rec;
  MakeGameRecord(rec);
  const GameRecordBytes buf = EncodeGameRecord(rec);
  registry_.WriteRegBinary(reg::kSaveLastGame, buf);
}

}  // namespace nb
