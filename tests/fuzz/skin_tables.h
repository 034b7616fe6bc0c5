// A skin library described by its tables, as the skin tables fuzzer takes it: records of
//   kind (one byte: 'S' a string, 'R' a raw data block, 'B' a bitmap), number (16 bits),
//   length (16 bits), and that many bytes,
// all little-endian. A string's bytes are its UTF-16 text; a bitmap's are its width and height
// (16 bits each), and the library gets a picture of that size. A record cut off by the end
// keeps what is there; other kinds are passed over. The library is a resource-only PE image
// built from the records, so the mutations land in the tables, not in the PE structures.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/pe_module.h"
#include "tests/platform/pe_test_image.h"

namespace nb::fuzz {

struct SkinTables {
  std::map<uint32_t, std::u16string> Strings;
  std::map<uint32_t, std::vector<uint8_t>> RcData;
  std::map<uint32_t, std::pair<uint16_t, uint16_t>> Bitmaps;  // width, height
};

// Larger pictures are left out of the library: a run stays short, and the bitmap reader has a
// fuzzer of its own.
inline constexpr int64_t kSkinPixelBudget = 1 << 21;

inline void PutRecord(std::vector<uint8_t>& out, char kind, uint32_t id,
                      std::span<const uint8_t> bytes) {
  const size_t n = std::min<size_t>(bytes.size(), 0xFFFF);
  out.push_back(static_cast<uint8_t>(kind));
  for (const uint32_t v : {id, static_cast<uint32_t>(n)}) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  out.insert(out.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
}

inline std::vector<uint8_t> EncodeSkinTables(const SkinTables& t) {
  std::vector<uint8_t> out;
  for (const auto& [id, text] : t.Strings) {
    std::vector<uint8_t> b;
    for (const char16_t c : text) {
      b.push_back(static_cast<uint8_t>(c));
      b.push_back(static_cast<uint8_t>(c >> 8));
    }
    PutRecord(out, 'S', id, b);
  }
  for (const auto& [id, data] : t.RcData) PutRecord(out, 'R', id, data);
  for (const auto& [id, size] : t.Bitmaps) {
    const uint8_t b[] = {static_cast<uint8_t>(size.first), static_cast<uint8_t>(size.first >> 8),
                         static_cast<uint8_t>(size.second), static_cast<uint8_t>(size.second >> 8)};
    PutRecord(out, 'B', id, b);
  }
  return out;
}

inline SkinTables DecodeSkinTables(std::span<const uint8_t> in) {
  SkinTables t;
  size_t at = 0;
  while (at + 5 <= in.size()) {
    const char kind = static_cast<char>(in[at]);
    const uint32_t id = in[at + 1] | in[at + 2] << 8;
    const size_t length = std::min<size_t>(in[at + 3] | in[at + 4] << 8, in.size() - at - 5);
    const std::span<const uint8_t> bytes = in.subspan(at + 5, length);
    at += 5 + length;
    if (kind == 'S') {
      std::u16string text;
      for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
      t.Strings[id] = std::move(text);
    } else if (kind == 'R') {
      t.RcData[id].assign(bytes.begin(), bytes.end());
    } else if (kind == 'B' && bytes.size() >= 4) {
      t.Bitmaps[id] = {static_cast<uint16_t>(bytes[0] | bytes[1] << 8),
                       static_cast<uint16_t>(bytes[2] | bytes[3] << 8)};
    }
  }
  return t;
}

// A DIB of Width x Height in one colour: run-length coded, it holds only the end of the
// picture, so building and decoding it costs next to nothing whatever its size.
inline std::vector<uint8_t> PlainDib(uint16_t width, uint16_t height) {
  std::vector<uint8_t> b(40 + 4 + 2, 0);
  auto put = [&b](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  put(0, 40, 4);
  put(4, width, 4);
  put(8, height, 4);
  put(12, 1, 2);
  put(14, 8, 2);
  put(16, 1, 4);         // BI_RLE8
  put(20, 2, 4);         // the picture's bytes
  put(32, 1, 4);         // colours used
  put(40, 0xC0C0C0, 4);  // the one colour
  put(44, 0x0100, 2);    // end of the picture
  return b;
}

// The resource-only library the tables describe.
inline std::vector<uint8_t> SkinLibrary(const SkinTables& t) {
  std::vector<testing::TestResource> res;
  std::map<uint32_t, std::vector<std::u16string>> blocks;
  for (const auto& [id, text] : t.Strings) {
    std::vector<std::u16string>& texts = blocks[(id >> 4) + 1];
    texts.resize(16);
    texts[id & 15] = text;
  }
  for (const auto& [block, texts] : blocks)
    res.push_back({kRtString, block, {}, 0x0407, testing::StringBlock(texts)});
  for (const auto& [id, data] : t.RcData) res.push_back({kRtRcData, id, {}, 0x0407, data});
  for (const auto& [id, size] : t.Bitmaps)
    if (int64_t{size.first} * size.second <= kSkinPixelBudget)
      res.push_back({kRtBitmap, id, {}, 0x0407, PlainDib(size.first, size.second)});
  return testing::BuildPeImage(res, false).Bytes;
}

}  // namespace nb::fuzz
