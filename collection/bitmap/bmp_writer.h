// Writer of Windows BMP files (bottom-up, uncompressed) in the seven depths of the bitmap
// export. Plain C++: a pixel buffer in, bytes out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace nb {

// Bits per pixel as the file shows them. Bits15 is stored as 16 bits, 5-5-5 without masks;
// Bits16 as 5-6-5 with BI_BITFIELDS masks, which go into a BITMAPV4HEADER: readers such as
// netpbm take masks only from there and read a 40-byte header's masks as 5-5-5.
enum class BmpDepth : uint8_t {
  Bits1 = 1,
  Bits4 = 4,
  Bits8 = 8,
  Bits15 = 15,
  Bits16 = 16,
  Bits24 = 24,
  Bits32 = 32,
};

// The bitmap size dialog's pixel format number 1..7 as a depth; nullopt for any other number.
std::optional<BmpDepth> BmpDepthOfPixelFormat(int pixelFormat);

// A view of 0xAARRGGBB pixels, top row first (alpha is ignored). Stride counts pixels.
struct BmpPixels {
  const uint32_t* Pixels = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  size_t Stride = 0;
  uint32_t At(int32_t x, int32_t y) const { return Pixels[static_cast<size_t>(y) * Stride + x]; }
};

// The colour table of a palette depth as 0x00RRGGBB: black and white; the 16 VGA colours; the
// 20 static system colours around a 6 x 6 x 6 cube, the board renderer's other colours and a
// grey ramp. Empty for the true-colour depths.
std::span<const uint32_t> BmpPalette(BmpDepth depth);

// Maps pixels to palette indices: a palette colour to its first index exactly, any other colour
// to the nearest entry (squared RGB distance). No dithering.
class PaletteQuantizer {
 public:
  explicit PaletteQuantizer(std::span<const uint32_t> palette);
  uint8_t IndexOf(uint32_t argb);

 private:
  uint8_t Nearest(uint32_t rgb) const;

  static constexpr size_t kCacheSize = 4096;
  static constexpr uint32_t kCacheFilled = 0x01000000;

  std::span<const uint32_t> palette_;
  // A direct-mapped cache of colours already looked up: boards have few colours, and any
  // picture stays linear in its pixels.
  std::array<uint32_t, kCacheSize> cacheKey_{};  // colour | kCacheFilled
  std::array<uint8_t, kCacheSize> cacheIndex_{};
};

struct BmpLayout {
  uint32_t InfoHeaderSize = 0;  // 40 BITMAPINFOHEADER, 108 BITMAPV4HEADER
  uint16_t BitCount = 0;
  uint32_t Compression = 0;  // 0 BI_RGB, 3 BI_BITFIELDS
  uint32_t PaletteEntries = 0;
  uint32_t RowBytes = 0;  // padded to four bytes
  uint32_t PixelOffset = 0;
  uint32_t FileSize = 0;
};

// nullopt when a side is below 1 or the file would not fit the format's 32-bit sizes.
std::optional<BmpLayout> ComputeBmpLayout(int32_t width, int32_t height, BmpDepth depth);

// Receives the file's bytes in order, a band of rows at a time; false stops the writing.
using BmpByteSink = std::function<bool(const uint8_t* data, size_t size)>;

// Hands out rows top .. top + rows - 1 of the picture, its top row first; a view with fewer
// rows or without pixels stops the writing.
using BmpBandSource = std::function<BmpPixels(int32_t top, int32_t rows)>;

// The picture's size and its resolution in pixels per metre (0: none given), as the header
// tells them.
struct BmpFrame {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t PixelsPerMetre = 0;
};

// Streams the file band by band from the picture's bottom, so nothing but one band of pixels
// and its encoded rows is held at a time. False when the layout is impossible (see
// ComputeBmpLayout), a band is missing or the sink refuses bytes.
bool WriteBmpBands(const BmpFrame& frame, BmpDepth depth, int32_t bandRows,
                   const BmpBandSource& band, const BmpByteSink& sink);

// A view of 8-bit grey levels, top row first. Stride counts bytes.
struct BmpGreyPixels {
  const uint8_t* Pixels = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  size_t Stride = 0;
};

// Hands out rows top .. top + rows - 1 as grey levels; fewer rows or none stops the writing.
using BmpGreyBandSource = std::function<BmpGreyPixels(int32_t top, int32_t rows)>;

// WriteBmpBands at one bit per pixel from grey levels: a grey becomes the nearer of black and
// white, as the quantizer maps it (128 and up white).
bool WriteBmpMonoBands(const BmpFrame& frame, int32_t bandRows, const BmpGreyBandSource& band,
                       const BmpByteSink& sink);

// Rows already in the file's encoding (RowBytes each, padding zero), row y of the picture
// counted from the top; nullptr stops the writing.
using BmpEncodedRowSource = std::function<const uint8_t*(int32_t y)>;

// Writes the headers and the rows bottom row first, each straight from where the source keeps
// it. False when the layout is impossible, a row is missing or the sink refuses bytes.
bool WriteBmpEncodedRows(const BmpFrame& frame, BmpDepth depth, const BmpEncodedRowSource& row,
                         const BmpByteSink& sink);

// The same for a picture held whole.
bool WriteBmp(const BmpPixels& pixels, BmpDepth depth, const BmpByteSink& sink,
              int32_t pixelsPerMetre = 0);

// The whole file in memory; empty when WriteBmp would fail.
std::vector<uint8_t> EncodeBmp(const BmpPixels& pixels, BmpDepth depth, int32_t pixelsPerMetre = 0);

}  // namespace nb
