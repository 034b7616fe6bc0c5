// Where the boards of the game print and the list print go on a page of W x H device pixels.
#pragma once

#include <cstdint>

#include "engine/types.h"

namespace nb {

// A square board of side Size with its top-left corner at (X, Y).
struct BoardPlacement {
  int32_t Size = 0;
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const BoardPlacement&, const BoardPlacement&) = default;
};

constexpr bool IsLandscape(int32_t w, int32_t h) {
  return w > h;
}

// The game print's first board: one board centred on the page, or with both on one page the
// puzzle centred in the left (landscape) or upper (portrait) half.
BoardPlacement GameBoardPlacement(int32_t w, int32_t h, uint8_t printWhat);
// The solution beside or below the puzzle on the same page.
BoardPlacement SecondBoardOnPage(const BoardPlacement& first, int32_t w, int32_t h);

// Slot Slot (0 .. PerPage - 1) of a list page: the whole page, its halves side by side
// (landscape) or one above the other (portrait), or its quarters in reading order.
TRect ListSlotRect(int32_t w, int32_t h, int32_t perPage, int32_t slot);
// The board centred in a slot, 90 % of the slot's shorter side.
BoardPlacement PlaceInSlot(const TRect& slot);

}  // namespace nb
