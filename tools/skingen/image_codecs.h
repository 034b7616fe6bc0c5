// Writers for the file formats the skin resources use: uncompressed 24-bit and run-length
// encoded 8-bit Windows bitmaps, and animated GIF. Qt writes none of them the way the
// resources need (exact palettes, RLE8, GIF at all), so they live here.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace skingen {

// Pixels top row first, 0x00RRGGBB.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// BMP file (file header, BITMAPINFOHEADER, bottom-up rows padded to 4 bytes).
std::vector<uint8_t> EncodeBmp24(const RgbImage& image);

// One row of palette indices as BI_RLE8 runs, without the end-of-line code.
std::vector<uint8_t> EncodeRle8Row(std::span<const uint8_t> row);

// BMP file with a palette (0x00RRGGBB entries, at most 256) and BI_RLE8 pixels;
// indices are top row first.
std::vector<uint8_t> EncodeBmpRle8(int width, int height, std::span<const uint8_t> indices,
                                   std::span<const uint32_t> palette);

// A GIF frame: 0xAARRGGBB pixels, top row first; alpha below 128 is transparent.
struct GifFrame {
  std::vector<uint32_t> pixels;
  int delayMs = 100;
};

// GIF89a that loops for ever, one global palette for all frames (median cut when the frames
// hold more than 255 colours), each frame replacing the previous one completely.
std::vector<uint8_t> EncodeAnimatedGif(int width, int height, const std::vector<GifFrame>& frames);

// LZW as GIF stores it (clear code first, end code last, codes packed from the low bit);
// without the sub-block framing.
std::vector<uint8_t> GifLzwEncode(std::span<const uint8_t> indices, int minCodeSize);

}  // namespace skingen
