#include "platform/registry_text.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace nb {
namespace {

constexpr const char* kHeader = "Windows Registry Editor Version 5.00\n\n";
constexpr size_t kNoLimit = size_t(1) << 40;

std::string DeepPath(int levels) {
  std::string path;
  for (int i = 0; i < levels; ++i) path += "\\k";
  return path;
}

TEST(RegistryTextTest, WriteThenParseGivesTheSameTree) {
  RegTree t;
  RegTree::KeyId k = t.Create("\\Software\\Kelvora\\Sudoku\\2.0");
  t.SetValue(k, "Velocity", RegValue::Integer(-7));
  t.SetValue(k, "", RegValue::String("default \"quoted\" \\ \n\r"));
  t.SetValue(k, "Memory", RegValue::Binary(std::vector<uint8_t>(1872, 0xA5)));
  t.SetValue(t.Create("\\Software\\Kelvora\\Sudoku\\2.0\\Samples"), "Sudoku 1",
             RegValue::String("530070000"));
  t.Create("\\Software\\Empty");
  t.SetValue(RegTree::kRoot, "AtRoot", RegValue::Binary({}));
  t.SetValue(k, "Expand", RegValue::Other(reg_kind::kExpandString, {0x41, 0, 0, 0}));
  t.SetValue(k, "Qword", RegValue::Other(0xb, std::vector<uint8_t>(8, 0xEE)));
  t.SetValue(k, "Highest", RegValue::Other(0xFFFFFFFF, std::vector<uint8_t>(100, 1)));
  std::string text;
  ASSERT_TRUE(WriteRegistryText(t, text, kNoLimit));
  RegTree again;
  ASSERT_TRUE(ParseRegistryText(text, again).Ok());
  EXPECT_TRUE(again == t);
  std::string twice;
  ASSERT_TRUE(WriteRegistryText(again, twice, kNoLimit));
  EXPECT_EQ(twice, text);
}

TEST(RegistryTextTest, DeletedValuesKeepTheOrderOfTheOthers) {
  RegTree t;
  RegTree::KeyId k = t.Create("\\K");
  for (int i = 0; i < 100; ++i) t.SetValue(k, "V" + std::to_string(i), RegValue::Integer(i));
  for (int i = 0; i < 100; ++i)
    if (i % 3 != 0) {
      EXPECT_TRUE(t.DeleteValue(k, "v" + std::to_string(i)));
    }
  EXPECT_FALSE(t.DeleteValue(k, "V1"));
  t.SetValue(k, "V1", RegValue::Integer(-1));  // back, now at the end
  std::vector<std::string> names;
  t.ForEachValue(k, [&](const std::string& name, const RegValue&) { names.push_back(name); });
  ASSERT_EQ(names.size(), 35u);
  for (int i = 0; i < 34; ++i) EXPECT_EQ(names[i], "V" + std::to_string(3 * i));
  EXPECT_EQ(names.back(), "V1");
  EXPECT_EQ(t.FindValue(k, "V99")->Int, 99);
  EXPECT_EQ(t.ValueCount(k), 35u);
}

TEST(RegistryTextTest, RemovedKeysTakeTheirSubtreeAndFreeTheirNames) {
  RegTree t;
  t.SetValue(t.Create("\\A\\B\\C"), "x", RegValue::Integer(1));
  t.Create("\\A\\D");
  ASSERT_TRUE(t.RemoveKey(t.Find("\\a\\b")));
  EXPECT_EQ(t.Find("\\A\\B"), RegTree::kNoKey);
  EXPECT_EQ(t.Find("\\A\\B\\C"), RegTree::kNoKey);
  EXPECT_NE(t.Find("\\A\\D"), RegTree::kNoKey);
  EXPECT_FALSE(t.RemoveKey(RegTree::kRoot));
  // The name is free again, and the new key starts empty.
  RegTree::KeyId c = t.Create("\\A\\B\\C");
  EXPECT_EQ(t.FindValue(c, "x"), nullptr);
  EXPECT_EQ(t.SubKeys(t.Find("\\A")).size(), 2u);
}

TEST(RegistryTextTest, AKeyTwentyThousandLevelsDeepNeedsNoRecursion) {
  const std::string path = DeepPath(20000);
  const std::string text =
      std::string(kHeader) + "[HKEY_CURRENT_USER" + path + "]\n\"deep\"=dword:00000001\n";
  {
    RegTree t;
    ASSERT_TRUE(ParseRegistryText(text, t).Ok());
    RegTree::KeyId k = t.Find(path);
    ASSERT_NE(k, RegTree::kNoKey);
    EXPECT_EQ(t.FindValue(k, "deep")->Int, 1);
    RegTree copy = t;
    EXPECT_TRUE(copy == t);
    // Every parent under its full path: about 400 MB, so the writer stops at its limit.
    std::string out;
    EXPECT_FALSE(WriteRegistryText(t, out, 64 << 20));
    EXPECT_LE(out.size(), (64u << 20) + 2 * text.size());
    EXPECT_TRUE(t.RemoveKey(t.Find("\\k\\k")));
    EXPECT_EQ(t.Find(path), RegTree::kNoKey);
  }  // and the destruction
}

std::string Utf16Lines(std::initializer_list<std::u16string_view> lines) {
  std::string file = "\xFF\xFE";
  for (std::u16string_view line : lines)
    for (char16_t c : std::u16string(line) + u"\r\n")
      file += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return file;
}

// The text in regedit's form and back: strings beyond the first plane, and lone surrogates,
// which UTF-8 cannot hold but the tree keeps, so the units come back as they were.
TEST(RegistryTextTest, Utf16TextComesBackUnitForUnit) {
  const std::u16string_view section = u"[HKEY_CURRENT_USER\\Gr\u00f6\u00dfe \U0001F600]";
  const std::u16string_view string = u"\"K\u00e4se\"=\"\u20ac \U0001F600 \xD800 \xDC00 \xDBFF\"";
  const std::string file = Utf16Lines({u"Windows Registry Editor Version 5.00", u"", section,
                                       string, u"\"X\"=hex(7):61,00,00,00,\\", u"  00,00", u""});
  RegTree t;
  const RegParseResult r = ParseRegistryText(file, t);
  ASSERT_TRUE(r.Ok()) << r.BadLine;
  EXPECT_EQ(r.Form, RegTextForm::Utf16);
  const RegTree::KeyId k = t.Find(
      "\\Gr\xC3\xB6\xC3\x9F"
      "e \xF0\x9F\x98\x80");
  ASSERT_NE(k, RegTree::kNoKey);
  const RegValue* v = t.FindValue(k, "K\xC3\xA4se");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Str.substr(0, 9), "\xE2\x82\xAC \xF0\x9F\x98\x80 ");
  EXPECT_EQ(*t.FindValue(k, "X"), RegValue::Other(7, {0x61, 0, 0, 0, 0, 0}));

  std::string utf8, wide;
  ASSERT_TRUE(WriteRegistryText(t, utf8, kNoLimit));
  ASSERT_TRUE(RegistryTextAsUtf16(utf8, wide, kNoLimit));
  EXPECT_EQ(wide, Utf16Lines({u"Windows Registry Editor Version 5.00", u"", section, string,
                              u"\"X\"=hex(7):61,00,00,00,00,00", u""}));
  RegTree again;
  const RegParseResult r2 = ParseRegistryText(wide, again);
  ASSERT_TRUE(r2.Ok());
  EXPECT_EQ(r2.Form, RegTextForm::Utf16);
  EXPECT_TRUE(again == t);
  // The limit counts the UTF-16 bytes.
  std::string limited;
  EXPECT_FALSE(RegistryTextAsUtf16(utf8, limited, wide.size() - 1));
  EXPECT_TRUE(RegistryTextAsUtf16(utf8, limited, wide.size()));
}

TEST(RegistryTextTest, BytesThatAreNoUtf8HaveNoUtf16Form) {
  std::string out;
  for (const char* bad :
       {"\xE9", "\xC3", "\xC0\x80", "\xED\xA0\x80\xED\xB0\x80", "\xF4\x90\x80\x80", "\xE2\x82"})
    EXPECT_FALSE(RegistryTextAsUtf16(std::string("a") + bad + "b", out, kNoLimit)) << bad;
  ASSERT_TRUE(RegistryTextAsUtf16("\xED\xA0\x80 \xED\xB0\x80\n", out, kNoLimit));
  EXPECT_EQ(out, std::string("\xFF\xFE\x00\xD8 \0\x00\xDC\r\0\n\0", 12));
}

TEST(RegistryTextTest, Utf16ValueTextEndsAtItsFirstZero) {
  EXPECT_EQ(Utf16ValueText({0x41, 0, 0xe4, 0, 0, 0, 0x42, 0}), "A\xC3\xA4");
  EXPECT_EQ(Utf16ValueText({0x41, 0, 0x42}), "A");  // an odd byte at the end is no character
  EXPECT_EQ(Utf16ValueText({}), "");
  EXPECT_EQ(Utf16ValueText({0x3d, 0xd8, 0x00, 0xde}), "\xF0\x9F\x98\x80");
}

struct TextCase {
  const char* Label;
  std::string Body;  // after the header
  bool Parses;
  bool Cut;
};
void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.Label;
}

class RegistryTextEndTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(RegistryTextEndTest, AFileThatEndsInsideAValueIsDamaged) {
  const TextCase& c = GetParam();
  RegTree t;
  RegParseResult r =
      ParseRegistryText(std::string(kHeader) + "[HKEY_CURRENT_USER\\S]\n" + c.Body, t);
  EXPECT_EQ(r.Ok(), c.Parses);
  EXPECT_EQ(r.EndsInsideValue, c.Cut);
  if (!c.Parses) {
    EXPECT_EQ(r.BadLine, 4);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RegistryTextEndTest,
    ::testing::Values(TextCase{"HexEndingWithComma", "\"D\"=hex:01,02,", false, true},
                      TextCase{"HexEndingWithCommaAndLineEnd", "\"D\"=hex:01,02,\n", false, true},
                      TextCase{"HexCommaInTheMiddle", "\"D\"=hex:01,02,\n\"E\"=dword:00000001\n",
                               false, false},
                      TextCase{"ContinuationWithoutNextLine", "\"D\"=hex:01,02,\\\n", false, true},
                      TextCase{"HexWithoutLineEnd", "\"D\"=hex:01,02", false, true},
                      TextCase{"HalfAByte", "\"D\"=hex:01,0", false, true},
                      TextCase{"ShortDwordWithoutLineEnd", "\"D\"=dword:0000", false, true},
                      TextCase{"UnclosedString", "\"D\"=\"abc", false, true},
                      TextCase{"UnclosedName", "\"D", false, true},
                      TextCase{"WholeHex", "\"D\"=hex:01,02\n", true, false},
                      TextCase{"WholeDwordWithoutLineEnd", "\"D\"=dword:00000001", true, false},
                      TextCase{"ShortDwordWithLineEnd", "\"D\"=dword:1\n", true, false},
                      TextCase{"WholeStringWithoutLineEnd", "\"D\"=\"abc\"", true, false},
                      TextCase{"ContinuedHex", "\"D\"=hex:01,\\\n  02\n", true, false},
                      TextCase{"HexTypeCut", "\"D\"=hex(2", false, true},
                      TextCase{"HexTypeCutBeforeTheColon", "\"D\"=hex(2)", false, true},
                      TextCase{"HexTypeWithoutColon", "\"D\"=hex(2)01\n", false, false},
                      TextCase{"HexTypeEmpty", "\"D\"=hex():01\n", false, false},
                      TextCase{"HexTypeNotHex", "\"D\"=hex(2z):01\n", false, false},
                      TextCase{"HexTypeTooLong", "\"D\"=hex(123456789):01\n", false, false},
                      TextCase{"HexTypeWithoutData", "\"D\"=hex(0):\n", true, false},
                      TextCase{"HexTypeEndingWithComma", "\"D\"=hex(7):01,", false, true},
                      TextCase{"ContinuedHexType", "\"D\"=hex(b):01,\\\n  02\n", true, false},
                      TextCase{"HexTypeInCapitals", "\"D\"=hex(B):0A\n", true, false}),
    [](const auto& info) { return std::string(info.param.Label); });

// Later sections apply in order, as regedit's import does: a value set again, "name"=- deleting a
// value, [-key] deleting a key with everything below it (and the values after it going nowhere).
TEST(RegistryTextTest, LaterSectionsSetAndDeleteInOrder) {
  RegTree t;
  const RegParseResult r =
      ParseRegistryText(std::string(kHeader) +
                            "[HKEY_CURRENT_USER\\A]\n\"x\"=dword:00000001\n"
                            "\"y\"=\"old\"\n@=\"d\"\n"
                            "[HKEY_CURRENT_USER\\A\\B\\C]\n\"z\"=hex:01\n"
                            "[HKEY_CURRENT_USER\\A]\n\"x\"=dword:00000002\n\"Y\"=-\n"
                            "@=-\n\"never there\"=-\n"
                            "[-HKEY_CURRENT_USER\\A\\B]\n\"lost\"=dword:00000009\n"
                            "[-HKEY_CURRENT_USER\\Missing]\n"
                            "[HKEY_CURRENT_USER\\A\\B]\n",
                        t);
  ASSERT_TRUE(r.Ok()) << r.BadLine;
  const RegTree::KeyId a = t.Find("\\A");
  EXPECT_EQ(t.FindValue(a, "x")->Int, 2);
  EXPECT_EQ(t.FindValue(a, "y"), nullptr);
  EXPECT_EQ(t.FindValue(a, ""), nullptr);
  const RegTree::KeyId b = t.Find("\\A\\B");
  ASSERT_NE(b, RegTree::kNoKey);
  EXPECT_TRUE(t.SubKeys(b).empty());
  EXPECT_FALSE(t.HasValues(b));
  RegTree root;
  EXPECT_FALSE(ParseRegistryText(std::string(kHeader) + "[-HKEY_CURRENT_USER]\n", root).Ok());
}

// The text of changes, and the block around it in each form: a mark line with the length and
// the CRC-32 of what follows, then the sections.
TEST(RegistryTextTest, AChangeBlockNamesItsLengthAndCheckSum) {
  using Kind = RegChange::Kind;
  const std::vector<RegChange> changes = {
      {Kind::SetValue, "Software\\K", "V", RegValue::Integer(26)},
      {Kind::SetValue, "Software\\K", "", RegValue::String("J\xC3\xB6rg \"x\"")},
      {Kind::DeleteValue, "Software\\K", "Old", {}},
      {Kind::CreateKey, "Software\\K\\New", {}, {}},
      {Kind::DeleteKey, "Software\\K\\Gone", {}, {}},
      {Kind::SetValue, "Software\\K", "B", RegValue::Binary({1, 2})},
  };
  const std::string text = RegistryChangeText(changes);
  EXPECT_EQ(text,
            "[HKEY_CURRENT_USER\\Software\\K]\n"
            "\"V\"=dword:0000001a\n"
            "@=\"J\xC3\xB6rg \\\"x\\\"\"\n"
            "\"Old\"=-\n\n"
            "[HKEY_CURRENT_USER\\Software\\K\\New]\n\n"
            "[-HKEY_CURRENT_USER\\Software\\K\\Gone]\n\n"
            "[HKEY_CURRENT_USER\\Software\\K]\n"
            "\"B\"=hex:01,02\n\n");
  std::string block;
  ASSERT_TRUE(EncodeChangeBlock(text, RegTextForm::Utf8, block));
  EXPECT_EQ(block, ";change 195 062e0ba9\n" + text);
  ASSERT_TRUE(EncodeChangeBlock(text, RegTextForm::Ansi, block));
  EXPECT_EQ(block.rfind(";change 206 ", 0), 0u) << block;
  EXPECT_NE(block.find("@=\"J\xF6rg \\\"x\\\"\"\r\n"), std::string::npos);
  ASSERT_TRUE(EncodeChangeBlock(text, RegTextForm::Utf16, block));
  EXPECT_EQ(block.substr(0, 16), std::string(";\0c\0h\0a\0n\0g\0e\0 \0", 16));
  EXPECT_FALSE(EncodeChangeBlock("\"\xE2\x98\x83\"\n", RegTextForm::Ansi, block));

  // The file with the block appended reads as the changes made.
  RegTree t;
  t.SetValue(t.Create("\\Software\\K"), "Old", RegValue::Integer(1));
  t.Create("\\Software\\K\\Gone\\Deep");
  std::string file;
  ASSERT_TRUE(WriteRegistryText(t, file, kNoLimit));
  ASSERT_TRUE(EncodeChangeBlock(text, RegTextForm::Utf8, block));
  file += block;
  EXPECT_EQ(LayoutOfBlocks(file, RegTextForm::Utf8).ValidEnd, file.size());
  RegTree read;
  ASSERT_TRUE(ParseRegistryText(file, read).Ok());
  const RegTree::KeyId k = read.Find("\\Software\\K");
  EXPECT_EQ(read.FindValue(k, "V")->Int, 26);
  EXPECT_EQ(read.FindValue(k, "Old"), nullptr);
  EXPECT_EQ(read.Find("\\Software\\K\\Gone"), RegTree::kNoKey);
  EXPECT_NE(read.Find("\\Software\\K\\New"), RegTree::kNoKey);
}

// Where a file's content ends: a block whose bytes are not all there (a writer killed while
// appending), zeros a power cut left, and a mark line cut short are no part of it.
TEST(RegistryTextTest, TheContentEndsBeforeABlockCutShort) {
  const std::string base =
      std::string(kHeader) + "[HKEY_CURRENT_USER\\A]\n\"x\"=dword:00000001\n\n";
  std::string one, two;
  ASSERT_TRUE(EncodeChangeBlock("[HKEY_CURRENT_USER\\A]\n\"x\"=dword:00000002\n\n",
                                RegTextForm::Utf8, one));
  ASSERT_TRUE(EncodeChangeBlock("[HKEY_CURRENT_USER\\A]\n\"y\"=dword:00000003\n\n",
                                RegTextForm::Utf8, two));
  struct Case {
    const char* What;
    std::string Text;
    size_t ValidEnd;
    size_t FirstBlock;
  };
  const std::string whole = base + one + two;
  const std::string byHand = whole + "[HKEY_CURRENT_USER\\A]\n";
  const Case cases[] = {
      {"no block", base, base.size(), base.size()},
      {"two whole blocks", whole, whole.size(), base.size()},
      {"the second cut", base + one + two.substr(0, two.size() - 3), base.size() + one.size(),
       base.size()},
      {"the second cut after its mark", base + one + two.substr(0, two.find('\n') + 1),
       base.size() + one.size(), base.size()},
      {"the second's mark cut", base + one + two.substr(0, 5), base.size() + one.size(),
       base.size()},
      {"zeros", base + one + std::string(100, '\0'), base.size() + one.size(), base.size()},
      {"text added by hand", byHand, byHand.size(), base.size()},
      {"a longer length than there are bytes",
       base + ";change 999 00000000\n[HKEY_CURRENT_USER\\A]\n", base.size(), base.size()},
  };
  for (const Case& c : cases) {
    const RegBlockLayout layout = LayoutOfBlocks(c.Text, RegTextForm::Utf8);
    EXPECT_EQ(layout.ValidEnd, c.ValidEnd) << c.What;
    EXPECT_EQ(layout.FirstBlock, c.FirstBlock) << c.What;
  }
  // The bytes appended since a store read the file begin with a block.
  EXPECT_TRUE(LayoutOfBlocks(one + two, RegTextForm::Utf8).StartsWithBlock);
  EXPECT_FALSE(LayoutOfBlocks(base, RegTextForm::Utf8).StartsWithBlock);
  // A whole block edited by hand: its check sum no longer matches, but it parses.
  std::string edited = whole;
  edited[edited.rfind("00000003") + 7] = '4';
  EXPECT_EQ(LayoutOfBlocks(edited, RegTextForm::Utf8).ValidEnd, edited.size());
  edited[edited.rfind("=dword") + 1] = '#';
  EXPECT_EQ(LayoutOfBlocks(edited, RegTextForm::Utf8).ValidEnd, base.size() + one.size());
}

// REGEDIT4, regedit's older form: Windows-1252, the five bytes the code page leaves unassigned
// included, and written back so.
TEST(RegistryTextTest, TheOldFormIsReadAndWrittenInWindows1252) {
  const std::string file =
      "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Gr\xF6\xDF"
      "e]\r\n\"\x80\"=\"\x81\x9D \xE4\"\r\n\r\n";
  RegTree t;
  const RegParseResult r = ParseRegistryText(file, t);
  ASSERT_TRUE(r.Ok()) << r.BadLine;
  EXPECT_EQ(r.Form, RegTextForm::Ansi);
  EXPECT_EQ(RegTextFormOf(file), RegTextForm::Ansi);
  const RegTree::KeyId k = t.Find(
      "\\Gr\xC3\xB6\xC3\x9F"
      "e");
  ASSERT_NE(k, RegTree::kNoKey);
  EXPECT_EQ(t.FindValue(k, "\xE2\x82\xAC")->Str, "\xC2\x81\xC2\x9D \xC3\xA4");
  std::string utf8, back;
  ASSERT_TRUE(WriteRegistryText(t, utf8, kNoLimit));
  ASSERT_TRUE(EncodeRegistryText(utf8, RegTextForm::Ansi, true, back, kNoLimit));
  EXPECT_EQ(back, file);
  // A REGEDIT4 header in the middle of a file of the newer form is no header.
  RegTree other;
  EXPECT_FALSE(ParseRegistryText(std::string(kHeader) + "REGEDIT4\n", other).Ok());
}

}  // namespace
}  // namespace nb
