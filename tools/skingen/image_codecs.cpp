/*
 * Builds Windows bitmap and GIF89a files as byte vectors, with multi-byte fields little-endian
 * through the Put helpers. Both bitmap writers share PutHeaders; the palette form passes each row,
 * bottom row first, through EncodeRle8Row. EncodeAnimatedGif counts the opaque colours of all
 * frames and reduces them to at most 255 with MedianCut. One further index is reserved as
 * transparent, and each colour maps to its nearest palette entry. Every frame's indices are packed
 * by GifLzwEncode into 255-byte sub-blocks. Nothing touches the disk; callers receive the whole
 * file.
 */
#include "image_codecs.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace skingen {
namespace {

// The cast keeps only the low byte. Put16 and Put32 write low bytes first.
void Put8(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v));
}
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

constexpr uint32_t kPixelsPerMeter = 2835;  // 72 dpi

void PutHeaders(std::vector<uint8_t>& out, int width, int height, int bitCount,
                uint32_t compression, uint32_t imageSize, uint32_t paletteCount) {
  // The 14-byte file header, the 40-byte info header and four bytes per palette entry come before
  // the pixels. Example: 16 palette entries give an offset of 118.
  const uint32_t offset = 14 + 40 + 4 * paletteCount;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + imageSize);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<uint32_t>(width));
  // A positive height marks bottom-up rows. The two values after the pixel size give the colours
  // used and the important colours, both set to the palette count.
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<uint32_t>(bitCount));
  Put32(out, compression);
  Put32(out, imageSize);
  Put32(out, kPixelsPerMeter);
  Put32(out, kPixelsPerMeter);
  Put32(out, paletteCount);
  Put32(out, paletteCount);
}

}  // namespace

std::vector<uint8_t> EncodeBmp24(const RgbImage& image) {
  // Rows round up to a multiple of four bytes. Example: width 5 takes 15 bytes and gets one pad
  // byte, for a stride of 16.
  const int stride = (image.width * 3 + 3) & ~3;
  const uint32_t size = static_cast<uint32_t>(stride) * static_cast<uint32_t>(image.height);
  std::vector<uint8_t> out;
  out.reserve(54 + size);
  PutHeaders(out, image.width, image.height, 24, 0, size, 0);
  for (int y = image.height - 1; y >= 0; --y) {
    const uint32_t* row = &image.pixels[static_cast<size_t>(y) * image.width];
    for (int x = 0; x < image.width; ++x) {
      // Bytes go out as blue, green, red from 0x00RRGGBB.
      Put8(out, row[x] & 0xFF);
      Put8(out, (row[x] >> 8) & 0xFF);
      Put8(out, (row[x] >> 16) & 0xFF);
    }
    for (int pad = image.width * 3; pad < stride; ++pad) Put8(out, 0);
  }
  return out;
}

// Example row {7,7,7,1,2,3,4,4}: a run 3,7, then the literal 0,3,1,2,3 with one pad byte, then a
// run 2,4.
std::vector<uint8_t> EncodeRle8Row(std::span<const uint8_t> row) {
  std::vector<uint8_t> out;
  const size_t n = row.size();
  size_t i = 0;
  while (i < n) {
    // The count is one byte, so longer runs are split at 255 and the rest starts a new run.
    size_t run = 1;
    while (i + run < n && run < 255 && row[i + run] == row[i]) ++run;
    if (run >= 2) {
      Put8(out, static_cast<int>(run));
      Put8(out, row[i]);
      i += run;
      continue;
    }
    // A literal stretch ends where two equal pixels begin (cheaper as a run).
    size_t j = i;
    // Literal stretches are also capped at 255 for the one-byte count.
    while (j < n && j - i < 255) {
      if (j + 1 < n && row[j] == row[j + 1]) break;
      ++j;
    }
    const size_t len = j - i;
    if (len >= 3) {
      // Absolute mode: escape 0, count, the indices, padded to a 16-bit boundary.
      Put8(out, 0);
      Put8(out, static_cast<int>(len));
      for (size_t k = i; k < j; ++k) Put8(out, row[k]);
      if (len % 2) Put8(out, 0);
    } else {
      // One or two pixels: absolute mode needs at least three.
      for (size_t k = i; k < j; ++k) {
        Put8(out, 1);
        Put8(out, row[k]);
      }
    }
    i = j;
  }
  return out;
}

// Throws invalid_argument when the palette has more than 256 entries or the index count is not
// width * height. The image size in the header is the encoded data length.
std::vector<uint8_t> EncodeBmpRle8(int width, int height, std::span<const uint8_t> indices,
                                   std::span<const uint32_t> palette) {
  if (palette.size() > 256 || indices.size() != static_cast<size_t>(width) * height) {
    throw std::invalid_argument("EncodeBmpRle8: bad image");
  }
  std::vector<uint8_t> data;
  for (int y = height - 1; y >= 0; --y) {
    const auto row = indices.subspan(static_cast<size_t>(y) * width, width);
    const std::vector<uint8_t> enc = EncodeRle8Row(row);
    data.insert(data.end(), enc.begin(), enc.end());
    // End of line, or end of bitmap after the top row.
    Put8(data, 0);
    Put8(data, y == 0 ? 1 : 0);
  }
  std::vector<uint8_t> out;
  PutHeaders(out, width, height, 8, 1, static_cast<uint32_t>(data.size()),
             static_cast<uint32_t>(palette.size()));
  // Palette entries are stored blue, green, red, then a zero byte.
  for (uint32_t c : palette) {
    Put8(out, c & 0xFF);
    Put8(out, (c >> 8) & 0xFF);
    Put8(out, (c >> 16) & 0xFF);
    Put8(out, 0);
  }
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// ---- GIF ----

std::vector<uint8_t> GifLzwEncode(std::span<const uint8_t> indices, int minCodeSize) {
  std::vector<uint8_t> out;
  uint32_t bitBuffer = 0;
  int bitCount = 0;
  // Codes are packed from the low bit upward, and whole bytes are flushed as they fill. Example:
  // minCodeSize 2 gives clear code 4, end code 5, and 3-bit codes at first.
  auto emit = [&](int code, int size) {
    bitBuffer |= static_cast<uint32_t>(code) << bitCount;
    bitCount += size;
    while (bitCount >= 8) {
      out.push_back(static_cast<uint8_t>(bitBuffer & 0xFF));
      bitBuffer >>= 8;
      bitCount -= 8;
    }
  };
  const int clearCode = 1 << minCodeSize;
  const int endCode = clearCode + 1;
  int codeSize = minCodeSize + 1;
  int lastCode = endCode;  // highest code in use
  std::unordered_map<uint32_t, int> table;
  emit(clearCode, codeSize);
  // Empty input still gives a valid stream: clear code, end code and the partial byte.
  if (indices.empty()) {
    emit(endCode, codeSize);
    if (bitCount > 0) out.push_back(static_cast<uint8_t>(bitBuffer & 0xFF));
    return out;
  }
  int current = indices[0];
  for (size_t i = 1; i < indices.size(); ++i) {
    const uint8_t next = indices[i];
    // The key is prefix code times 256 plus the next index; prefix codes stay below 4096, so the
    // key fits.
    const uint32_t key = (static_cast<uint32_t>(current) << 8) | next;
    if (auto it = table.find(key); it != table.end()) {
      current = it->second;
      continue;
    }
    // Outputs the longest known string and gives its one-index extension the next free code.
    emit(current, codeSize);
    table.emplace(key, ++lastCode);
    // Widens once a new code no longer fits. Example: with 3-bit codes, assigning code 8 makes
    // later codes 4 bits wide.
    if (lastCode >= (1 << codeSize)) ++codeSize;
    if (lastCode == 4095) {
      // Table full: start over so later patterns get codes again.
      emit(clearCode, codeSize);
      table.clear();
      codeSize = minCodeSize + 1;
      lastCode = endCode;
    }
    current = next;
  }
  // Flushes the pending string, the end code and any partial byte.
  emit(current, codeSize);
  emit(endCode, codeSize);
  if (bitCount > 0) out.push_back(static_cast<uint8_t>(bitBuffer & 0xFF));
  return out;
}

namespace {

// A 0xRRGGBB colour and how many opaque pixels over all frames have it.
struct ColorCount {
  uint32_t rgb;
  uint32_t count;
};

// c = 0 is red, 1 green, 2 blue. Example: 0x123456 with c = 1 gives 0x34.
int Channel(uint32_t rgb, int c) {
  return static_cast<int>((rgb >> (16 - 8 * c)) & 0xFF);
}

// Median cut: split the box with the widest channel range at its weighted median until
// maxColors boxes exist; each box becomes its weighted mean colour.
std::vector<uint32_t> MedianCut(std::vector<ColorCount> colors, size_t maxColors) {
  // When there are few enough colours, each is kept exactly, without averaging.
  if (colors.size() <= maxColors) {
    std::vector<uint32_t> pal;
    for (const ColorCount& c : colors) pal.push_back(c.rgb);
    return pal;
  }
  struct Box {
    size_t begin, end;
  };
  // Returns the widest channel spread in a box; ties keep the earlier channel because of the
  // strict comparison.
  auto range = [&](const Box& b, int* axis) {
    int best = -1;
    for (int c = 0; c < 3; ++c) {
      int lo = 255, hi = 0;
      for (size_t i = b.begin; i < b.end; ++i) {
        lo = std::min(lo, Channel(colors[i].rgb, c));
        hi = std::max(hi, Channel(colors[i].rgb, c));
      }
      if (hi - lo > best) {
        best = hi - lo;
        *axis = c;
      }
    }
    return best;
  };
  std::vector<Box> boxes{{0, colors.size()}};
  // Splits the box with the largest spread each round. Boxes of one colour or zero spread are
  // never chosen, so the loop can end with fewer than maxColors boxes.
  while (boxes.size() < maxColors) {
    int bestRange = 0, bestAxis = 0;
    size_t bestBox = boxes.size();
    for (size_t b = 0; b < boxes.size(); ++b) {
      if (boxes[b].end - boxes[b].begin < 2) continue;
      int axis = 0;
      const int r = range(boxes[b], &axis);
      if (r > bestRange) {
        bestRange = r;
        bestAxis = axis;
        bestBox = b;
      }
    }
    if (bestBox == boxes.size()) break;
    Box box = boxes[bestBox];
    // A stable sort over input in ascending colour order keeps ties in a fixed order.
    std::stable_sort(colors.begin() + static_cast<std::ptrdiff_t>(box.begin),
                     colors.begin() + static_cast<std::ptrdiff_t>(box.end),
                     [bestAxis](const ColorCount& a, const ColorCount& b) {
                       return Channel(a.rgb, bestAxis) < Channel(b.rgb, bestAxis);
                     });
    uint64_t total = 0;
    for (size_t i = box.begin; i < box.end; ++i) total += colors[i].count;
    uint64_t acc = 0;
    // The split is the first point where the cumulative count reaches half, but at most end - 1,
    // so both halves keep a colour. Example: counts {1, 1, 6} split before the 6.
    size_t split = box.begin + 1;
    for (size_t i = box.begin; i < box.end - 1; ++i) {
      acc += colors[i].count;
      split = i + 1;
      if (acc * 2 >= total) break;
    }
    boxes[bestBox] = {box.begin, split};
    boxes.push_back({split, box.end});
  }
  std::vector<uint32_t> pal;
  for (const Box& b : boxes) {
    uint64_t sum[3] = {0, 0, 0}, n = 0;
    for (size_t i = b.begin; i < b.end; ++i) {
      for (int c = 0; c < 3; ++c) sum[c] += uint64_t(Channel(colors[i].rgb, c)) * colors[i].count;
      n += colors[i].count;
    }
    uint32_t rgb = 0;
    // A rounded weighted mean. Example: red 10 once and red 20 three times give (10 + 60 + 2) / 4
    // = 18.
    for (int c = 0; c < 3; ++c) rgb |= static_cast<uint32_t>((sum[c] + n / 2) / n) << (16 - 8 * c);
    pal.push_back(rgb);
  }
  return pal;
}

// Squared RGB distance; on a tie the lower index wins.
int Nearest(const std::vector<uint32_t>& pal, uint32_t rgb) {
  int best = 0;
  int bestDist = 1 << 30;
  for (size_t i = 0; i < pal.size(); ++i) {
    int d = 0;
    for (int c = 0; c < 3; ++c) {
      const int diff = Channel(pal[i], c) - Channel(rgb, c);
      d += diff * diff;
    }
    if (d < bestDist) {
      bestDist = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

}  // namespace

std::vector<uint8_t> EncodeAnimatedGif(int width, int height, const std::vector<GifFrame>& frames) {
  const size_t pixelCount = static_cast<size_t>(width) * height;
  std::map<uint32_t, uint32_t> histogram;  // ordered, so the palette does not depend on hashing
  for (const GifFrame& f : frames) {
    if (f.pixels.size() != pixelCount) throw std::invalid_argument("EncodeAnimatedGif: frame size");
    for (uint32_t p : f.pixels) {
      // Only pixels with alpha 128 or more count, the same test that later picks the transparent
      // index.
      if ((p >> 24) >= 128) ++histogram[p & 0xFFFFFF];
    }
  }
  std::vector<ColorCount> colors;
  for (auto [rgb, n] : histogram) colors.push_back({rgb, n});
  // 255 at most, so one index is left for transparency.
  std::vector<uint32_t> palette = MedianCut(colors, 255);
  const int transparent = static_cast<int>(palette.size());
  palette.push_back(0);
  // The table holds the smallest power of two, at least 2, that fits the palette plus the
  // transparent entry. Examples: 201 entries need 8 bits (256); 4 entries need 2.
  int tableBits = 1;
  while ((1u << tableBits) < palette.size()) ++tableBits;
  palette.resize(size_t{1} << tableBits, 0);
  // GIF's LZW minimum code size is at least 2, even for a two-colour table.
  const int minCodeSize = std::max(2, tableBits);

  // The transparent slot and the padding are left out, so no opaque colour can map to them.
  const std::vector<uint32_t> opaque(palette.begin(), palette.begin() + transparent);
  std::unordered_map<uint32_t, int> lookup;
  // Every histogram colour is resolved once, so frame pixels need only a lookup.
  for (const ColorCount& c : colors) lookup[c.rgb] = Nearest(opaque, c.rgb);

  std::vector<uint8_t> out;
  for (char c : std::string_view("GIF89a")) out.push_back(static_cast<uint8_t>(c));
  Put16(out, static_cast<uint32_t>(width));
  Put16(out, static_cast<uint32_t>(height));
  // Flags: a global table is present, colour resolution 7, and table size tableBits - 1. Example:
  // 8 bits give 0xF7.
  Put8(out, 0x80 | 0x70 | (tableBits - 1));
  Put8(out, transparent);  // background = transparent, so disposal clears to nothing
  // Pixel aspect ratio 0: none given.
  Put8(out, 0);
  for (uint32_t c : palette) {
    Put8(out, (c >> 16) & 0xFF);
    Put8(out, (c >> 8) & 0xFF);
    Put8(out, c & 0xFF);
  }
  // Loop for ever.
  Put8(out, 0x21);
  Put8(out, 0xFF);
  Put8(out, 11);
  for (char c : std::string_view("NETSCAPE2.0")) out.push_back(static_cast<uint8_t>(c));
  Put8(out, 3);
  Put8(out, 1);
  // A loop count of 0 means no limit.
  Put16(out, 0);
  Put8(out, 0);

  for (const GifFrame& f : frames) {
    Put8(out, 0x21);
    Put8(out, 0xF9);
    Put8(out, 4);
    // Delays are stored in hundredths of a second, rounded. Example: 45 ms becomes 5, and 100 ms
    // becomes 10.
    Put8(out, (2 << 2) | 1);  // restore to background, transparent index present
    Put16(out, static_cast<uint32_t>((f.delayMs + 5) / 10));
    Put8(out, transparent);
    Put8(out, 0);

    // Each frame covers the whole canvas from (0, 0), has no local colour table and is not
    // interlaced.
    Put8(out, 0x2C);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(width));
    Put16(out, static_cast<uint32_t>(height));
    Put8(out, 0);

    std::vector<uint8_t> indices(pixelCount);
    for (size_t i = 0; i < pixelCount; ++i) {
      const uint32_t p = f.pixels[i];
      // Every opaque colour is already in lookup from the histogram pass, so operator[] adds
      // nothing.
      indices[i] = static_cast<uint8_t>((p >> 24) >= 128 ? lookup[p & 0xFFFFFF] : transparent);
    }
    const std::vector<uint8_t> lzw = GifLzwEncode(indices, minCodeSize);
    Put8(out, minCodeSize);
    // Data goes in blocks of at most 255 bytes, each preceded by its length, and a zero length
    // ends the frame. Example: 600 bytes become 255, 255 and 90.
    for (size_t pos = 0; pos < lzw.size(); pos += 255) {
      const size_t n = std::min<size_t>(255, lzw.size() - pos);
      Put8(out, static_cast<int>(n));
      out.insert(out.end(), lzw.begin() + static_cast<std::ptrdiff_t>(pos),
                 lzw.begin() + static_cast<std::ptrdiff_t>(pos + n));
    }
    Put8(out, 0);
  }
  // The GIF trailer byte.
  Put8(out, 0x3B);
  return out;
}

}  // namespace skingen
