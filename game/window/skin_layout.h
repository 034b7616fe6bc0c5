// The layout tables a skin brings: each element's hit key and rectangle, where the fields'
// digits go, the clock and step display and the completion indicators. The skin loader fills
// them; the painter and the hit test read them.
#pragma once

#include <array>
#include <cstdint>

#include "engine/types.h"
#include "foundation/play/elements.h"
#include "resources/skin_contract.h"

namespace nb {

struct LcdLayoutTable {
  // The clock and step display's cells on the window.
  std::array<TRect, lcd::kPositionCount> Positions{};
  // "0".."9", "-", ":", ",", blank, in the extended bitmap.
  std::array<TRect, lcd::kGlyphCount> Glyphs{};
  // Lowest byte red, then green, then blue.
  std::array<uint32_t, lcd::kColorCount> Colors{};
};

struct SkinLayout {
  // Key of element i: the red component of its pixels in the action mask.
  std::array<uint16_t, kElementCount> SkinColorKeys{};
  // Where element i lies, the same in all three bitmaps.
  std::array<TRect, kElementCount> ElementRects{};
  std::array<TRect, kCellCount> FieldTextRects{};
  LcdLayoutTable LcdLayout;
  // 0..26 the indicator places, relative to IndicatorArea; 27..29 the three indicator
  // pictures in the extended-state bitmap.
  std::array<TRect, indicator::kCount> IndicatorRects{};
  // The bounding box of the 27 indicator places on the window.
  TRect IndicatorArea;
};

}  // namespace nb
