// The visible shape of a window or picture built from polygons: the pixels of a Width x Height
// picture that lie in one of the added polygons and in none of the subtracted ones. Plain C++;
// the cost follows the picture's rows and the edges that pass through them, never the span of
// the coordinates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nb {

// Both programs keep coordinates in 16 bits.
struct MaskPoint {
  int16_t X = 0;
  int16_t Y = 0;
};
using MaskPolygon = std::vector<MaskPoint>;

// Right and bottom exclusive.
struct MaskRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const MaskRect&, const MaskRect&) = default;
};

// What a skin's window shape may hold in each of its two polygon lists (the added and the
// subtracted polygons): far more than a window outline needs, and few enough that building the
// mask stays quick on any picture.
inline constexpr size_t kMaxMaskPolygons = 10000;
inline constexpr size_t kMaxMaskPoints = 100000;
// A polygon of fewer points encloses no pixel: the region editor writes none, the game builds
// none, and the limits do not count it.
inline constexpr size_t kMinMaskPolygonPoints = 3;

// One polygon list as the limits count it. The game counts each list of a skin, the region
// editor its additive and its subtractive regions apart, so both refuse the same lists.
struct MaskListSize {
  size_t Polygons = 0;
  size_t Points = 0;

  void AddPolygon(size_t points) {
    if (points < kMinMaskPolygonPoints) return;
    ++Polygons;
    Points += points;
  }
  bool WithinLimits() const { return Polygons <= kMaxMaskPolygons && Points <= kMaxMaskPoints; }
};

// Every polygon is filled by the non-zero winding rule with the pixel rule of a scanline
// region: row y holds the edges with top <= y < bottom, the x of an edge on row y is
// x_top + ceil((y - y_top) * dx / dy), and a pixel belongs to the polygon where the winding
// number right of it is not 0. `added` null stands for the whole picture.
// The result comes in bands, top to bottom: the rectangles of a band share top and bottom, run
// left to right without touching, and two bands that touch never hold the same columns.
std::vector<MaskRect> BuildPolygonMask(const std::vector<MaskPolygon>* added,
                                       const std::vector<MaskPolygon>& subtracted, int32_t width,
                                       int32_t height);

}  // namespace nb
