/*
 * Computes board squares on a page in device pixels. Each board is centred in its space at 90 % of
 * that space's shorter side. In the both-on-one-page game print, each board takes the half along
 * the page's longer side and is capped at 40 % of that side.
 */
#include "collection/print/print_layout.h"

#include <algorithm>

#include "collection/mul_div.h"
#include "collection/print/print_options.h"

namespace nb {

namespace {
constexpr int32_t kBoardPercent = 90;
constexpr int32_t kHalfPagePercent = 40;
}  // namespace

BoardPlacement GameBoardPlacement(int32_t w, int32_t h, uint8_t printWhat) {
  BoardPlacement p;
  if (printWhat != kPrintBothOnOnePage) {
    p.Size = MulDiv(std::min(w, h), kBoardPercent, 100);
    p.X = (w - p.Size) / 2;
    p.Y = (h - p.Size) / 2;
  } else if (IsLandscape(w, h)) {
    p.Size = std::min(MulDiv(w, kHalfPagePercent, 100), MulDiv(h, kBoardPercent, 100));
    p.X = (w / 2 - p.Size) / 2;
    p.Y = (h - p.Size) / 2;
  } else {
    // Example, portrait 1000 x 1400, both on one page: Size = min(900, 560) = 560, X = (1000 -
    // 560) / 2 = 220, Y = (700 - 560) / 2 = 70. SecondBoardOnPage then moves it down by 700 to Y =
    // 770.
    p.Size = std::min(MulDiv(w, kBoardPercent, 100), MulDiv(h, kHalfPagePercent, 100));
    p.X = (w - p.Size) / 2;
    p.Y = (h / 2 - p.Size) / 2;
  }
  return p;
}

BoardPlacement SecondBoardOnPage(const BoardPlacement& first, int32_t w, int32_t h) {
  BoardPlacement p = first;
  if (IsLandscape(w, h))
    p.X += w / 2;
  else
    p.Y += h / 2;
  return p;
}

TRect ListSlotRect(int32_t w, int32_t h, int32_t perPage, int32_t slot) {
  if (perPage == 2) {
    if (IsLandscape(w, h)) return {MulDiv(w, slot, 2), 0, MulDiv(w, slot + 1, 2), h};
    return {0, MulDiv(h, slot, 2), w, MulDiv(h, slot + 1, 2)};
  }
  if (perPage == 4) {
    // Example: slot 3 gives c = 1, r = 1, the lower right quarter.
    const int32_t c = slot % 2;
    const int32_t r = slot / 2;
    return {MulDiv(w, c, 2), MulDiv(h, r, 2), MulDiv(w, c + 1, 2), MulDiv(h, r + 1, 2)};
  }
  // Any perPage other than 2 or 4 gets the whole page.
  return {0, 0, w, h};
}

BoardPlacement PlaceInSlot(const TRect& slot) {
  const int32_t sw = slot.Width();
  const int32_t sh = slot.Height();
  BoardPlacement p;
  p.Size = MulDiv(std::min(sw, sh), kBoardPercent, 100);
  p.X = slot.Left + (sw - p.Size) / 2;
  p.Y = slot.Top + (sh - p.Size) / 2;
  return p;
}

}  // namespace nb
