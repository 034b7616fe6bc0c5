#include "game/window/skin_resources.h"

#include <QPolygon>

#include <cstdint>
#include <cstdlib>

#include "base/le_bytes.h"
#include "foundation/play/elements.h"
#include "foundation/play/text_id_error.h"
#include "platform/dib.h"
#include "platform/mask_region.h"
#include "platform/polygon_mask.h"
#include "platform/resource_module.h"

namespace nb {

TRect SmallRectToRect(const SmallRect& p) {
  return TRect{p.X, p.Y, int32_t{p.X} + p.W, int32_t{p.Y} + p.H};
}

SmallRect SmallRectAt(std::span<const uint8_t> data, int index) {
  const size_t at = static_cast<size_t>(index) * kSmallRectSize;
  return SmallRect{le::GetI16(data, at), le::GetI16(data, at + 2), le::GetI16(data, at + 4),
                   le::GetI16(data, at + 6)};
}

void SmallRectsToRects(std::span<TRect> dest, std::span<const uint8_t> src, int count) {
  if (count <= 0) return;
  for (int i = 0; i < count; ++i) {
    const SmallRect s = SmallRectAt(src, i);
    if (s.W < 0 || s.H < 0) throw TextIdError(TextId::SkinDataError);
    dest[static_cast<size_t>(i)] = SmallRectToRect(s);
  }
}

QImage LoadImageBitmap(const ResourceModule& module, uint32_t resId) {
  const auto dib = module.LoadBitmapDib(resId);
  if (!dib) throw TextIdError(TextId::SkinBitmapError);
  QImage image;
  // The decoder's 0xFFRRGGBB is Qt's opaque QRgb: it writes straight into the picture's rows,
  // which Format_RGB32 keeps without padding.
  const bool decoded = DecodeDibInto(*dib, [&image](int32_t width, int32_t height) -> uint32_t* {
    if (width <= 0 || height <= 0 || width > kMaxBitmapSide || height > kMaxBitmapSide)
      return nullptr;
    image = QImage(width, height, QImage::Format_RGB32);
    if (image.isNull() || image.bytesPerLine() != width * 4) return nullptr;
    return reinterpret_cast<uint32_t*>(image.bits());
  });
  if (!decoded) throw TextIdError(TextId::SkinBitmapError);
  return image;
}

int32_t LoadRCData(const ResourceModule& module, uint32_t resId, int32_t expectedSize,
                   std::vector<uint8_t>& data) {
  auto block = module.LoadRCData(resId);
  if (expectedSize == -1) {
    if (!block) {
      data.clear();
      return -1;
    }
    data = std::move(*block);
    return static_cast<int32_t>(data.size());
  }
  if (!block || block->empty() || block->size() != static_cast<size_t>(expectedSize))
    throw TextIdError(TextId::SkinDataError);
  data = std::move(*block);
  return static_cast<int32_t>(data.size());
}

std::optional<QRegion> RegionFromPolygonList(std::span<const uint8_t> data, int width, int height) {
  const size_t n = data.size() / 2;
  size_t markers = 0;
  for (size_t i = 0; i < n; ++i)
    if (le::GetI16(data, 2 * i) == -1) ++markers;
  if (markers == 0) return std::nullopt;

  std::vector<MaskPolygon> polygons;
  MaskPolygon points;
  MaskListSize size;
  size_t i = 0;
  while (i < n) {
    const int16_t w = le::GetI16(data, 2 * i);
    if (w == -1) {
      size.AddPolygon(points.size());
      // More than a window outline can use: the list is refused before its shape is built.
      if (!size.WithinLimits()) throw TextIdError(TextId::SkinDataError);
      if (points.size() >= kMinMaskPolygonPoints) polygons.push_back(std::move(points));
      points.clear();
      ++i;
    } else {
      // A last word without its y is an incomplete point: it is dropped.
      if (i + 1 >= n) break;
      points.push_back({w, le::GetI16(data, 2 * (i + 1))});
      i += 2;
    }
  }
  if (polygons.empty()) return std::nullopt;
  return MaskRegion(BuildPolygonMask(&polygons, {}, width, height));
}

std::optional<QRegion> CreateRegionFromRCData(const ResourceModule& module, uint32_t resId,
                                              int width, int height) {
  std::vector<uint8_t> data;
  if (LoadRCData(module, resId, -1, data) < 1) return std::nullopt;
  return RegionFromPolygonList(data, width, height);
}

QPoint WrapCursor(int x, int y) {
  const GridPos p = WrapGridPos(x, y);
  return QPoint(p.X, p.Y);
}

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t num = static_cast<int64_t>(a) * b;
  const int64_t q = num / c;
  const int64_t r = num % c;
  int64_t result = q;
  // Round half away from zero: compare twice the remainder with the divisor.
  if (2 * std::llabs(r) >= std::llabs(static_cast<int64_t>(c)))
    result += ((num < 0) != (c < 0)) ? -1 : 1;
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int32_t>(result);
}

}  // namespace nb
