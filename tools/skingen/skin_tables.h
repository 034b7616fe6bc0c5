// The layout tables of a skin (keys, rectangles, LCD layout, colours, indicators, window outline)
// and their byte form in the skin resources.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "resources/skin_contract.h"

namespace skingen {

// The element numbering, the resource numbers and the table sizes are the game's.
using nb::kElementCount;
namespace element = nb::element;
namespace lcd = nb::lcd;
namespace indicator = nb::indicator;
namespace skinres = nb::skinres;

constexpr int kSkinWidth = 1012;
constexpr int kSkinHeight = 695;

// A rectangle as a skin resource stores it: x, y, width, height.
struct SmallRect {
  int16_t x = 0;
  int16_t y = 0;
  int16_t w = 0;
  int16_t h = 0;
  int right() const { return x + w; }
  int bottom() const { return y + h; }
  bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  bool operator==(const SmallRect&) const = default;
};

struct Point16 {
  int16_t x = 0;
  int16_t y = 0;
};
using Polygon = std::vector<Point16>;

struct SkinTables {
  std::array<uint16_t, kElementCount> keys{};
  std::array<SmallRect, kElementCount> elements{};
  std::array<SmallRect, element::kFieldCount> fieldText{};
  std::array<SmallRect, lcd::kPositionCount> lcdPositions{};
  std::array<SmallRect, lcd::kGlyphCount> lcdGlyphs{};
  // 0x00BBGGRR, numbered as lcd::kColor*.
  std::array<uint32_t, lcd::kColorCount> colors{};
  std::array<SmallRect, indicator::kCount> indicators{};
  std::vector<Polygon> addPolygons;
  std::vector<Polygon> subPolygons;
};

constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return uint32_t{r} | (uint32_t{g} << 8) | (uint32_t{b} << 16);
}

// The program's own skin.
SkinTables BuiltInTables();
// The shipped example library: the same element layout with its own keys, text rectangles,
// colours and window outline, so that nothing of the built-in skin can be taken for granted.
SkinTables NightTables();

// The text rectangle the game derives when a skin has none: 6 in from left and top, 50 x 50
// for a 60 x 60 field.
SmallRect DerivedFieldText(const SmallRect& field);

// Resource bytes, little-endian, field by field: RCDATA skinres::kColorKeys and so on, each of
// its skinres::k*Size.
std::vector<uint8_t> ColorKeysData(const SkinTables& t);
std::vector<uint8_t> ElementRectsData(const SkinTables& t);
std::vector<uint8_t> FieldTextRectsData(const SkinTables& t);
std::vector<uint8_t> LcdLayoutData(const SkinTables& t);
std::vector<uint8_t> IndicatorsData(const SkinTables& t);
// RCDATA skinres::kWndMaskAdd and kWndMaskSub: points as int16 pairs, each polygon closed by the
// word 0xFFFF.
std::vector<uint8_t> PolygonListData(const std::vector<Polygon>& polygons);

}  // namespace skingen
