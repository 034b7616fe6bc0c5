#include "collection/samples/sample_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"

namespace nb {
namespace {

constexpr const char* kHall = "\\Software\\Kelvora\\Sudoku\\2.0\\Hall Of Fame";
const std::string kP1 =
    "040007000006900400002006075790300020003000600010005034180700200004009800000400090";

// A valid puzzle text that differs from kP1 by K in its last few fields.
std::string Puzzle(int k) {
  std::string s = kP1;
  s[80] = static_cast<char>('1' + k % 9);
  s[79] = static_cast<char>('1' + (k / 9) % 9);
  return s;
}

class StoreFixture : public ::testing::Test {
 protected:
  test::TempDir dir_;
  SettingsStore store_{dir_.Path() + "/registry.reg"};
};

TEST(SampleNumbers, TextAndDecimalNames) {
  EXPECT_EQ(SampleNumberText(80, 2, 0), "81.3.1");
  EXPECT_EQ(SampleNumberText(0, 7, 8), "1.8.9");
  EXPECT_EQ(ParsePuzzleNumberName("83"), 83);
  EXPECT_EQ(ParsePuzzleNumberName("0"), 0);
  for (const char* bad : {"", "+83", "-1", " 83", "83 ", "0x53", "8a", "99999999999", "Name"})
    EXPECT_FALSE(ParsePuzzleNumberName(bad)) << bad;
}

TEST(SampleNumbers, CurrentGameAfterDelete) {
  struct Case {
    int32_t n;
    std::vector<int32_t> deleted;
    int32_t expected;
  };
  const Case cases[] = {
      {85, {82, 84}, 83}, {84, {82, 84}, 0}, {82, {82, 84}, 0}, {83, {82, 84}, 82},
      {81, {82, 84}, 81}, {5, {82, 84}, 5},  {0, {82}, 0},      {90, {}, 90},
  };
  for (const Case& c : cases) EXPECT_EQ(RenumberAfterDelete(c.n, c.deleted), c.expected) << c.n;
}

TEST_F(StoreFixture, HallOfFameFollowsADelete) {
  for (const char* name : {"5", "81", "82", "83", "84", "85", "86", "Name", "+83"})
    store_.WriteBinary(
        kHall, name,
        std::vector<uint8_t>{static_cast<uint8_t>(name[0]), static_cast<uint8_t>(name[1])});
  RenumberHallOfFame(store_, kHall, {82, 84}, 80);
  const auto data = [&](const char* name) { return store_.ReadBinary(kHall, name); };
  EXPECT_EQ(data("5"), (std::vector<uint8_t>{'5', 0}));
  EXPECT_EQ(data("81"), (std::vector<uint8_t>{'8', '1'}));
  EXPECT_EQ(data("82"), (std::vector<uint8_t>{'8', '3'}));
  EXPECT_EQ(data("83"), (std::vector<uint8_t>{'8', '5'}));
  EXPECT_EQ(data("84"), (std::vector<uint8_t>{'8', '6'}));
  EXPECT_FALSE(store_.ValueExists(kHall, "85"));
  EXPECT_FALSE(store_.ValueExists(kHall, "86"));
  EXPECT_TRUE(store_.ValueExists(kHall, "Name"));
  EXPECT_TRUE(store_.ValueExists(kHall, "+83"));
}

// Values of types the game does not write move with their type and data as they are.
TEST_F(StoreFixture, HallOfFameValuesOfOtherTypesMoveUnchanged) {
  std::ofstream(dir_.Path() + "/registry.reg", std::ios::binary)
      << "Windows Registry Editor Version 5.00\n\n"
         "[HKEY_CURRENT_USER\\Software\\Kelvora\\Sudoku\\2.0\\Hall Of Fame]\n"
         "\"83\"=hex(2):41,00,00,00\n"
         "\"85\"=hex(7):61,00,00,00,00,00\n"
         "\"86\"=dword:00000007\n\n";
  RenumberHallOfFame(store_, kHall, {82, 84}, 80);
  std::ifstream in(dir_.Path() + "/registry.reg", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(text.find("\"82\"=hex(2):41,00,00,00\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"83\"=hex(7):61,00,00,00,00,00\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\"84\"=dword:00000007\n"), std::string::npos) << text;
  EXPECT_EQ(store_.ValueNames(kHall), (std::vector<std::string>{"82", "83", "84"}));
}

TEST_F(StoreFixture, HallOfFameAfterReset) {
  for (const char* name : {"5", "81", "90", "Name"}) store_.WriteInteger(kHall, name, 1);
  ResetHallOfFame(store_, kHall, 80);
  EXPECT_EQ(store_.ValueNames(kHall), (std::vector<std::string>{"5", "Name"}));

  // Only own values: they go, the key stays empty; an empty key goes itself.
  store_.DeleteKey(kHall);
  store_.WriteInteger(kHall, "81", 1);
  ResetHallOfFame(store_, kHall, 80);
  EXPECT_TRUE(store_.KeyExists(kHall));
  EXPECT_TRUE(store_.ValueNames(kHall).empty());
  ResetHallOfFame(store_, kHall, 80);
  EXPECT_FALSE(store_.KeyExists(kHall));
}

class SampleListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> own;
    for (int k = 0; k < 6; ++k) own.push_back(Puzzle(10 + k));
    list_.Load({kP1, Puzzle(1), Puzzle(2)}, own);  // built in 0..2, own 3..8
  }
  SampleList list_;
};

TEST_F(SampleListTest, LoadSelectsTheFirst) {
  EXPECT_EQ(list_.BuiltinCount(), 3);
  EXPECT_EQ(list_.ItemIndex(), 0);
  EXPECT_TRUE(list_.Selected(0));
  EXPECT_TRUE(list_.BuiltinSelected());
  SampleList empty;
  empty.Load({}, {});
  EXPECT_EQ(empty.ItemIndex(), -1);
  EXPECT_FALSE(empty.AnySelected());
}

TEST_F(SampleListTest, DeleteRemovesOnlyOwnSelectedAndKeepsTheCurrentEntry) {
  list_.SetSelected(1, true);  // built in: stays
  list_.SetSelected(4, true);
  list_.SetSelected(6, true);
  list_.SelectSample(7, false);
  const std::string current = list_.Entries()[7];
  EXPECT_EQ(list_.DeleteSelectedOwn(), (std::vector<int32_t>{5, 7}));
  EXPECT_EQ(list_.Count(), 7);
  EXPECT_EQ(list_.ItemIndex(), 5);
  EXPECT_EQ(list_.Entries()[5], current);
  EXPECT_TRUE(list_.Selected(1));
  EXPECT_TRUE(list_.Selected(5));
  // The index answers for the shortened list.
  int32_t index = -1;
  int32_t givens = 0;
  EXPECT_FALSE(list_.Entries().NotInList(current, false, index, givens));
  EXPECT_EQ(index, 5);
}

TEST_F(SampleListTest, DeletingTheLastEntriesMovesTheCurrentToTheEnd) {
  list_.SetSelected(7, true);
  list_.SetSelected(8, true);
  list_.SelectSample(8, false);
  list_.DeleteSelectedOwn();
  EXPECT_EQ(list_.ItemIndex(), 6);
}

TEST_F(SampleListTest, ResetKeepsThePositionWithinTheBuiltinPart) {
  list_.SelectSample(1, false);
  list_.ResetOwn();
  EXPECT_EQ(list_.Count(), 3);
  EXPECT_EQ(list_.ItemIndex(), 1);
  list_.Append(Puzzle(40));
  list_.SelectSample(3, false);
  list_.ResetOwn();
  EXPECT_EQ(list_.ItemIndex(), 2);
  EXPECT_TRUE(list_.OwnEntries().empty());
}

}  // namespace
}  // namespace nb
