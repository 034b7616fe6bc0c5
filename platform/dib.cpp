#include "platform/dib.h"

#include <algorithm>
#include <bit>

#include "base/le_bytes.h"

namespace nb {
namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;
constexpr uint32_t kInfoHeaderSize = 40;
// From BITMAPV2INFOHEADER on, the colour masks are part of the header.
constexpr uint32_t kHeaderWithMasksSize = 52;
constexpr uint32_t kBlack = 0xFF000000u;

using le::Get16;
using le::Get32;

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return kBlack | (r << 16) | (g << 8) | b;
}

// One colour channel of a 16- or 32-bit pixel, scaled to 0..255.
struct Channel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint64_t Max = 0;

  // False for a mask that is empty, not one run of bits, or wider than the pixel.
  bool Init(uint32_t mask, int bitCount) {
    if (mask == 0) return false;
    if (bitCount < 32 && (mask >> bitCount) != 0) return false;
    Mask = mask;
    Shift = std::countr_zero(mask);
    Max = mask >> Shift;
    return (Max & (Max + 1)) == 0;
  }
  uint32_t Get(uint32_t pixel) const {
    uint64_t v = (pixel & Mask) >> Shift;
    if (Max == 255) return static_cast<uint32_t>(v);
    return static_cast<uint32_t>((v * 255 + Max / 2) / Max);
  }
};

class Decoder {
 public:
  Decoder(std::span<const uint8_t> d, uint64_t pixelsAt) : d_(d), pixelsAt_(pixelsAt) {}

  bool Run(const DibTarget& target) {
    if (d_.size() < kInfoHeaderSize) return false;
    uint32_t headerSize = Get32(d_, 0);
    if (headerSize < kInfoHeaderSize || headerSize > d_.size()) return false;
    int32_t width = static_cast<int32_t>(Get32(d_, 4));
    int32_t height = static_cast<int32_t>(Get32(d_, 8));
    bits_ = Get16(d_, 14);
    uint32_t compression = Get32(d_, 16);
    uint32_t sizeImage = Get32(d_, 20);
    uint32_t colorsUsed = Get32(d_, 32);

    if (width <= 0 || width > kMaxBitmapSide) return false;
    if (height == 0 || height > kMaxBitmapSide || height < -kMaxBitmapSide) return false;
    bool topDown = height < 0;
    height = topDown ? -height : height;

    switch (compression) {
      case kBiRgb:
        if (bits_ != 1 && bits_ != 4 && bits_ != 8 && bits_ != 16 && bits_ != 24 && bits_ != 32)
          return false;
        break;
      case kBiRle8:
      case kBiRle4:
        if (bits_ != (compression == kBiRle8 ? 8 : 4)) return false;
        // Run-length data is always stored bottom-up.
        if (topDown) return false;
        break;
      case kBiBitfields:
        if (bits_ != 16 && bits_ != 32) return false;
        break;
      default:
        return false;
    }

    uint64_t pos = headerSize;
    if (bits_ == 16 || bits_ == 32) {
      uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
      if (bits_ == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
      if (compression == kBiBitfields) {
        uint64_t at = kInfoHeaderSize;
        if (headerSize < kHeaderWithMasksSize) {
          if (!Has(pos, 12)) return false;
          at = pos;
          pos += 12;
        }
        for (int i = 0; i < 3; ++i) masks[i] = Get32(d_, at + 4 * i);
      }
      for (int i = 0; i < 3; ++i)
        if (!channels_[i].Init(masks[i], bits_)) return false;
    }

    // Palette images: biClrUsed entries, or all 2^bits when it is 0. Deeper images may carry
    // an optional table that is skipped.
    uint64_t tableCount = colorsUsed;
    if (bits_ <= 8) {
      if (tableCount == 0) tableCount = 1u << bits_;
      if (tableCount > 256) return false;
    }
    if (!Has(pos, tableCount * 4)) return false;
    if (bits_ <= 8) {
      for (uint64_t i = 0; i < tableCount; ++i) {
        size_t o = static_cast<size_t>(pos + 4 * i);
        palette_.push_back(Rgb(d_[o + 2], d_[o + 1], d_[o]));
      }
    }
    pos += tableCount * 4;
    if (pixelsAt_ != kPixelsFollowTable) {
      if (pixelsAt_ >= d_.size()) return false;
      gap_ = pixelsAt_ > pos;
      pos = std::max(pos, pixelsAt_);
    }
    pixels_ = d_.subspan(static_cast<size_t>(pos));

    width_ = width;
    height_ = height;
    const bool rle = compression == kBiRle8 || compression == kBiRle4;
    const uint64_t stride = (static_cast<uint64_t>(width) * bits_ + 31) / 32 * 4;
    if (!rle && stride * static_cast<uint64_t>(height) > pixels_.size()) return false;
    out_ = target(width, height);
    if (!out_) return false;
    if (rle) {
      if (sizeImage != 0 && sizeImage < pixels_.size()) pixels_ = pixels_.first(sizeImage);
      std::fill_n(out_, static_cast<size_t>(width) * height, palette_[0]);
      DecodeRle(compression == kBiRle4);
    } else {
      for (int32_t row = 0; row < height; ++row) {
        int32_t y = topDown ? row : height - 1 - row;
        DecodeRow(pixels_.subspan(static_cast<size_t>(stride * row), static_cast<size_t>(stride)),
                  &out_[static_cast<size_t>(y) * width]);
      }
    }
    return true;
  }

  // The pixels were taken behind a gap after the colour table.
  bool Gap() const { return gap_; }

 private:
  bool Has(uint64_t offset, uint64_t length) const {
    return offset <= d_.size() && length <= d_.size() - offset;
  }

  // An index outside a short colour table reads as black.
  uint32_t PaletteColor(uint32_t index) const {
    return index < palette_.size() ? palette_[index] : kBlack;
  }

  uint32_t Masked(uint32_t pixel) const {
    return Rgb(channels_[0].Get(pixel), channels_[1].Get(pixel), channels_[2].Get(pixel));
  }

  void DecodeRow(std::span<const uint8_t> row, uint32_t* out) const {
    const int32_t w = width_;
    switch (bits_) {
      case 1:
        for (int32_t x = 0; x < w; ++x) out[x] = PaletteColor((row[x >> 3] >> (7 - (x & 7))) & 1);
        break;
      case 4:
        for (int32_t x = 0; x < w; ++x)
          out[x] = PaletteColor((x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
        break;
      case 8:
        for (int32_t x = 0; x < w; ++x) out[x] = PaletteColor(row[x]);
        break;
      case 16:
        for (int32_t x = 0; x < w; ++x) out[x] = Masked(Get16(row, 2 * x));
        break;
      case 24:
        for (int32_t x = 0; x < w; ++x) {
          const uint8_t* p = &row[3 * static_cast<size_t>(x)];
          out[x] = Rgb(p[2], p[1], p[0]);
        }
        break;
      case 32:
        for (int32_t x = 0; x < w; ++x) out[x] = Masked(Get32(row, 4 * static_cast<size_t>(x)));
        break;
    }
  }

  // x counts from the left, y from the bottom row, as the stream does. Writes outside the
  // picture are dropped; pixels the stream never reaches keep the first palette colour.
  void Put(int32_t x, int32_t y, uint32_t index) {
    if (x >= width_) return;
    out_[static_cast<size_t>(height_ - 1 - y) * width_ + x] = PaletteColor(index);
  }

  void DecodeRle(bool rle4) {
    const std::span<const uint8_t> s = pixels_;
    const size_t n = s.size();
    const int32_t w = width_;
    const int32_t h = height_;
    size_t p = 0;
    int32_t x = 0;
    int32_t y = 0;
    while (p + 2 <= n) {
      uint32_t count = s[p];
      uint32_t value = s[p + 1];
      p += 2;
      if (count > 0) {
        uint32_t visible = std::min<uint32_t>(count, static_cast<uint32_t>(w - x));
        for (uint32_t k = 0; k < visible; ++k) {
          uint32_t index = rle4 ? ((k & 1) ? value & 0x0F : value >> 4) : value;
          Put(x + static_cast<int32_t>(k), y, index);
        }
        x = std::min<int32_t>(w, x + static_cast<int32_t>(count));
        continue;
      }
      if (value == 0) {  // end of line
        x = 0;
        if (++y >= h) return;
      } else if (value == 1) {  // end of bitmap
        return;
      } else if (value == 2) {  // delta
        if (p + 2 > n) return;
        x = std::min<int32_t>(w, x + s[p]);
        y += s[p + 1];
        p += 2;
        if (y >= h) return;
      } else {  // absolute run, padded to a 16-bit boundary
        size_t bytes = rle4 ? (value + 1) / 2 : value;
        size_t available = std::min(bytes, n - p);
        uint32_t pixelsThere = rle4 ? static_cast<uint32_t>(std::min<size_t>(value, available * 2))
                                    : static_cast<uint32_t>(available);
        uint32_t visible = std::min<uint32_t>(pixelsThere, static_cast<uint32_t>(w - x));
        for (uint32_t k = 0; k < visible; ++k) {
          uint32_t index = rle4 ? ((k & 1) ? s[p + k / 2] & 0x0F : s[p + k / 2] >> 4) : s[p + k];
          Put(x + static_cast<int32_t>(k), y, index);
        }
        if (available < bytes) return;
        x = std::min<int32_t>(w, x + static_cast<int32_t>(value));
        p += (bytes + 1) & ~static_cast<size_t>(1);
      }
    }
  }

  std::span<const uint8_t> d_;
  uint64_t pixelsAt_;
  bool gap_ = false;
  std::span<const uint8_t> pixels_;
  uint16_t bits_ = 0;
  Channel channels_[3];
  std::vector<uint32_t> palette_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  uint32_t* out_ = nullptr;
};

}  // namespace

std::optional<DibImage> DecodeDib(std::span<const uint8_t> packedDib, uint64_t pixelsAt) {
  DibImage img;
  Decoder decoder(packedDib, pixelsAt);
  const bool ok = decoder.Run([&img](int32_t width, int32_t height) {
    img.Width = width;
    img.Height = height;
    img.Pixels.resize(static_cast<size_t>(width) * height);
    return img.Pixels.data();
  });
  if (!ok) return std::nullopt;
  img.PixelGap = decoder.Gap();
  return img;
}

bool DecodeDibInto(std::span<const uint8_t> packedDib, const DibTarget& target, uint64_t pixelsAt) {
  return target && Decoder(packedDib, pixelsAt).Run(target);
}

}  // namespace nb
