// Names in the editor's messages: short ones whole, long ones cut to a readable start and end,
// never inside a character; and the file errors that name a file that way.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "platform/file_errors.h"
#include "regioneditor/file_messages.h"
#include "tests/support/temp_dir.h"

namespace mw {
namespace {

// Characters of UTF-8 text.
size_t Chars(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

TEST(ReadableName, ShortNamesStayWholeLongOnesKeepTheirStartAndEnd) {
  const std::string most(kReadableNameChars, 'a');
  EXPECT_EQ(ReadableName(""), "");
  EXPECT_EQ(ReadableName("/home/autor/skin.bmp"), "/home/autor/skin.bmp");
  EXPECT_EQ(ReadableName(most), most);
  const std::string name = "/anfang/" + std::string(5000, 'x') + "/ende/bild.bmp";
  const std::string shown = ReadableName(name);
  EXPECT_EQ(Chars(shown), kReadableNameChars);
  EXPECT_EQ(shown.rfind("/anfang/", 0), 0u);
  EXPECT_EQ(shown.substr(shown.size() - 14), "/ende/bild.bmp");
  EXPECT_NE(shown.find("\u2026"), std::string::npos);
  EXPECT_EQ(ReadableName(std::string(60'000'000, 'y')).size(), Chars(shown) + 2);
}

TEST(ReadableName, NeverCutsACharacter) {
  // Two-, three- and four-byte characters, so every cut falls somewhere else in one.
  for (const std::string unit : {"\u00fc", "\u20ac", "\U0001F600", "a\u00fc\u20ac"}) {
    std::string name;
    while (Chars(name) < 3 * kReadableNameChars) name += unit;
    const std::string shown = ReadableName(name);
    EXPECT_EQ(Chars(shown), kReadableNameChars) << unit;
    // Only whole characters: it reads back as the same units around the ellipsis.
    const size_t cut = shown.find("\u2026");
    ASSERT_NE(cut, std::string::npos);
    EXPECT_EQ(name.rfind(shown.substr(0, cut), 0), 0u) << unit;
    const std::string tail = shown.substr(cut + 3);
    EXPECT_EQ(name.substr(name.size() - tail.size()), tail) << unit;
  }
  // Bytes that are no UTF-8 count one each.
  EXPECT_EQ(ReadableName(std::string(500, '\xFC')).size(), kReadableNameChars - 1 + 3);
}

TEST(ReadableName, FileErrorsNameTheFileReadably) {
  nb::test::TempDir dir("mw-names");
  const std::string deep = dir.Path() + "/" + std::string(200, 'o') + "/" + std::string(200, 'p');
  for (const auto& command :
       {std::function<void()>([&] { ReadNamedFile(deep + "/a", 100); }), std::function<void()>([&] {
          WriteNamedFile(deep + "/b", "x", nb::FileErrorTexts::OpenCreate);
        })}) {
    try {
      command();
      ADD_FAILURE() << "no error";
    } catch (const nb::FileError& e) {
      const std::string message = e.what();
      EXPECT_EQ(e.ErrorNumber(), ENOENT);
      EXPECT_NE(message.find(ReadableName(deep + "/a").substr(0, 60)), std::string::npos)
          << message;
      EXPECT_EQ(message.find(std::string(200, 'o')), std::string::npos) << message;
      EXPECT_LT(Chars(message), kReadableNameChars + 120) << message;
    }
  }
}

}  // namespace
}  // namespace mw
