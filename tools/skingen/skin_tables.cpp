/*
 * Builds the layout tables for the two built-in skins and turns them into little-endian byte
 * blocks. BuiltInTables and NightTables each assign a key to every element, call FillLayout for
 * the shared positions, set the field text rectangles, the five LCD colours and the outline
 * polygons. The …Data functions then serialise a finished SkinTables, with each rectangle written
 * as four 16-bit values and each polygon ended by a 0xFFFF marker.
 */
#include "skin_tables.h"

#include <cmath>

namespace skingen {
namespace {

// Narrows each value to int16_t without checking; every coordinate used here is below 1100.
SmallRect R(int x, int y, int w, int h) {
  return SmallRect{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(w),
                   static_cast<int16_t>(h)};
}

// The element layout both shipped skins share.
void FillLayout(SkinTables& t) {
  // Elements before the save points form groups of nine, each a 3x3 pad of 40-pixel keys on a
  // 48-pixel pitch, with each group 207 pixels below the last. Example: e = 10 gives g = 1, k = 1,
  // so the rectangle starts at (93, 307).
  for (int e = 0; e < element::kSavePoint; ++e) {
    const int g = e / 9, k = e % 9;
    t.elements[e] = R(45 + 48 * (k % 3), 100 + 207 * g + 48 * (k / 3), 40, 40);
  }
  for (int k = 0; k < 9; ++k) {
    t.elements[element::kSavePoint + k] = R(831 + 48 * (k % 3), 514 + 48 * (k / 3), 40, 40);
    t.elements[element::kMenuButton + k] = R(811 + 61 * (k % 3), 251 + 72 * (k / 3), 54, 65);
  }
  // The 9x9 fields sit on a 60-pixel pitch with 10 extra pixels after every third column and 11
  // after every third row. Example: f = 12 gives r = 1, c = 3, so the rectangle starts at (415,
  // 153).
  for (int f = 0; f < element::kFieldCount; ++f) {
    const int r = f / 9, c = f % 9;
    t.elements[element::kField + f] =
        R(225 + 60 * c + 10 * (c / 3), 93 + 60 * r + 11 * (r / 3), 60, 60);
  }
  t.elements[element::kClose] = R(8, 8, 23, 23);
  t.elements[element::kMinimize] = R(33, 8, 23, 23);
  t.elements[element::kMoveBar] = R(62, 8, 128, 23);

  static constexpr int kLcdX[lcd::kPositionCount] = {823, 838, 841, 856, 871, 874,
                                                     889, 904, 907, 930, 945, 960};
  for (int p = 0; p < lcd::kPositionCount; ++p) {
    // Positions 1, 4 and 7 are 3 pixels wide, matching the width of the colon, comma and blank
    // glyphs; the rest are 15 wide like the digits.
    const bool narrow = p == 1 || p == 4 || p == 7;
    t.lcdPositions[p] = R(kLcdX[p], 211, narrow ? 3 : 15, 25);
  }
  // Digits 0 to 9 sit side by side from x = 820 in the glyph strip, and the minus and the three
  // narrow glyphs follow from x = 970.
  for (int d = 0; d < 10; ++d) t.lcdGlyphs[d] = R(820 + 15 * d, 211, 15, 25);
  t.lcdGlyphs[lcd::kGlyphMinus] = R(970, 211, 15, 25);
  t.lcdGlyphs[lcd::kGlyphColon] = R(985, 211, 3, 25);
  t.lcdGlyphs[lcd::kGlyphComma] = R(988, 211, 3, 25);
  t.lcdGlyphs[lcd::kGlyphBlank] = R(991, 211, 3, 25);

  for (int k = 0; k < 9; ++k) {
    // Each line fills one of three runs of nine: vertical 6x116 strips, horizontal 116x6 strips
    // and 32x32 squares. Within a run, k % 3 steps 8 pixels and k / 3 steps 36. Example: k = 4
    // puts the vertical strip at x = 896.
    t.indicators[k] = R(852 + 8 * (k % 3) + 36 * (k / 3), 65, 6, 116);
    t.indicators[9 + k] = R(841, 76 + 8 * (k % 3) + 36 * (k / 3), 116, 6);
    t.indicators[18 + k] = R(847 + 36 * (k % 3), 71 + 36 * (k / 3), 32, 32);
  }
  t.indicators[indicator::kColumnPicture] = R(833, 65, 6, 116);
  t.indicators[indicator::kRowPicture] = R(841, 57, 116, 6);
  t.indicators[indicator::kBlockPicture] = R(847, 71, 32, 32);
}

Polygon Points(std::initializer_list<std::pair<int, int>> pts) {
  Polygon p;
  for (auto [x, y] : pts) p.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
  return p;
}

// A quarter circle from angle a0 to a1 (degrees, y down) around (cx, cy), end points included.
void AppendArc(Polygon& p, double cx, double cy, double r, double a0, double a1, int steps) {
  // Writes steps + 1 points, so consecutive arcs that meet at a corner share no duplicate point.
  for (int i = 0; i <= steps; ++i) {
    const double a = (a0 + (a1 - a0) * i / steps) * M_PI / 180.0;
    p.push_back({static_cast<int16_t>(std::lround(cx + r * std::cos(a))),
                 static_cast<int16_t>(std::lround(cy + r * std::sin(a)))});
  }
}

void Append(Polygon& p, std::initializer_list<std::pair<int, int>> pts) {
  for (auto [x, y] : pts) p.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
}

// Two tall wings beside a lower centre panel, rounded outer corners.
Polygon NightOutline() {
  constexpr int W = kSkinWidth, H = kSkinHeight, r = 14;
  Polygon p;
  // The outline runs clockwise on screen because y points down: top-left corner, top edge, right
  // side, bottom edge.
  AppendArc(p, r, r, r, 180, 270, 4);
  Append(p, {{192, 0}, {200, 3}, {206, 10}, {212, 34}, {216, 41}, {224, 44}});
  Append(p, {{788, 44}, {796, 41}, {800, 34}, {806, 10}, {812, 3}, {820, 0}});
  AppendArc(p, W - r, r, r, 270, 360, 4);
  AppendArc(p, W - r, H - r, r, 0, 90, 4);
  Append(p, {{820, 695}, {812, 693}, {806, 688}, {800, 682}, {796, 679}, {788, 678}});
  Append(p, {{224, 678}, {216, 679}, {212, 682}, {206, 688}, {200, 693}, {192, 695}});
  AppendArc(p, r, H - r, r, 90, 180, 4);
  return p;
}

// A crescent moon cut through the right wing: the outer circle's arc that lies outside the inner
// circle, then back along the inner circle's arc that lies inside the outer one.
Polygon NightMoonHole() {
  const double ox = 982, oy = 27, R0 = 15;
  const double ix = 989, iy = 21, r1 = 13;
  // Standard two-circle intersection: a is the distance from the outer centre to the common chord,
  // and alpha and beta are the half-angles of that chord seen from each centre. Here d ≈ 9.22, a ≈
  // 7.65, alpha ≈ 59° and beta ≈ 83°. The circles must overlap, or acos gets an argument outside
  // [-1, 1].
  const double d = std::hypot(ix - ox, iy - oy);
  const double a = (R0 * R0 - r1 * r1 + d * d) / (2 * d);  // distance o -> chord
  const double u = std::atan2(iy - oy, ix - ox);
  const double alpha = std::acos(a / R0);
  const double beta = std::acos((d - a) / r1);
  Polygon moon;
  auto add = [&moon](double x, double y) {
    const Point16 q{static_cast<int16_t>(std::lround(x)), static_cast<int16_t>(std::lround(y))};
    // Rounding can map neighbouring steps to the same pixel, so a point equal to the last one is
    // dropped.
    if (moon.empty() || moon.back().x != q.x || moon.back().y != q.y) moon.push_back(q);
  };
  constexpr int kSteps = 24;
  for (int i = 0; i <= kSteps; ++i) {
    // Sweeps the 2π − 2·alpha of the outer circle that lies outside the inner one.
    const double t = u + alpha + (2 * M_PI - 2 * alpha) * i / kSteps;
    add(ox + R0 * std::cos(t), oy + R0 * std::sin(t));
  }
  // The outer arc ends at angle u - alpha, which is the inner circle's angle u + pi + beta.
  for (int i = 1; i < kSteps; ++i) {
    // i runs from 1 to kSteps − 1, which leaves out both ends of the inner arc because they fall
    // on the ends of the outer arc already added.
    const double t = u + M_PI + beta - 2 * beta * i / kSteps;
    add(ix + r1 * std::cos(t), iy + r1 * std::sin(t));
  }
  return moon;
}

}  // namespace

SmallRect DerivedFieldText(const SmallRect& f) {
  // Keeps 6 pixels at the top-left and 4 at the bottom-right, so a 60x60 field gives a 50x50 text
  // box at (+6, +6).
  return R(f.x + 6, f.y + 6, f.w - 10, f.h - 10);
}

SkinTables BuiltInTables() {
  SkinTables t;
  for (int e = 0; e < kElementCount; ++e) {
    // Each kind of element gets its own key range: the element's own index, then from 50, from 100
    // and from 200.
    if (e < element::kMenuButton) {
      t.keys[e] = static_cast<uint16_t>(e);
    } else if (e < element::kField) {
      t.keys[e] = static_cast<uint16_t>(50 + e - 36);
    } else if (e < element::kClose) {
      t.keys[e] = static_cast<uint16_t>(100 + e - element::kField);
    } else {
      t.keys[e] = static_cast<uint16_t>(200 + e - element::kClose);
    }
  }
  FillLayout(t);
  for (int f = 0; f < element::kFieldCount; ++f)
    t.fieldText[f] = DerivedFieldText(t.elements[element::kField + f]);
  t.colors = {Rgb(0xBD, 0xB8, 0x85), Rgb(0, 0, 0xFF), Rgb(0xCC, 0, 0), Rgb(0xFF, 0x90, 0),
              Rgb(0xFF, 0, 0)};
  // One outline for the whole window, with two notches cut into the top edge.
  t.addPolygons.push_back(Points(
      {{8, 0},    {198, 0},  {202, 3},  {205, 11}, {205, 20},   {207, 23},   {213, 26},   {342, 26},
       {347, 24}, {350, 19}, {350, 7},  {352, 3},  {358, 0},    {654, 0},    {658, 3},    {661, 9},
       {661, 20}, {663, 23}, {668, 26}, {798, 26}, {803, 24},   {806, 17},   {806, 7},    {809, 2},
       {813, 0},  {1005, 0}, {1009, 3}, {1012, 9}, {1012, 684}, {1008, 691}, {1001, 695}, {11, 695},
       {4, 692},  {0, 686},  {0, 6},    {3, 2}}));
  return t;
}

SkinTables NightTables() {
  SkinTables t;
  // Keys 1..129 in element order; 255 stays free for "no element".
  for (int e = 0; e < kElementCount; ++e) t.keys[e] = static_cast<uint16_t>(e + 1);
  FillLayout(t);
  // Centred in the field, unlike the derived rule, so a loader that ignores RCDATA 102 shows.
  for (int f = 0; f < element::kFieldCount; ++f) {
    const SmallRect& e = t.elements[element::kField + f];
    // A 5-pixel margin on every side of the 60-pixel field, one pixel less than DerivedFieldText
    // uses at the top-left.
    t.fieldText[f] = R(e.x + 5, e.y + 5, 50, 50);
  }
  t.colors = {Rgb(0x0E, 0x22, 0x28), Rgb(0x8C, 0xB8, 0xFF), Rgb(0xFF, 0xD0, 0x70),
              Rgb(0xF2, 0xF5, 0xFA), Rgb(0xFF, 0x78, 0x40)};
  t.addPolygons.push_back(NightOutline());
  t.subPolygons.push_back(NightMoonHole());
  return t;
}

namespace {

// Low byte first. A negative value wraps through uint16_t, so −1 is written as FF FF.
void Put16(std::vector<uint8_t>& out, int v) {
  const auto u = static_cast<uint16_t>(v);
  out.push_back(static_cast<uint8_t>(u & 0xFF));
  out.push_back(static_cast<uint8_t>(u >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  // Little-endian, so a colour's lowest byte comes first.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

template <size_t N>
void PutRects(std::vector<uint8_t>& out, const std::array<SmallRect, N>& rects) {
  for (const SmallRect& r : rects) {
    Put16(out, r.x);
    Put16(out, r.y);
    Put16(out, r.w);
    Put16(out, r.h);
  }
}

}  // namespace

std::vector<uint8_t> ColorKeysData(const SkinTables& t) {
  std::vector<uint8_t> out;
  // Two bytes per element, in element order.
  for (uint16_t k : t.keys) Put16(out, k);
  return out;
}

std::vector<uint8_t> ElementRectsData(const SkinTables& t) {
  std::vector<uint8_t> out;
  PutRects(out, t.elements);
  return out;
}

std::vector<uint8_t> FieldTextRectsData(const SkinTables& t) {
  std::vector<uint8_t> out;
  PutRects(out, t.fieldText);
  return out;
}

std::vector<uint8_t> LcdLayoutData(const SkinTables& t) {
  std::vector<uint8_t> out;
  // The block holds the LCD positions, then the glyph rectangles, then the colours at 4 bytes
  // each; a reader must keep this order.
  PutRects(out, t.lcdPositions);
  PutRects(out, t.lcdGlyphs);
  for (uint32_t c : t.colors) Put32(out, c);
  return out;
}

std::vector<uint8_t> IndicatorsData(const SkinTables& t) {
  std::vector<uint8_t> out;
  PutRects(out, t.indicators);
  return out;
}

std::vector<uint8_t> PolygonListData(const std::vector<Polygon>& polygons) {
  std::vector<uint8_t> out;
  for (const Polygon& poly : polygons) {
    for (const Point16& p : poly) {
      Put16(out, p.x);
      Put16(out, p.y);
    }
    // Each polygon ends with this marker, and there is no count. An empty list gives an empty
    // block.
    Put16(out, 0xFFFF);
  }
  return out;
}

}  // namespace skingen
