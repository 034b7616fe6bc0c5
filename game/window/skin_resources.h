// Reading a skin's resources: rectangles, raw data blocks, bitmaps and the window's polygon
// lists, plus the small grid routine of the cursor keys. Everything a skin file holds is
// untrusted; a malformed resource becomes the string-table error the skin loader reports.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/types.h"
#include "resources/skin_contract.h"

namespace nb {

class ResourceModule;

// A rectangle as a skin resource stores it: x, y, w, h, little-endian signed 16 bits each
// (kSmallRectSize bytes).
struct SmallRect {
  int16_t X = 0;
  int16_t Y = 0;
  int16_t W = 0;
  int16_t H = 0;
};

// (x, y, x + w, y + h).
TRect SmallRectToRect(const SmallRect& p);
// The Index-th SmallRect of a raw block; the block must hold it.
SmallRect SmallRectAt(std::span<const uint8_t> data, int index);
// Converts Count rectangles of Src in order; nothing for Count <= 0. A rectangle with a
// negative width or height is a malformed skin: SkinDataError is raised.
void SmallRectsToRects(std::span<TRect> dest, std::span<const uint8_t> src, int count);

// The same rectangle in Qt's form (its right() and bottom() are the last pixels inside).
inline QRect ToQRect(const TRect& r) {
  return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// A skin colour (red in the lowest byte, then green, then blue) as a Qt colour value.
inline QRgb SkinColorToRgb(uint32_t c) {
  return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
              static_cast<int>((c >> 16) & 0xFF));
}

// Bitmap ResId of Module as a picture; any failure (missing, malformed, a side above 4096
// pixels) raises SkinBitmapError.
QImage LoadImageBitmap(const ResourceModule& module, uint32_t resId);

// The size of RCDATA ResId in bytes and its bytes in Data. ExpectedSize -1 accepts any size
// and gives -1 with no data when the block is missing. Any other ExpectedSize: a missing block,
// another size or a size <= 0 raises SkinDataError.
int32_t LoadRCData(const ResourceModule& module, uint32_t resId, int32_t expectedSize,
                   std::vector<uint8_t>& data);

// The polygon list of RCDATA ResId: points as pairs of little-endian int16 words, a word
// 0xFFFF at an x position ends a polygon. The union of the closed polygons (non-zero winding)
// on a window of Width x Height, or none when the block is missing or empty, holds no end
// marker or closes no polygon. A list past the limits of MaskListSize raises SkinDataError.
std::optional<QRegion> CreateRegionFromRCData(const ResourceModule& module, uint32_t resId,
                                              int width, int height);
std::optional<QRegion> RegionFromPolygonList(std::span<const uint8_t> data, int width, int height);

// (X, Y) on the 9 x 9 grid, wrapped into the next or previous row or column.
QPoint WrapCursor(int x, int y);

// a * b / c in 64 bits, rounded to the nearest integer with halves away from zero; -1 for c = 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

}  // namespace nb
