#include "platform/registry_text.h"

#include <gtest/gtest.h>

#include <string>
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
                      TextCase{"ContinuedHex", "\"D\"=hex:01,\\\n  02\n", true, false}),
    [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace nb
