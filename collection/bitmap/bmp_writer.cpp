#include "collection/bitmap/bmp_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace nb {

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kV4HeaderSize = 108;
constexpr uint32_t kLcsSrgb = 0x73524742;  // 'sRGB'
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kMask565Red = 0xF800;
constexpr uint32_t kMask565Green = 0x07E0;
constexpr uint32_t kMask565Blue = 0x001F;

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return (r << 16) | (g << 8) | b;
}

constexpr std::array<uint32_t, 2> kMonoPalette = {Rgb(0, 0, 0), Rgb(255, 255, 255)};

// The VGA colours in the order Windows' 16-colour bitmaps use.
constexpr std::array<uint32_t, 16> kVgaPalette = {
    Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
    Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(192, 192, 192),
    Rgb(128, 128, 128), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
    Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255)};

// The 20 static colours of the system palette: ten at the start, ten at the end.
constexpr std::array<uint32_t, 10> kStaticLow = {
    Rgb(0, 0, 0),     Rgb(128, 0, 0),   Rgb(0, 128, 0),     Rgb(128, 128, 0),   Rgb(0, 0, 128),
    Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(192, 192, 192), Rgb(192, 220, 192), Rgb(166, 202, 240)};
constexpr std::array<uint32_t, 10> kStaticHigh = {
    Rgb(255, 251, 240), Rgb(160, 160, 164), Rgb(128, 128, 128), Rgb(255, 0, 0),
    Rgb(0, 255, 0),     Rgb(255, 255, 0),   Rgb(0, 0, 255),     Rgb(255, 0, 255),
    Rgb(0, 255, 255),   Rgb(255, 255, 255)};

// Board colours that neither the static colours nor the cube hold: the given digits of the
// second colour style and the fill and digits of the default style.
constexpr std::array<uint32_t, 3> kRendererExtras = {Rgb(212, 0, 0), Rgb(192, 0, 0),
                                                     Rgb(155, 170, 235)};

constexpr std::array<uint32_t, 256> MakePalette256() {
  std::array<uint32_t, 256> p{};
  size_t n = 0;
  for (uint32_t c : kStaticLow) p[n++] = c;
  for (uint32_t r = 0; r < 6; ++r)
    for (uint32_t g = 0; g < 6; ++g)
      for (uint32_t b = 0; b < 6; ++b) p[n++] = Rgb(r * 51, g * 51, b * 51);
  for (uint32_t c : kRendererExtras) p[n++] = c;
  // The free entries become greys between the cube's levels.
  const size_t greys = 256 - kStaticHigh.size() - n;
  for (size_t k = 1; k <= greys; ++k) {
    const auto v = static_cast<uint32_t>(k * 255 / (greys + 1));
    p[n++] = Rgb(v, v, v);
  }
  for (uint32_t c : kStaticHigh) p[n++] = c;
  return p;
}

constexpr std::array<uint32_t, 256> kPalette256 = MakePalette256();

void PutU16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void PutU32(uint8_t* p, uint32_t v) {
  // One store on a little-endian machine: rows of millions of pixels go through here.
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, sizeof v);
  } else {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }
}

std::vector<uint8_t> Headers(const BmpLayout& l, const BmpFrame& frame,
                             std::span<const uint32_t> palette) {
  const int32_t width = frame.Width, height = frame.Height;
  std::vector<uint8_t> h(l.PixelOffset, 0);
  uint8_t* p = h.data();
  p[0] = 'B';
  p[1] = 'M';
  PutU32(p + 2, l.FileSize);
  PutU32(p + 10, l.PixelOffset);
  p += kFileHeaderSize;
  PutU32(p, l.InfoHeaderSize);
  PutU32(p + 4, static_cast<uint32_t>(width));
  PutU32(p + 8, static_cast<uint32_t>(height));  // positive: bottom row first
  PutU16(p + 12, 1);
  PutU16(p + 14, l.BitCount);
  PutU32(p + 16, l.Compression);
  PutU32(p + 20, l.RowBytes * static_cast<uint32_t>(height));
  // The same resolution both ways, so other programs print the picture at the chosen size.
  const auto perMetre = static_cast<uint32_t>(std::max(frame.PixelsPerMetre, 0));
  PutU32(p + 24, perMetre);
  PutU32(p + 28, perMetre);
  PutU32(p + 32, l.PaletteEntries);
  if (l.InfoHeaderSize == kV4HeaderSize) {
    PutU32(p + 40, kMask565Red);
    PutU32(p + 44, kMask565Green);
    PutU32(p + 48, kMask565Blue);
    // No alpha mask; the colour space is sRGB, so the end points and gammas stay zero.
    PutU32(p + 56, kLcsSrgb);
  }
  p += l.InfoHeaderSize;
  for (uint32_t c : palette) {
    // RGBQUAD: blue, green, red, reserved.
    p[0] = static_cast<uint8_t>(c);
    p[1] = static_cast<uint8_t>(c >> 8);
    p[2] = static_cast<uint8_t>(c >> 16);
    p += 4;
  }
  return h;
}

// Calls Put(x, index) for each pixel of the row; a run of one colour, as boards are made of,
// is looked up once.
template <typename Put>
void ForEachIndex(const uint32_t* src, int32_t width, PaletteQuantizer& quantizer, Put put) {
  uint32_t runColour = src[0] & 0x00FFFFFF;
  uint8_t runIndex = quantizer.IndexOf(runColour);
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t colour = src[x] & 0x00FFFFFF;
    if (colour != runColour) {
      runColour = colour;
      runIndex = quantizer.IndexOf(colour);
    }
    put(x, runIndex);
  }
}

void EncodeRow(const uint32_t* src, int32_t width, BmpDepth depth, PaletteQuantizer* quantizer,
               uint8_t* dst) {
  switch (depth) {
    case BmpDepth::Bits1: {
      // Eight pixels make a byte, the first in the highest bit.
      uint32_t bits = 0;
      ForEachIndex(src, width, *quantizer, [&](int32_t x, uint8_t index) {
        bits = (bits << 1) | (index & 1u);
        if ((x & 7) == 7) dst[x >> 3] = static_cast<uint8_t>(bits);
      });
      if (width & 7) dst[width >> 3] = static_cast<uint8_t>(bits << (8 - (width & 7)));
      break;
    }
    case BmpDepth::Bits4:
      ForEachIndex(src, width, *quantizer, [&](int32_t x, uint8_t index) {
        if (x & 1)
          dst[x >> 1] = static_cast<uint8_t>(dst[x >> 1] | index);
        else
          dst[x >> 1] = static_cast<uint8_t>(index << 4);
      });
      break;
    case BmpDepth::Bits8:
      ForEachIndex(src, width, *quantizer, [&](int32_t x, uint8_t index) { dst[x] = index; });
      break;
    case BmpDepth::Bits15:
    case BmpDepth::Bits16:
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t r = (src[x] >> 16) & 0xFF, g = (src[x] >> 8) & 0xFF, b = src[x] & 0xFF;
        const uint32_t v = depth == BmpDepth::Bits15
                               ? ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)
                               : ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        PutU16(dst + 2 * x, v);
      }
      break;
    case BmpDepth::Bits24:
      for (int32_t x = 0; x < width; ++x) {
        dst[3 * x] = static_cast<uint8_t>(src[x]);
        dst[3 * x + 1] = static_cast<uint8_t>(src[x] >> 8);
        dst[3 * x + 2] = static_cast<uint8_t>(src[x] >> 16);
      }
      break;
    case BmpDepth::Bits32:
      for (int32_t x = 0; x < width; ++x) PutU32(dst + 4 * x, src[x] & 0x00FFFFFF);
      break;
  }
}

// One bit per grey level, the first pixel in the highest bit: the top bit of a level says
// whether white (128 and up) is the nearer colour.
void EncodeGreyRowMono(const uint8_t* src, int32_t width, uint8_t* dst) {
  int32_t x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight levels at a time: their top bits, gathered by one multiplication into one byte.
    for (; x + 8 <= width; x += 8) {
      uint64_t levels;
      std::memcpy(&levels, src + x, sizeof levels);
      const uint64_t tops = (levels >> 7) & 0x0101010101010101ull;
      dst[x >> 3] = static_cast<uint8_t>((tops * 0x8040201008040201ull) >> 56);
    }
  }
  uint32_t bits = 0;
  for (; x < width; ++x) {
    bits = (bits << 1) | (src[x] >> 7);
    if ((x & 7) == 7) dst[x >> 3] = static_cast<uint8_t>(bits);
  }
  if (width & 7) dst[width >> 3] = static_cast<uint8_t>(bits << (8 - (width & 7)));
}

}  // namespace

std::optional<BmpDepth> BmpDepthOfPixelFormat(int pixelFormat) {
  static constexpr BmpDepth kByFormat[] = {BmpDepth::Bits1,  BmpDepth::Bits4,  BmpDepth::Bits8,
                                           BmpDepth::Bits15, BmpDepth::Bits16, BmpDepth::Bits24,
                                           BmpDepth::Bits32};
  if (pixelFormat < 1 || pixelFormat > 7) return std::nullopt;
  return kByFormat[pixelFormat - 1];
}

std::span<const uint32_t> BmpPalette(BmpDepth depth) {
  switch (depth) {
    case BmpDepth::Bits1:
      return kMonoPalette;
    case BmpDepth::Bits4:
      return kVgaPalette;
    case BmpDepth::Bits8:
      return kPalette256;
    default:
      return {};
  }
}

PaletteQuantizer::PaletteQuantizer(std::span<const uint32_t> palette) : palette_(palette) {}

uint8_t PaletteQuantizer::IndexOf(uint32_t argb) {
  const uint32_t rgb = argb & 0x00FFFFFF;
  const size_t slot = ((rgb * 2654435761u) >> 20) & (kCacheSize - 1);
  if (cacheKey_[slot] != (rgb | kCacheFilled)) {
    cacheKey_[slot] = rgb | kCacheFilled;
    cacheIndex_[slot] = Nearest(rgb);
  }
  return cacheIndex_[slot];
}

uint8_t PaletteQuantizer::Nearest(uint32_t rgb) const {
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  size_t best = 0;
  int bestDist = std::numeric_limits<int>::max();
  for (size_t i = 0; i < palette_.size(); ++i) {
    const int dr = r - static_cast<int>((palette_[i] >> 16) & 0xFF);
    const int dg = g - static_cast<int>((palette_[i] >> 8) & 0xFF);
    const int db = b - static_cast<int>(palette_[i] & 0xFF);
    const int dist = dr * dr + dg * dg + db * db;
    // Strictly less: among equal colours the first index wins.
    if (dist < bestDist) {
      bestDist = dist;
      best = i;
      if (dist == 0) break;
    }
  }
  return static_cast<uint8_t>(best);
}

std::optional<BmpLayout> ComputeBmpLayout(int32_t width, int32_t height, BmpDepth depth) {
  if (width < 1 || height < 1) return std::nullopt;
  BmpLayout l;
  l.InfoHeaderSize = depth == BmpDepth::Bits16 ? kV4HeaderSize : kInfoHeaderSize;
  l.BitCount = depth == BmpDepth::Bits15 ? 16 : static_cast<uint16_t>(depth);
  l.Compression = depth == BmpDepth::Bits16 ? kBiBitfields : kBiRgb;
  l.PaletteEntries = static_cast<uint32_t>(BmpPalette(depth).size());
  const uint64_t rowBytes = (static_cast<uint64_t>(width) * l.BitCount + 31) / 32 * 4;
  const uint64_t offset = kFileHeaderSize + l.InfoHeaderSize + 4 * l.PaletteEntries;
  const uint64_t fileSize = offset + rowBytes * static_cast<uint64_t>(height);
  if (fileSize > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  l.RowBytes = static_cast<uint32_t>(rowBytes);
  l.PixelOffset = static_cast<uint32_t>(offset);
  l.FileSize = static_cast<uint32_t>(fileSize);
  return l;
}

bool WriteBmpBands(const BmpFrame& frame, BmpDepth depth, int32_t bandRows,
                   const BmpBandSource& band, const BmpByteSink& sink) {
  const auto layout = ComputeBmpLayout(frame.Width, frame.Height, depth);
  if (!layout || bandRows < 1) return false;
  const std::span<const uint32_t> palette = BmpPalette(depth);
  const std::vector<uint8_t> headers = Headers(*layout, frame, palette);
  if (!sink(headers.data(), headers.size())) return false;
  PaletteQuantizer quantizer(palette);
  const size_t rowBytes = layout->RowBytes;
  std::vector<uint8_t> encoded(rowBytes * static_cast<size_t>(std::min(bandRows, frame.Height)));
  for (int32_t end = frame.Height; end > 0;) {
    const int32_t top = std::max(end - bandRows, 0), rows = end - top;
    const BmpPixels pixels = band(top, rows);
    if (!pixels.Pixels || pixels.Width != frame.Width || pixels.Height < rows ||
        pixels.Stride < static_cast<size_t>(frame.Width))
      return false;
    // Bottom-up: the band's last row comes first. Every byte that holds a pixel is written
    // whole; only the padding is cleared.
    const size_t pixelBytes = (static_cast<size_t>(frame.Width) * layout->BitCount + 7) / 8;
    for (int32_t y = rows - 1; y >= 0; --y) {
      uint8_t* row = &encoded[static_cast<size_t>(rows - 1 - y) * rowBytes];
      std::fill(row + pixelBytes, row + rowBytes, uint8_t{0});
      EncodeRow(&pixels.Pixels[static_cast<size_t>(y) * pixels.Stride], frame.Width, depth,
                &quantizer, row);
    }
    if (!sink(encoded.data(), static_cast<size_t>(rows) * rowBytes)) return false;
    end = top;
  }
  return true;
}

bool WriteBmpMonoBands(const BmpFrame& frame, int32_t bandRows, const BmpGreyBandSource& band,
                       const BmpByteSink& sink) {
  const auto layout = ComputeBmpLayout(frame.Width, frame.Height, BmpDepth::Bits1);
  if (!layout || bandRows < 1) return false;
  const std::vector<uint8_t> headers = Headers(*layout, frame, BmpPalette(BmpDepth::Bits1));
  if (!sink(headers.data(), headers.size())) return false;
  const size_t rowBytes = layout->RowBytes;
  const size_t pixelBytes = (static_cast<size_t>(frame.Width) + 7) / 8;
  std::vector<uint8_t> encoded(rowBytes * static_cast<size_t>(std::min(bandRows, frame.Height)));
  for (int32_t end = frame.Height; end > 0;) {
    const int32_t top = std::max(end - bandRows, 0), rows = end - top;
    const BmpGreyPixels pixels = band(top, rows);
    if (!pixels.Pixels || pixels.Width != frame.Width || pixels.Height < rows ||
        pixels.Stride < static_cast<size_t>(frame.Width))
      return false;
    for (int32_t y = rows - 1; y >= 0; --y) {
      uint8_t* row = &encoded[static_cast<size_t>(rows - 1 - y) * rowBytes];
      std::fill(row + pixelBytes, row + rowBytes, uint8_t{0});
      EncodeGreyRowMono(&pixels.Pixels[static_cast<size_t>(y) * pixels.Stride], frame.Width, row);
    }
    if (!sink(encoded.data(), static_cast<size_t>(rows) * rowBytes)) return false;
    end = top;
  }
  return true;
}

bool WriteBmpEncodedRows(const BmpFrame& frame, BmpDepth depth, const BmpEncodedRowSource& row,
                         const BmpByteSink& sink) {
  const auto layout = ComputeBmpLayout(frame.Width, frame.Height, depth);
  if (!layout) return false;
  const std::vector<uint8_t> headers = Headers(*layout, frame, BmpPalette(depth));
  if (!sink(headers.data(), headers.size())) return false;
  for (int32_t y = frame.Height - 1; y >= 0; --y) {
    const uint8_t* bytes = row(y);
    if (!bytes || !sink(bytes, layout->RowBytes)) return false;
  }
  return true;
}

bool WriteBmp(const BmpPixels& pixels, BmpDepth depth, const BmpByteSink& sink,
              int32_t pixelsPerMetre) {
  if (!pixels.Pixels || pixels.Stride < static_cast<size_t>(pixels.Width)) return false;
  // A row at a time: the sink sees one call per row.
  return WriteBmpBands(
      BmpFrame{pixels.Width, pixels.Height, pixelsPerMetre}, depth, 1,
      [&pixels](int32_t top, int32_t rows) {
        return BmpPixels{&pixels.Pixels[static_cast<size_t>(top) * pixels.Stride], pixels.Width,
                         rows, pixels.Stride};
      },
      sink);
}

std::vector<uint8_t> EncodeBmp(const BmpPixels& pixels, BmpDepth depth, int32_t pixelsPerMetre) {
  std::vector<uint8_t> out;
  if (const auto layout = ComputeBmpLayout(pixels.Width, pixels.Height, depth))
    out.reserve(layout->FileSize);
  const bool ok = WriteBmp(
      pixels, depth,
      [&out](const uint8_t* data, size_t size) {
        out.insert(out.end(), data, data + size);
        return true;
      },
      pixelsPerMetre);
  if (!ok) out.clear();
  return out;
}

}  // namespace nb
