// The 129 elements of the skinned main window as the input and the commands see them (their
// numbering is the skin's, in resources/skin_contract.h), and the cursor's wrap-around on the
// grid.
#pragma once

#include "resources/skin_contract.h"

namespace nb {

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
