// The own-puzzle editor's logic: the puzzle text, the cursor, the keys, the conflict test, the
// duplicate and solvability checks behind the LEDs, and the automatic mode's generation and
// reduction. The dialog around it only shows what this says.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/puzzle_index.h"
#include "engine/types.h"

namespace nb {

// The samples list the puzzle is compared with. Without an index the editor indexes Samples
// itself when it opens, so that the duplicate search per keystroke stays a hash lookup.
struct UserDefList {
  const std::vector<std::string>* Samples = nullptr;
  const PuzzleIndex* Index = nullptr;
  int32_t CurrentItem = -1;  // the list's current item when the editor opens; -1 none
  // Makes Item the list's current item (-1: none): a duplicate is shown, or the edited entry
  // put back. Unset: the list is not moved.
  std::function<void(int32_t)> SetCurrentItem;
  // The dialog closes: the list takes the input focus.
  std::function<void()> Focus;
};

// What the editor asks of the dialog around it.
class UserDefHost {
 public:
  virtual ~UserDefHost() = default;
  virtual void Beep() = 0;
  // Makes Item the samples list's current item (-1: none).
  virtual void SetListItem(int32_t item) = 0;
  // The board, the cursor or the indicators changed: repaint and show them.
  virtual void Changed() = 0;
};

// What the LEDs, the status bar and the buttons show.
struct UserDefIndicators {
  int32_t Givens = 0;
  bool New = false;     // 1..80 givens and no variant of a list entry
  bool Unique = false;  // the logic solver solves it
  int32_t Steps = 0;    // that solve's step count
  bool SwapEnabled = false;
  bool OkEnabled = false;
  int RedImage = 1;  // image list: 0 red dark, 1 red lit, 2 green dark, 3 green lit
  int GreenImage = 2;
};

inline constexpr int kNoCursor = -1;
inline const std::string kEmptyPuzzle(kCellCount, '0');

class UserDefEditor {
 public:
  // Edit with a current item opens that entry; Edit without one starts a new puzzle.
  UserDefEditor(Engine& engine, const UserDefList& list, bool edit, UserDefHost& host);

  const UserDefList& List() const { return list_; }

  // ---- State ----
  const std::string& Board() const { return board_; }
  void SetBoard(const std::string& board);
  int32_t CursorX() const { return cursorX_; }
  int32_t CursorY() const { return cursorY_; }
  bool EditMode() const { return editMode_; }
  int32_t EditIndex() const { return editIndex_; }
  bool AutoCreate() const { return autoCreate_; }
  void SetAutoCreateFlag(bool on) { autoCreate_ = on; }
  const TBoardRecord& Solution() const { return solution_; }
  bool SolutionKnown() const { return solutionKnown_; }
  const UserDefIndicators& Indicators() const { return indicators_; }

  // ---- Cursor ----
  void SetCursorCell(int32_t x, int32_t y);
  void MoveCursorCell(int32_t dx, int32_t dy);
  int32_t CursorIndex() const;

  // ---- Manual entry ----
  // A key-down with virtual key Vk while the grid has the focus; True when it was consumed.
  bool KeyDown(int32_t vk);
  void TypeDigit(char ch);
  bool CanPlaceDigit(char ch) const;
  // The cursor cell between empty and the solution's digit; the cursor stays.
  void ToggleSolutionDigit();
  void Clear();

  // ---- Checks ----
  UserDefIndicators UpdateIndicators();
  bool IsNewPuzzle(int32_t& givens);
  bool CheckUniqueSolution(int32_t& steps);
  // Whether the logic solver solves the current board (the check before OK).
  bool Solvable();

  // ---- Automatic mode ----
  // A new grid into Solution; a failed generation leaves Solution and SolutionKnown alone.
  bool GenerateGrid();
  // The reducer over Solution; CellOrder gets its order, the result is the best count.
  int32_t ReduceGivens(bool noTimeLimit, ReducerProgress* label);
  // The slider at P: CellOrder[0..P-1] given from the solution, the rest empty; no cursor.
  void ShowGivens(int32_t p);

 private:
  char& Cell(int32_t x, int32_t y) { return board_[static_cast<size_t>(y * 9 + x)]; }
  char Cell(int32_t x, int32_t y) const { return board_[static_cast<size_t>(y * 9 + x)]; }
  char SolutionChar(int32_t index) const;

  Engine& engine_;
  UserDefList list_;
  PuzzleIndex ownIndex_;
  UserDefHost& host_;
  std::string board_ = kEmptyPuzzle;
  int32_t cursorX_ = 0;
  int32_t cursorY_ = 0;
  bool editMode_ = false;
  bool autoCreate_ = false;
  TBoardRecord solution_{};
  bool solutionKnown_ = false;
  int32_t editIndex_ = -1;
  std::array<uint8_t, kCellCount> cellOrder_{};
  UserDefIndicators indicators_;
};

}  // namespace nb
