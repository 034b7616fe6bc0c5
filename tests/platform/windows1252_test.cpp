#include "platform/windows1252.h"

#include <gtest/gtest.h>

namespace nb {
namespace {

// The five bytes the code page leaves unassigned.
bool Unassigned(int b) {
  return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

TEST(Windows1252, MapsTheHighBlockBothWays) {
  EXPECT_EQ(ToWindows1252(U'\u20AC'), 0x80);
  EXPECT_EQ(ToWindows1252(U'\u0178'), 0x9F);
  EXPECT_EQ(ToWindows1252(U'\u00FF'), 0xFF);
  EXPECT_EQ(ToWindows1252(U'\u0081'), std::nullopt);  // C1 controls are not in the code page
  EXPECT_EQ(ToWindows1252(U'\u0100'), std::nullopt);
  for (int b = 0; b < 0x100; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = Windows1252ToUtf8(byte);
    if (Unassigned(b)) {
      // Read as the code point of their value, which the code page then lacks.
      EXPECT_EQ(Utf8CodePoints(utf8), std::u32string(1, static_cast<char32_t>(b))) << b;
      EXPECT_EQ(Utf8ToWindows1252(utf8), "?") << b;
    } else {
      EXPECT_EQ(Utf8ToWindows1252(utf8), byte) << "byte " << b;
    }
  }
}

TEST(Windows1252, TextsBothWays) {
  struct Case {
    const char* bytes;
    const char* utf8;
  };
  const Case cases[] = {
      {"", ""},
      {"C:\\Bilder\\M\xE4"
       "dchen.bmp",
       "C:\\Bilder\\Mädchen.bmp"},
      {"\x80 \x84\x93\x94 \x96", "€ „“” –"},
      {"hinzugef\xFCgt", "hinzugefügt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8) << c.utf8;
    EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.bytes) << c.utf8;
  }
}

TEST(Windows1252, WhatTheCodePageLacksBecomesAQuestionMark) {
  struct Case {
    std::string utf8;
    std::string bytes;
  };
  const Case cases[] = {
      {"Ωmega", "?mega"},
      {"a\xF0\x9F\x98\x80z", "a?z"},  // beyond the basic plane
      {"a\xFF"
       "b",
       "a?b"},              // no UTF-8 lead byte
      {"a\xC3", "a?"},      // cut short at the end
      {"a\xC3(b", "a?(b"},  // a lead byte without its continuation
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.bytes) << c.utf8;
  EXPECT_EQ(Utf8CodePoints("a\xE2\x82"), (std::u32string{U'a', 0xFFFD, 0xFFFD}));
}

// What a stored name is written in: Windows-1252 bytes of letters beyond ASCII are never UTF-8;
// a replacement character written as such is.
TEST(Windows1252, TellsUtf8FromTheCodePage) {
  struct Case {
    std::string bytes;
    bool utf8;
  };
  const Case cases[] = {
      {"", true},
      {"plain.bmp", true},
      {"J\xC3\xB6rg \xE2\x82\xAC \xF0\x9F\x98\x80", true},
      {"a\xEF\xBF\xBD"
       "b",
       true},
      {"J\xF6rg", false},     // Windows-1252 ö before ASCII
      {"Gr\xFC\xDF", false},  // two code-page letters in a row
      {"\x80", false},        // a continuation byte on its own
      {"a\xC3", false},       // cut short at the end
  };
  for (const Case& c : cases) EXPECT_EQ(IsUtf8(c.bytes), c.utf8) << c.bytes;
}

}  // namespace
}  // namespace nb
