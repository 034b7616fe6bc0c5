// The layout tables of a skin (keys, rectangles, LCD layout, colours, indicators, window outline)
// and their byte form in the skin resources.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace skingen {

constexpr int kElementCount = 129;
constexpr int kFieldCount = 81;
constexpr int kFirstField = 45;
constexpr int kFirstSavePoint = 27;
constexpr int kFirstMenuButton = 36;
constexpr int kCloseButton = 126;
constexpr int kMinimiseButton = 127;
constexpr int kMoveBar = 128;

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

// LCD glyph numbers.
constexpr int kGlyphMinus = 10;
constexpr int kGlyphColon = 11;
constexpr int kGlyphComma = 12;
constexpr int kGlyphBlank = 13;

// Indicator entries.
constexpr int kColumnPicture = 27;
constexpr int kRowPicture = 28;
constexpr int kBlockPicture = 29;

struct SkinTables {
  std::array<uint16_t, kElementCount> keys{};
  std::array<SmallRect, kElementCount> elements{};
  std::array<SmallRect, kFieldCount> fieldText{};
  std::array<SmallRect, 12> lcdPositions{};
  std::array<SmallRect, 14> lcdGlyphs{};
  // 0x00BBGGRR: 0 display background, 1 candidates, 2 givens, 3 entered digit, 4 selection.
  std::array<uint32_t, 5> colors{};
  std::array<SmallRect, 30> indicators{};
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

// Resource bytes, little-endian, field by field.
std::vector<uint8_t> ColorKeysData(const SkinTables& t);       // RCDATA 100, 258 bytes
std::vector<uint8_t> ElementRectsData(const SkinTables& t);    // RCDATA 101, 1032 bytes
std::vector<uint8_t> FieldTextRectsData(const SkinTables& t);  // RCDATA 102, 648 bytes
std::vector<uint8_t> LcdLayoutData(const SkinTables& t);       // RCDATA 103, 228 bytes
std::vector<uint8_t> IndicatorsData(const SkinTables& t);      // RCDATA 104, 240 bytes
// RCDATA 105 / 106: points as int16 pairs, each polygon closed by the word 0xFFFF.
std::vector<uint8_t> PolygonListData(const std::vector<Polygon>& polygons);

}  // namespace skingen
