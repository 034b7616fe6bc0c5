// Writes packed DIBs (header, masks, colour table, pixels) field by field, so tests can
// state any value, valid or not.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace nb::testing {

struct DibLayout {
  uint32_t HeaderSize = 40;
  int32_t Width = 1;
  int32_t Height = 1;
  uint16_t BitCount = 24;
  uint32_t Compression = 0;
  uint32_t SizeImage = 0;
  uint32_t ColorsUsed = 0;
  // Written inside the header when HeaderSize >= 52, else right after it.
  std::vector<uint32_t> Masks{};
  std::vector<uint32_t> Palette{};  // 0xRRGGBB, written as it stands
  std::vector<uint8_t> Pixels{};
};

inline void PutLe(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline std::vector<uint8_t> PackDib(const DibLayout& s) {
  std::vector<uint8_t> b;
  PutLe(b, s.HeaderSize, 4);
  PutLe(b, static_cast<uint32_t>(s.Width), 4);
  PutLe(b, static_cast<uint32_t>(s.Height), 4);
  PutLe(b, 1, 2);
  PutLe(b, s.BitCount, 2);
  PutLe(b, s.Compression, 4);
  PutLe(b, s.SizeImage, 4);
  PutLe(b, 0, 4);
  PutLe(b, 0, 4);
  PutLe(b, s.ColorsUsed, 4);
  PutLe(b, 0, 4);
  // Padded up to the stated size, at most to the largest real header (124 bytes); a header
  // that claims to be shorter than 40 bytes keeps all 40.
  const size_t pad = std::min<size_t>(s.HeaderSize, 124);
  if (s.HeaderSize >= 52) {
    for (size_t i = 0; i < 3; ++i) PutLe(b, i < s.Masks.size() ? s.Masks[i] : 0, 4);
    while (b.size() < pad) b.push_back(0);
  } else {
    while (b.size() < pad) b.push_back(0);
    for (uint32_t m : s.Masks) PutLe(b, m, 4);
  }
  for (uint32_t c : s.Palette) PutLe(b, c, 4);  // B, G, R, 0
  b.insert(b.end(), s.Pixels.begin(), s.Pixels.end());
  return b;
}

}  // namespace nb::testing
