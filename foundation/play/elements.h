// The 129 elements of the skinned main window as the input and the commands see them: what an
// element is, the first element of each group, and the cursor's wrap-around on the grid.
#pragma once

#include <cstdint>

namespace nb {

// What an element is, as the hit test reports it.
enum TElementKind : uint8_t {
  ekNone = 0,
  ekRemoveDigit = 1,
  ekAddDigit = 2,
  ekSetDigit = 3,
  ekSavePoint = 4,
  ekMenuButton = 5,
  ekField = 6,
  ekWindowButton = 7,
};

inline constexpr int kElementCount = 129;

// First element of each group.
namespace element {
inline constexpr int kRemoveDigit = 0;
inline constexpr int kAddDigit = 9;
inline constexpr int kSetDigit = 18;
inline constexpr int kSavePoint = 27;
inline constexpr int kMenuButton = 36;
inline constexpr int kField = 45;
inline constexpr int kClose = 126;
inline constexpr int kMinimize = 127;
inline constexpr int kMoveBar = 128;
}  // namespace element

// The nine menu buttons, elements kMenuButton + 0..8.
inline constexpr int kMenuButtonCount = 9;

namespace MenuButton {
inline constexpr int Files = 0;
inline constexpr int Samples = 1;
inline constexpr int Start = 2;
inline constexpr int Undo = 3;
inline constexpr int Redo = 4;
inline constexpr int Return = 5;
inline constexpr int ClearMem = 6;
inline constexpr int Options = 7;
inline constexpr int Help = 8;
}  // namespace MenuButton

struct GridPos {
  int X = 0;
  int Y = 0;
  friend bool operator==(const GridPos&, const GridPos&) = default;
};

// (X, Y) on the 9 x 9 grid, wrapped into the next or previous row or column: leaving a row to
// the right continues at the start of the next row, leaving the last row at the first, and
// likewise for columns.
inline GridPos WrapGridPos(int x, int y) {
  GridPos p{x, y};
  if (p.X > 8) {
    p.X = 0;
    if (++p.Y > 8) p.Y = 0;
  }
  if (p.X < 0) {
    p.X = 8;
    if (--p.Y < 0) p.Y = 8;
  }
  if (p.Y > 8) {
    p.Y = 0;
    if (++p.X > 8) p.X = 0;
  }
  if (p.Y < 0) {
    p.Y = 8;
    if (--p.X < 0) p.X = 8;
  }
  return p;
}

}  // namespace nb
