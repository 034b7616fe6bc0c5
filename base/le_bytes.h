// Little-endian fields of stored layouts and foreign files (board records, game records, skin
// data, PE images, bitmaps, sounds): the one reader and writer of them in every layer. Callers
// check the bounds first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace nb::le {

inline void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint16_t Get16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void PutI32(uint8_t* p, int32_t v) {
  Put32(p, static_cast<uint32_t>(v));
}
inline int32_t GetI32(const uint8_t* p) {
  return static_cast<int32_t>(Get32(p));
}
inline int16_t GetI16(const uint8_t* p) {
  return static_cast<int16_t>(Get16(p));
}

// The same at an offset into a buffer.
inline uint16_t Get16(std::span<const uint8_t> d, size_t at) {
  return Get16(d.data() + at);
}
inline uint32_t Get32(std::span<const uint8_t> d, size_t at) {
  return Get32(d.data() + at);
}
inline int16_t GetI16(std::span<const uint8_t> d, size_t at) {
  return GetI16(d.data() + at);
}

}  // namespace nb::le
