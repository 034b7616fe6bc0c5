// The nine save points: stored into empty slots, recalled from occupied ones, cleared by the
// menu, and kept in "Memory" between runs.
#include "game/play/play_controller.h"
#include "resources/text_ids.h"

namespace nb {

namespace {

constexpr int kSavePointElement = 27;

}  // namespace

bool PlayController::IsSavePointEmpty(int n) const {
  if (n < 0 || n >= kSavePointCount) return true;
  return g_.SavePoints[static_cast<size_t>(n)].Board.Given.Empty();
}

int32_t PlayController::FindSavePointOfBoard() const {
  for (int n = 0; n < kSavePointCount; ++n)
    if (g_.SavePoints[static_cast<size_t>(n)].Board == g_.Board) return n;
  return -1;
}

bool PlayController::AnySavePointUsed() const {
  for (int n = 0; n < kSavePointCount; ++n)
    if (!IsSavePointEmpty(n)) return true;
  return false;
}

void PlayController::PaintSavePoint(int n) {
  view_.PaintElement(kSavePointElement + n, !IsSavePointEmpty(n));
}

void PlayController::WriteSavePoints(const std::array<TSavePoint, kSavePointCount>& before) {
  const MemoryBytes bytes = EncodeSavePoints(g_.SavePoints);
  try {
    registry_.WriteRegBinary(reg::kMemory, bytes);
  } catch (...) {
    // Not stored is not done: the slots go back to what the settings still hold.
    g_.SavePoints = before;
    for (int n = 0; n < kSavePointCount; ++n) PaintSavePoint(n);
    SetStateBit(sw::kSavePointUsed, AnySavePointUsed());
    throw;
  }
}

void PlayController::SavePointButton(uint8_t n) {
  if (n >= kSavePointCount) return;
  if (IsSavePointEmpty(n))
    StoreSavePoint(n);
  else
    RecallSavePoint(n);
}

void PlayController::StoreSavePoint(int n) {
  if (n < 0 || n >= kSavePointCount || BoardLocked()) return;
  if (TestStateBit(sw::kNotStarted) || g_.StepCount == 0) {
    status_.StateShowErrorId(TextId::NewPuzzleNotStorable);
    return;
  }
  if (autoMode_) {
    status_.StateShowErrorId(TextId::StoreDuringAutoRun);
    return;
  }
  if (FindSavePointOfBoard() != -1) {
    status_.StateShowErrorId(TextId::StoredAlready);
    return;
  }
  const auto before = g_.SavePoints;
  TSavePoint& slot = g_.SavePoints[static_cast<size_t>(n)];
  slot.Board = g_.Board;
  slot.StepCount = g_.StepCount;
  slot.SelIndex = g_.SelIndex;
  SetStateBit(sw::kSavePointUsed, true);
  view_.PaintElement(kSavePointElement + n, true);
  WriteSavePoints(before);
  g_.SavePointIndex[static_cast<size_t>(n)] = undo_.Position();
}

void PlayController::RecallSavePoint(int n) {
  if (autoMode_) {
    status_.StateShowErrorId(TextId::StopAutoRunFirst);
    return;
  }
  if (n < 0 || n >= kSavePointCount || IsSavePointEmpty(n) || BoardLocked()) return;
  const int32_t link = g_.SavePointIndex[static_cast<size_t>(n)];
  if (link != -1) {
    undo_.GoToStep(link);  // still in this history: a jump, the game goes on
    return;
  }
  if (!TestStateBit(sw::kNoValidTime) && clockRunning_ &&
      dialogs_.MessageDlgId(TextId::RestartWarning, DlgKind::Warning, dlg::kOk | dlg::kCancel) !=
          dlg::kResultOk)
    return;
  const TSavePoint slot = g_.SavePoints[static_cast<size_t>(n)];
  ResetGame();
  g_.PuzzleActive = true;
  g_.Board.Given = slot.Board.Given;
  g_.Board.Marked = slot.Board.Marked;
  SetBoardName(slot.Board.Name());
  for (int i = 0; i < kCellCount; ++i)
    if (g_.Board.Given.Test(i)) g_.Board.Cells[i] = slot.Board.Cells[i];
  ComputeSolution();
  g_.ShowSteps = false;
  SelectCell(0);
  SetStepCount(0);
  AfterCellChange(0, 0);
  g_.ShowSteps = true;
  SetStepCount(slot.StepCount);
  ApplyCells(slot.Board.Cells, slot.SelIndex, true);
  AfterCellChange(0, 0);
  SetStateBit(sw::kPuzzleLoaded, true);
  SetStateBit(sw::kNoValidTime, true);
  SetStateBit(sw::kHelpUsed, false);
  SetElapsed(kNoValidTime);
}

void PlayController::PopupMenu_ClearMemClick(int tag) {
  int first = 0, last = -1;
  if (tag == 0) {
    last = 8;
  } else if (tag >= 1 && tag <= 9) {
    first = last = tag - 1;
  } else if (tag >= 65 && tag <= 73) {
    last = tag - 65;
  } else if (tag >= 129 && tag <= 137) {
    first = tag - 129;
    last = 8;
  }
  const auto before = g_.SavePoints;
  for (int n = first; n <= last; ++n) {
    g_.SavePoints[static_cast<size_t>(n)] = TSavePoint{};
    view_.PaintElement(kSavePointElement + n, false);
  }
  SetStateBit(sw::kSavePointUsed, AnySavePointUsed());
  WriteSavePoints(before);
}

void PlayController::PopupMenu_Memory_SetReset_Click(int tag) {
  if (tag >= 1 && tag <= 9) SavePointButton(static_cast<uint8_t>(tag - 1));
}

void PlayController::LoadSavePoints() {
  g_.SavePoints = {};
  MemoryBytes buf{};
  // A shorter value fills the leading slots; the rest stay empty.
  registry_.ReadRegBinary(reg::kMemory, buf, buf);
  g_.SavePoints = DecodeSavePoints(buf);
  for (int n = 0; n < kSavePointCount; ++n) PaintSavePoint(n);
  SetStateBit(sw::kSavePointUsed, AnySavePointUsed());
}

}  // namespace nb
