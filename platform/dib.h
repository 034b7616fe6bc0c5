// Decoder of packed device-independent bitmaps (a BITMAPINFOHEADER or a later header, the
// colour table and the pixels), as Windows bitmap resources store them. The input is untrusted.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace nb {

constexpr int kMaxBitmapSide = 4096;

struct DibImage {
  int32_t Width = 0;
  int32_t Height = 0;
  // Top row first, 0xFFRRGGBB per pixel.
  std::vector<uint32_t> Pixels;
  // The pixels stood behind a gap after the colour table. A resource compiler keeps that gap
  // when it makes the file a bitmap resource, which has no offset: read as a resource, the
  // picture comes out shifted.
  bool PixelGap = false;
  uint32_t Pixel(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// Where the pixels start, counted in bytes from the start of the packed DIB. A bitmap resource
// has them right behind the colour table; a bitmap file says where they are (its bfOffBits less
// the 14 bytes of the file header), and a writer may leave a gap before them (to align them, or
// for a colour profile). An offset inside the headers or the table still reads the pixels
// behind the table, as Windows' and Qt's readers do; one at or past the end is malformed.
inline constexpr uint64_t kPixelsFollowTable = 0;

// nullopt for anything malformed, unsupported or with a side above kMaxBitmapSide.
// 1, 4 and 8 bits with a colour table (an index beyond a short table reads as black), 16 and
// 32 bits as 5-5-5 and 8-8-8 or by BI_BITFIELDS masks (alpha ignored), 24 bits; bottom-up
// or top-down. BI_RLE8 / BI_RLE4 must be bottom-up; runs are clipped at the row's end, and
// pixels the stream never reaches keep colour 0 of the table.
std::optional<DibImage> DecodeDib(std::span<const uint8_t> packedDib,
                                  uint64_t pixelsAt = kPixelsFollowTable);

// Memory for width * height pixels, top row first and rows one after another, that the
// decoder writes into; nullptr stops the decoding.
using DibTarget = std::function<uint32_t*(int32_t width, int32_t height)>;

// DecodeDib straight into the caller's memory (a picture's own pixels), so every pixel is
// written once. False for what DecodeDib refuses and when the target gives no memory.
bool DecodeDibInto(std::span<const uint8_t> packedDib, const DibTarget& target,
                   uint64_t pixelsAt = kPixelsFollowTable);

}  // namespace nb
