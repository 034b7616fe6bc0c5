// The nine save points: stored into empty slots, recalled from occupied ones, cleared by the
// menu, and kept in "Memory" between runs.
#include "foundation/play/play_savepoints.h"

#include <exception>

#include "foundation/play/elements.h"
#include "resources/text_ids.h"

namespace nb {

namespace {

// Rethrows the captured exception so it can be inspected. A std::exception is passed to
// AlreadyAnnounced. Any other exception counts as not announced.
bool AnnouncedFailure(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return AlreadyAnnounced(e);
  } catch (...) {
    return false;
  }
}

}  // namespace

PlaySavePoints::PlaySavePoints(GameState& g, NbRegistry& registry, PlayCanvas& canvas,
                               PlayWindow& window, PlayStatus& status, PlayBoard& board,
                               PlayStateWord& word, TUndoList& history, PlayClock& clock)
    : g_(g),
      registry_(registry),
      canvas_(canvas),
      window_(window),
      status_(status),
      board_(board),
      word_(word),
      history_(history),
      clock_(clock) {}

// An index out of range reads as empty. Otherwise a slot is empty exactly when its board has no
// given cells.
bool PlaySavePoints::IsSavePointEmpty(int n) const {
  if (n < 0 || n >= kSavePointCount) return true;
  return slots_[static_cast<size_t>(n)].Board.Given.Empty();
}

// Compares the whole board record, and the lowest matching slot wins.
int32_t PlaySavePoints::FindSavePointOfBoard() const {
  for (int n = 0; n < kSavePointCount; ++n)
    if (slots_[static_cast<size_t>(n)].Board == g_.Board) return n;
  return -1;
}

bool PlaySavePoints::AnySavePointUsed() const {
  for (int n = 0; n < kSavePointCount; ++n)
    if (!IsSavePointEmpty(n)) return true;
  return false;
}

void PlaySavePoints::PaintSavePoint(int n) {
  canvas_.PaintElement(element::kSavePoint + n, !IsSavePointEmpty(n));
}

// Before must be the slot array as it was before the caller changed slots_ and its painting.
void PlaySavePoints::WriteSavePoints(const std::array<TSavePoint, kSavePointCount>& before) {
  const MemoryBytes bytes = EncodeSavePoints(slots_);
  try {
    registry_.WriteRegBinary(reg::kMemory, bytes);
  } catch (...) {
    // A store that saves nothing for the rest of the run has told the player so: the save
    // points serve the running game all the same.
    if (AnnouncedFailure(std::current_exception())) return;
    // Any other failure: not stored is not done, the slots go back to what the settings hold.
    slots_ = before;
    // Every slot is repainted and bit 6 is recomputed from the restored slots. The exception is
    // then rethrown so the caller stops.
    for (int n = 0; n < kSavePointCount; ++n) PaintSavePoint(n);
    word_.SetStateBit(StateBit::SavePointUsed, AnySavePointUsed());
    throw;
  }
}

void PlaySavePoints::SavePointButton(uint8_t n) {
  if (n >= kSavePointCount) return;
  if (IsSavePointEmpty(n))
    StoreSavePoint(n);
  else
    RecallSavePoint(n);
}

// The range and lock checks fail silently. A game that has not started or has no steps, a running
// automatic mode, and a board already held in any slot each show an error, and nothing is stored.
void PlaySavePoints::StoreSavePoint(int n) {
  if (n < 0 || n >= kSavePointCount || board_.BoardLocked()) return;
  if (word_.TestStateBit(StateBit::NotStarted) || g_.StepCount == 0) {
    status_.StateShowErrorId(TextId::NewPuzzleNotStorable);
    return;
  }
  if (word_.AutoMode()) {
    status_.StateShowErrorId(TextId::StoreDuringAutoRun);
    return;
  }
  if (FindSavePointOfBoard() != -1) {
    status_.StateShowErrorId(TextId::StoredAlready);
    return;
  }
  // This copy lets WriteSavePoints roll back the slots if the write fails.
  const auto before = slots_;
  TSavePoint& slot = slots_[static_cast<size_t>(n)];
  slot.Board = g_.Board;
  slot.StepCount = g_.StepCount;
  slot.SelIndex = g_.SelIndex;
  word_.SetStateBit(StateBit::SavePointUsed, true);
  canvas_.PaintElement(element::kSavePoint + n, true);
  WriteSavePoints(before);
  // Runs only after WriteSavePoints returns, so a rolled-back store links no history step. The
  // link lets a later recall jump instead of restarting.
  history_.SetSavePointIndex(n, history_.Position());
}

void PlaySavePoints::RecallSavePoint(int n) {
  // The automatic-mode check comes before the range checks, so even an invalid slot shows this
  // error during a run.
  if (word_.AutoMode()) {
    status_.StateShowErrorId(TextId::StopAutoRunFirst);
    return;
  }
  if (n < 0 || n >= kSavePointCount || IsSavePointEmpty(n) || board_.BoardLocked()) return;
  const int32_t link = history_.SavePointIndex(n);
  if (link != -1) {
    history_.GoToStep(link);  // still in this history: a jump, the game goes on
    return;
  }
  // With a valid time and a running clock, the player must confirm. Any answer other than OK
  // cancels the recall.
  if (!word_.TestStateBit(StateBit::NoValidTime) && clock_.ClockRunning() &&
      window_.MessageDlgId(TextId::RestartWarning, DlgKind::Warning, dlg::kOk | dlg::kCancel) !=
          dlg::kResultOk)
    return;
  const TSavePoint slot = slots_[static_cast<size_t>(n)];
  // A restart from the slot leaves the game loaded but unrated, with help cleared and the clock
  // set to kNoValidTime.
  board_.StartFromPosition(slot.Board, slot.StepCount, slot.SelIndex,
                           StartHistory::GivensAndPosition);
  word_.SetStateBit(StateBit::PuzzleLoaded, true);
  word_.SetStateBit(StateBit::NoValidTime, true);
  word_.SetStateBit(StateBit::HelpUsed, false);
  clock_.SetElapsed(kNoValidTime);
}

// Decodes the tag into the range first..last. For example, UpTo + 2 clears slots 0 to 2, and From
// + 2 clears slot 2 to the last slot. An unknown tag leaves first = 0 and last = -1, so nothing is
// cleared, but Memory is still written.
void PlaySavePoints::PopupMenu_ClearMemClick(int tag) {
  constexpr int lastSlot = kSavePointCount - 1;
  auto inRange = [tag](int firstTag) { return tag >= firstTag && tag <= firstTag + lastSlot; };
  int first = 0, last = -1;
  if (tag == ClearMemTag::All) {
    last = lastSlot;
  } else if (inRange(ClearMemTag::One)) {
    first = last = tag - ClearMemTag::One;
  } else if (inRange(ClearMemTag::UpTo)) {
    last = tag - ClearMemTag::UpTo;
  } else if (inRange(ClearMemTag::From)) {
    first = tag - ClearMemTag::From;
    last = lastSlot;
  }
  const auto before = slots_;
  for (int n = first; n <= last; ++n) {
    slots_[static_cast<size_t>(n)] = TSavePoint{};
    canvas_.PaintElement(element::kSavePoint + n, false);
  }
  // The bit is set before the write, and WriteSavePoints restores it if the write fails.
  word_.SetStateBit(StateBit::SavePointUsed, AnySavePointUsed());
  WriteSavePoints(before);
}

void PlaySavePoints::PopupMenu_Memory_SetReset_Click(int tag) {
  // Menu tags are 1-based: tag 1 is slot 0.
  if (tag >= 1 && tag <= kSavePointCount) SavePointButton(static_cast<uint8_t>(tag - 1));
}

void PlaySavePoints::LoadSavePoints() {
  slots_ = {};
  MemoryBytes buf{};
  // A shorter value fills the leading slots; the rest stay empty.
  registry_.ReadRegBinary(reg::kMemory, buf, buf);
  slots_ = DecodeSavePoints(buf);
  // Each slot is painted from what was read, and bit 6 follows whether any slot is occupied.
  for (int n = 0; n < kSavePointCount; ++n) PaintSavePoint(n);
  word_.SetStateBit(StateBit::SavePointUsed, AnySavePointUsed());
}

}  // namespace nb
