// Failed expectations show points and strings as what they hold: GoogleTest prints a QPoint
// or a QString as the bytes of the object, and a UTF-16 string with every letter beyond ASCII
// as an escape. The build puts this header in front of every file of a test program
// (numbra_add_gtest), so that all of a program's files print them one way.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

namespace nb::test {

// UTF-16 as UTF-8 in quotes; a half surrogate pair and the control characters as \x escapes.
inline void PrintUtf16(const char16_t* s, size_t n, std::ostream* os) {
  static const char kHex[] = "0123456789ABCDEF";
  auto escape = [os](uint32_t v) {
    *os << "\\x";
    for (int shift = v > 0xFF ? 12 : 4; shift >= 0; shift -= 4) *os << kHex[(v >> shift) & 0xF];
  };
  *os << '"';
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c < 0xE000)) {
      escape(c);
    } else if (c == '"' || c == '\\') {
      *os << '\\' << static_cast<char>(c);
    } else if (c < 0x80) {
      *os << static_cast<char>(c);
    } else {
      const int extra = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
      *os << static_cast<char>((extra == 1 ? 0xC0 : extra == 2 ? 0xE0 : 0xF0) | (c >> (6 * extra)));
      for (int k = extra - 1; k >= 0; --k) *os << static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
    }
  }
  *os << '"';
}

}  // namespace nb::test

// GoogleTest has a printer of its own for std::u16string, which a PrintTo beside the type
// cannot outrank; its universal printer gives way to this one.
namespace testing::internal {
template <>
class UniversalPrinter<std::u16string> {
 public:
  static void Print(const std::u16string& s, std::ostream* os) {
    *os << 'u';
    nb::test::PrintUtf16(s.data(), s.size(), os);
  }
};
}  // namespace testing::internal

// Found beside the types, in the global namespace. Declared without Qt's headers, which would
// bring Qt's keywords into files that use them as names; the bodies are made only where a
// point or a string is printed, and there the type is complete. The constraint makes each the
// better match than GoogleTest's own catch-all printer.
class QPoint;
class QString;

template <typename P>
requires std::same_as<P, QPoint>
void PrintTo(const P& p, std::ostream* os) {
  *os << "(" << p.x() << ", " << p.y() << ")";
}
template <typename S>
requires std::same_as<S, QString>
void PrintTo(const S& s, std::ostream* os) {
  nb::test::PrintUtf16(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()),
                       os);
}
