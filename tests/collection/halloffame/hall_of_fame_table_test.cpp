/*
 * Checks the hall-of-fame table functions without any widget: the fixed byte layout and its
 * decoder, the insert that keeps entries in time order, the conversion of a typed UTF-8 name into
 * the stored Windows-1252 bytes, and the display lines that pad each name with dots to a width.
 * The dot functions take a width function, so Width7 makes every byte 7 pixels wide and the
 * expected counts can be worked out by hand. Parameterised suites feed the insert and name cases,
 * each printed by its label.
 */
#include "collection/halloffame/hall_of_fame_table.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/windows1252.h"

namespace nb {
namespace {

// Fills the entries in the given order with names P0, P1, ... and steps equal to the index,
// leaving the remaining entries default.
THallOfFameTable TableOfTimes(std::initializer_list<uint32_t> times) {
  THallOfFameTable t;
  int i = 0;
  for (uint32_t time : times) {
    t.Entries[static_cast<size_t>(i)] = {"P" + std::to_string(i), time, i};
    ++i;
  }
  return t;
}

// Collects the time of all ten entries, including the zero time of empty ones, so results compare
// against a full-length vector.
std::vector<uint32_t> Times(const THallOfFameTable& t) {
  std::vector<uint32_t> v;
  for (const auto& e : t.Entries) v.push_back(e.Time);
  return v;
}

// Each entry is 24 bytes: a length byte, 15 name bytes padded with zeros, then time and steps as
// little-endian 32-bit values; ten entries make the 240-byte block, two entries fill the first 48
// bytes, and every empty entry encodes as zeros.
TEST(HallOfFameLayout, EncodesTheGoldenBytes) {
  THallOfFameTable t;
  t.Entries[0] = {"Anna", 7000, 42};
  t.Entries[1] = {"Bj\xF6rn", 0x01020304, -1};
  const std::vector<uint8_t> block = EncodeHallOfFame(t);
  ASSERT_EQ(block.size(), kHallOfFameTableSize);
  const uint8_t golden[48] = {
      // Entry 0: length 4, "Anna", zero padding to 16; 7000 = 0x1B58; 42.
      4, 'A', 'n', 'n', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
      0x58, 0x1B, 0, 0, 42, 0, 0, 0,
      // Entry 1: "Björn" with ö as the single byte 0xF6; the time little-endian; steps -1.
      5, 'B', 'j', 0xF6, 'r', 'n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
      0x04, 0x03, 0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_TRUE(std::equal(golden, golden + 48, block.begin()));
  EXPECT_TRUE(std::all_of(block.begin() + 48, block.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(DecodeHallOfFame(block), t);
}

// Only a block of exactly the table size decodes, so 239, 241 and 0 bytes give no table; with
// every byte 'x', the first name still comes out as the 15 bytes after the length.
TEST(HallOfFameLayout, ReadsOutsideDataSafely) {
  std::vector<uint8_t> block(kHallOfFameTableSize, 'x');
  block[0] = 200;  // a length above 15 reads as 15
  const auto t = DecodeHallOfFame(block);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Entries[0].Name, std::string(15, 'x'));
  EXPECT_FALSE(DecodeHallOfFame(std::vector<uint8_t>(239)));
  EXPECT_FALSE(DecodeHallOfFame(std::vector<uint8_t>(241)));
  EXPECT_FALSE(DecodeHallOfFame({}));
}

// One insertion case: the times already in the table from the top, the new time, the place it
// should get or nullopt when it stays out, and the leading times expected afterwards.
struct InsertCase {
  const char* Label;
  std::vector<uint32_t> Before;
  uint32_t Time;
  std::optional<int> Place;
  std::vector<uint32_t> After;
};
void PrintTo(const InsertCase& c, std::ostream* os) {
  *os << c.Label;
}

class HallOfFameInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(HallOfFameInsert, KeepsTimeOrder) {
  const InsertCase& c = GetParam();
  THallOfFameTable t;
  // Names P0 to P9 sort in the same order as their places, which lets the final loop check by name
  // that the entries other than the new one keep their order.
  for (size_t i = 0; i < c.Before.size(); ++i)
    t.Entries[i] = {"P" + std::to_string(i), c.Before[i], static_cast<int32_t>(i)};
  const THallOfFameTable before = t;
  EXPECT_EQ(InsertHallOfFameEntry(t, "New", c.Time, 77), c.Place);
  std::vector<uint32_t> after = c.After;
  // The expected list is padded with zeros to ten, the time of an empty entry.
  after.resize(kHallOfFameEntryCount, 0);
  EXPECT_EQ(Times(t), after);
  // A time that is not entered must leave every entry unchanged, names and steps included.
  if (!c.Place) {
    EXPECT_EQ(t, before);
    return;
  }
  const auto place = static_cast<size_t>(*c.Place);
  EXPECT_EQ(t.Entries[place].Name, "New");
  EXPECT_EQ(t.Entries[place].Steps, 77);
  // The others keep their relative order.
  std::vector<std::string> names;
  for (size_t i = 0; i < kHallOfFameEntryCount; ++i)
    if (i != place && t.Entries[i].Time) names.push_back(t.Entries[i].Name);
  for (size_t i = 1; i < names.size(); ++i) EXPECT_LT(names[i - 1], names[i]);
}

// An equal time goes after the existing ones, so 7000 added to {5000, 7000, 7000} lands at place
// 3; a full table takes a new time only if it is strictly faster than the tenth, which then drops
// out; a zero time is stored as 1, since a time of 0 marks an empty entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, HallOfFameInsert,
    ::testing::Values(
        InsertCase{"EmptyTable", {}, 9000, 0, {9000}},
        InsertCase{"EqualTimesGoAfter", {5000, 7000, 7000}, 7000, 3, {5000, 7000, 7000, 7000}},
        InsertCase{"FastestOfTenPushesTheSlowestOut",
                   {5000, 5100, 5200, 5300, 5400, 5500, 5600, 5700, 5800, 5900},
                   4000,
                   0,
                   {4000, 5000, 5100, 5200, 5300, 5400, 5500, 5600, 5700, 5800}},
        InsertCase{"TenNotSlowerLeaveTheTable",
                   {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                   10,
                   std::nullopt,
                   {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        InsertCase{"ZeroIsStoredAsOne", {5000}, 0, 0, {1, 5000}},
        InsertCase{"LongestTimeLast", {5000}, 0xFFFFFFFEu, 1, {5000, 0xFFFFFFFEu}}));

// A 20-byte name keeps its first 15 bytes.
TEST(HallOfFameInsert, CutsTheNameToFifteenBytes) {
  THallOfFameTable t;
  InsertHallOfFameEntry(t, "abcdefghijklmnopqrst", 100, 1);
  EXPECT_EQ(t.Entries[0].Name, "abcdefghijklmno");
}

struct NameCase {
  const char* Label;
  std::string Typed;   // UTF-8
  std::string Stored;  // Windows-1252
};
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.Label;
}

class HallOfFameNameTest : public ::testing::TestWithParam<NameCase> {};

// The typed UTF-8 is converted, stripped of leading blanks, cut to 15 bytes and stripped at the
// end: seventeen ä (34 UTF-8 bytes) become fifteen 0xE4 bytes, and in "abcdefghijklmn opq" the cut
// leaves a trailing blank that is removed. Any character outside the code page, an emoji or a
// malformed byte each become one '?', and DEL and the no-break space count as blanks.
TEST_P(HallOfFameNameTest, ConvertsCutsAndTrims) {
  EXPECT_EQ(HallOfFameName(GetParam().Typed), GetParam().Stored);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HallOfFameNameTest,
    ::testing::Values(
        NameCase{"Plain", "Anna", "Anna"},
        NameCase{"Umlauts", "J\xC3\xBCrgen M\xC3\xB6\xC3\x9F", "J\xFCrgen M\xF6\xDF"},
        NameCase{"EuroAndQuotes", "\xE2\x82\xAC \xE2\x80\x9Eok\xE2\x80\x9C", "\x80 \x84ok\x93"},
        NameCase{"MissingCharactersBecomeQuestionMarks", "\xE6\x97\xA5\xE6\x9C\xAC x", "?? x"},
        NameCase{"EmojiIsOneQuestionMark", "a\xF0\x9F\x98\x80z", "a?z"},
        NameCase{"BlanksAndControlsTrimmed", " \t\r\n Anna \x7F\xC2\xA0", "Anna"},
        NameCase{"OnlyBlanks", "   \t ", ""},
        NameCase{"CutAfterConversion",
                 "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
                 "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"
                 "\xC3\xA4\xC3\xA4\xC3\xA4",
                 std::string(15, '\xE4')},
        NameCase{"BlankAtTheCutIsTrimmed", "abcdefghijklmn opq", "abcdefghijklmn"},
        NameCase{"LeadingBlanksDoNotCountTowardsTheCut", "   abcdefghijklmnop", "abcdefghijklmno"},
        NameCase{"MalformedUtf8",
                 "a\xFF"
                 "b",
                 "a?b"}));

// The stored name keeps every character of the code page as its one byte.
TEST(HallOfFameName, KeepsEveryCharacterOfTheCodePage) {
  // Each assigned byte from 0x20 up is turned into UTF-8 and back; the x on either side keeps a
  // blank such as 0x20 or 0xA0 from being trimmed, and the five unassigned bytes and 0x7F are
  // skipped.
  for (int b = 0x20; b < 0x100; ++b) {
    const std::string utf8 = Windows1252ToUtf8(std::string(1, static_cast<char>(b)));
    const bool unassigned = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
    if (unassigned || b == 0x7F) continue;
    EXPECT_EQ(HallOfFameName("x" + utf8 + "x"), "x" + std::string(1, static_cast<char>(b)) + "x")
        << "byte " << b;
  }
}

// Every character 7 pixels wide: the reference is a plain count.
int Width7(const std::string& s) {
  return static_cast<int>(s.size()) * 7;
}

// The reference tries every dot count below 80 on the line of name, blank, dots and colon, and
// keeps the last one under 300 pixels; HallOfFameDotCount must give the same, however it searches.
TEST(HallOfFameDots, BisectionFindsTheLongestNarrowerLine) {
  for (const std::string& name :
       std::vector<std::string>{"", "Anna", "abcdefghijklmno", std::string(60, 'W')}) {
    // For the empty name, a blank, 40 dots and a colon make 42 characters, 294 pixels, and a 41st
    // dot would make 301; sixty W's alone take 420 pixels, so that name gets no dots.
    const int k = HallOfFameDotCount(name, 300, Width7);
    int reference = 0;
    for (int n = 0; n < 80; ++n)
      if (Width7(name + " " + std::string(static_cast<size_t>(n), '.') + ":") < 300) reference = n;
    EXPECT_EQ(k, reference) << name;
  }
  // An empty name: 7 * (k + 2) < 300 gives 40.
  EXPECT_EQ(HallOfFameDotCount("", 300, Width7), 40);
  // Nothing fits: no dots; everything fits: 79.
  EXPECT_EQ(HallOfFameDotCount("", 1, Width7), 0);
  // With a width of 1 nothing fits and the count is 0; with 100000 every count fits and the result
  // stops at 79.
  EXPECT_EQ(HallOfFameDotCount("", 100000, Width7), 79);
}

// Display lines stop at the first empty entry, so the entry at place 4 behind the empty place 3 is
// not shown; the stored name comes out as UTF-8, step counts are padded to three digits, and each
// empty line is a blank, the 40 dots that fit an empty name at 300 pixels, and a colon.
TEST(HallOfFameDots, ThreeEntriesAndSevenEmptyLines) {
  THallOfFameTable t = TableOfTimes({123456, 200000, 3723400});
  t.Entries[0].Name = "J\xFCrgen";
  t.Entries[4] = {"Hidden", 5, 5};  // after the first empty entry: shown as empty
  const HallOfFameLines lines = HallOfFameDisplayLines(t, 300, Width7);
  ASSERT_EQ(lines.Names.size(), 10u);
  EXPECT_EQ(lines.Names[0].rfind("J\xC3\xBCrgen .", 0), 0u);
  EXPECT_EQ(lines.Times[0], "0:02:03.5");
  EXPECT_EQ(lines.Times[2], "1:02:03.4");
  EXPECT_EQ(lines.Steps[1], "[001]");
  for (size_t i = 3; i < 10; ++i) {
    EXPECT_EQ(lines.Names[i], " " + std::string(40, '.') + ":");
    EXPECT_EQ(lines.Times[i], "0:00:00.0");
    EXPECT_EQ(lines.Steps[i], "[000]");
  }
}

}  // namespace
}  // namespace nb
