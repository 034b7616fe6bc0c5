// The complete columns, rows and blocks of a board: what the completion indicators show, and
// where a marked field's single digit counts as settled.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace nb {

struct CompleteUnits {
  // Bit k for unit k of each kind.
  uint16_t Cols = 0;
  uint16_t Rows = 0;
  uint16_t Blocks = 0;
  friend bool operator==(const CompleteUnits&, const CompleteUnits&) = default;

  // Whether field F (0..80) lies in a complete column, row or block.
  bool Holds(int f) const {
    const int col = f % 9, row = f / 9, block = (row / 3) * 3 + col / 3;
    return (Cols >> col & 1) || (Rows >> row & 1) || (Blocks >> block & 1);
  }
};

// A unit is complete when all nine of its places hold one digit each and together they hold
// the digits 1 to 9. Units in table order: columns, rows, blocks.
inline CompleteUnits CompleteUnitsOf(const TUnitInfo& info) {
  constexpr uint16_t kAllPlaces = 0x01FF, kAllDigits = 0x03FE;
  CompleteUnits u;
  uint16_t* sets[3] = {&u.Cols, &u.Rows, &u.Blocks};
  for (int kind = 0; kind < 3; ++kind) {
    for (int k = 0; k < 9; ++k) {
      const UnitEntry& e = info[static_cast<size_t>(kind * 9 + k)];
      if (e.Positions == kAllPlaces && e.Digits == kAllDigits)
        *sets[kind] = static_cast<uint16_t>(*sets[kind] | (1u << k));
    }
  }
  return u;
}

}  // namespace nb
