// The current puzzle: set up from a puzzle string, and its name and number.
#include <charconv>

#include "engine/board.h"
#include "foundation/play/play_controller.h"

namespace nb {

// A string of the wrong length, or a locked board, is ignored without a message. Otherwise the
// game is reset before any cell is written. Each character '1' to '9' becomes the one-bit mask 1
// << c and marks the cell as given; for example, '5' gives 0x20. Any other character leaves the
// cell empty and not given.
void PlayController::LoadPuzzleString(std::string_view s) {
  if (s.size() != kCellCount || BoardLocked()) return;
  ResetGame();
  for (int i = 0; i < kCellCount; ++i) {
    const int c = static_cast<unsigned char>(s[static_cast<size_t>(i)]) - '0';
    CellMask mask = 0;
    if (c >= 1 && c <= 9) {
      mask = static_cast<CellMask>(1u << c);
      g_.Board.Given.Set(i);
    }
    board_.WriteCell(i, mask, true);
  }
  // The solution is computed only after every cell is written, and before the selection, undo and
  // state bits are updated.
  board_.ComputeSolution();
  SelectCell(0);
  undo_.SetPuzzleActive(true);
  AfterCellChange(0, 0);
  SetStateBit(StateBit::PuzzleLoaded, true);
}

std::string PlayController::BoardToString() const {
  std::string s(kCellCount, '0');
  for (int i = 0; i < kCellCount; ++i) s[static_cast<size_t>(i)] = DigitChar(g_.Board.Cells[i]);
  return s;
}

std::string PlayController::GetSudokuNumberText() const {
  return NumberPartOf(g_.Board.Name());
}

// Reads the digits before the first dot in the name. For example, "123.x" gives 123. No dot, a
// leading dot, or anything other than digits before the dot (such as "12a.x") gives 0.
int32_t PlayController::GetSudokuNumber() const {
  const std::string name = g_.Board.Name();
  const size_t dot = name.find('.');
  if (dot == std::string::npos || dot == 0) return 0;
  int32_t n = 0;
  const char* first = name.data();
  const char* last = first + dot;
  auto [end, ec] = std::from_chars(first, last, n);
  if (ec != std::errc{} || end != last) return 0;
  return n;
}

// A name without a dot forces n to 0, and 0 empties the playground. Otherwise the part before the
// dot is replaced: "12.txt" with n = 7 becomes "7.txt". The same number leaves the name unchanged.
// The board name is set again in every case.
void PlayController::SetSudokuNumber(int32_t n) {
  const std::string name = g_.Board.Name();
  const size_t dot = name.find('.');
  if (dot == std::string::npos) n = 0;
  if (n == 0) {
    Action_Files_EmptyPlaygroundExecute(false);
  } else if (n != GetSudokuNumber()) {
    g_.Board.SetName(std::to_string(n) + name.substr(dot));
  }
  SetBoardName(GetBoardName());
}

}  // namespace nb
