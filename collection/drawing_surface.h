// The few drawing operations the board renderer needs of a device: a painter on an image, an
// enhanced metafile, a printer page, or a recording for tests. Coordinates are device pixels;
// every rectangle excludes its right and bottom edges.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/types.h"

namespace nb {

struct TColor {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  friend bool operator==(const TColor&, const TColor&) = default;
};

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

enum class PenKind { Black, None };  // black one pixel wide, or no outline at all

// The two faces the pictures name; a surface maps them to the fonts the machine has.
enum class FontFace { Arial, ArialBlack };
constexpr const char* FaceName(FontFace face) {
  return face == FontFace::Arial ? "Arial" : "Arial Black";
}

class DrawingSurface {
 public:
  virtual ~DrawingSurface() = default;

  virtual void SelectPen(PenKind pen) = 0;
  virtual void SelectBrush(TColor color) = 0;
  // Fills R with the brush and outlines its outermost pixels with the pen.
  virtual void Rectangle(const TRect& r) = 0;
  // Fills R with the brush, no outline whatever the pen.
  virtual void FillRect(const TRect& r) = 0;
  // Fills the polygon with the brush and outlines it with the pen.
  virtual void Polygon(const TPoint* points, int count) = 0;
  // Selects the surface's pen and brush of before the first Select call back.
  virtual void RestorePenAndBrush() = 0;

  // Creates and selects a font of normal weight whose character cell is CellHeight pixels.
  virtual void SelectFont(FontFace face, int32_t cellHeight) = 0;
  // Selects the previous font back and deletes the one SelectFont made.
  virtual void DeleteFont() = 0;
  virtual void SetTextColor(TColor color) = 0;
  virtual void SetTransparentBackground() = 0;
  // One line of UTF-8 text centred both ways in R; it may spill over R's edges.
  virtual void DrawTextCentered(const TRect& r, std::string_view text) = 0;
  // One line from R's top-left corner, clipped to R.
  virtual void DrawTextClipped(const TRect& r, std::string_view text) = 0;
};

}  // namespace nb
