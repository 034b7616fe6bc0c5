// Small helpers for the skin artwork tests: file bytes, little-endian fields, a Qt application
// made on first use, a temporary folder.
#pragma once

#include <QGuiApplication>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace skintest {

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline int U16(const std::vector<uint8_t>& d, size_t at) {
  return d.at(at) | (d.at(at + 1) << 8);
}
inline int S16(const std::vector<uint8_t>& d, size_t at) {
  return static_cast<int16_t>(U16(d, at));
}
inline uint32_t U32(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t(U16(d, at)) | (uint32_t(U16(d, at + 2)) << 16);
}

struct Rect {
  int x, y, w, h;
  bool operator==(const Rect&) const = default;
};

// Rectangle n of a table of 8-byte x, y, w, h entries starting at byte `base`.
inline Rect RectAt(const std::vector<uint8_t>& d, int n, size_t base = 0) {
  const size_t at = base + 8 * static_cast<size_t>(n);
  return Rect{S16(d, at), S16(d, at + 2), S16(d, at + 4), S16(d, at + 6)};
}

inline QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "skingen-test";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

using nb::test::TempDir;

}  // namespace skintest
