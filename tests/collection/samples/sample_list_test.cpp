#include "collection/samples/sample_list.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "engine/conv_tab.h"
#include "engine/puzzle_string.h"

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

// What a delete must leave, written plainly: the kept entries and flags in order, the current
// entry moved up by the deleted ones before it and kept within the list, and selected.
struct Expected {
  std::vector<std::string> entries;
  std::vector<bool> selected;
  int32_t itemIndex;
};
Expected PlainDelete(const std::vector<std::string>& entries, const std::vector<bool>& selected,
                     int32_t builtin, int32_t itemIndex) {
  Expected e{{}, {}, itemIndex};
  for (int32_t i = 0; i < static_cast<int32_t>(entries.size()); ++i) {
    if (i >= builtin && selected[static_cast<size_t>(i)]) {
      if (i < itemIndex) --e.itemIndex;
      continue;
    }
    e.entries.push_back(entries[static_cast<size_t>(i)]);
    e.selected.push_back(selected[static_cast<size_t>(i)]);
  }
  if (static_cast<int32_t>(e.entries.size()) <= e.itemIndex)
    e.itemIndex = static_cast<int32_t>(e.entries.size()) - 1;
  if (e.itemIndex >= 0) e.selected[static_cast<size_t>(e.itemIndex)] = true;
  return e;
}

// Deletes of random selections in a list full of variants of each other (the first and last
// entries, runs, every own entry): the list, its flags, its current entry and its index answer
// as a list loaded anew with what is left would.
TEST(SampleListDelete, ListFlagsAndIndexAsIfLoadedAnew) {
  std::mt19937 rng(7);
  const auto below = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  for (int round = 0; round < 60; ++round) {
    const int32_t builtin = below(4);
    std::vector<std::string> own;
    for (int k = below(12); k > 0; --k)
      own.push_back(
          below(3) == 0 && !own.empty()
              ? TransformSudoku(own[static_cast<size_t>(below(static_cast<int>(own.size())))],
                                below(9), static_cast<uint8_t>(below(kDirectionCount)))
              : Puzzle(below(20)));
    std::vector<std::string> builtIn;
    for (int32_t k = 0; k < builtin; ++k) builtIn.push_back(Puzzle(30 + k));
    SampleList list;
    list.Load(builtIn, own);
    list.ClearSelection();
    std::vector<bool> selected(static_cast<size_t>(list.Count()));
    const int mode = below(4);  // 0: random, 1: the first own, 2: the last, 3: all own
    for (int32_t i = 0; i < list.Count(); ++i) {
      const bool on = mode == 0   ? below(3) == 0
                      : mode == 1 ? i == builtin
                      : mode == 2 ? i == list.Count() - 1
                                  : i >= builtin;
      selected[static_cast<size_t>(i)] = on;
      list.SetSelected(i, on);
    }
    const int32_t current = below(list.Count() + 1) - 1;
    list.SetItemIndex(current);
    const std::vector<std::string> before = list.Entries().Entries();
    const Expected e = PlainDelete(before, selected, builtin, list.ItemIndex());

    std::vector<int32_t> numbers;
    for (int32_t i = builtin; i < static_cast<int32_t>(before.size()); ++i)
      if (selected[static_cast<size_t>(i)]) numbers.push_back(i + 1);
    ASSERT_EQ(list.DeleteSelectedOwn(), numbers) << "round " << round;
    ASSERT_EQ(list.Entries().Entries(), e.entries) << "round " << round;
    EXPECT_EQ(list.ItemIndex(), e.itemIndex) << "round " << round;
    int32_t count = 0;
    for (int32_t i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list.Selected(i), e.selected[static_cast<size_t>(i)]) << "round " << round;
      count += e.selected[static_cast<size_t>(i)];
    }
    EXPECT_EQ(list.AnySelected(), count > 0) << "round " << round;
    EXPECT_EQ(static_cast<int32_t>(list.SelectedIndices().size()), count) << "round " << round;

    const PuzzleIndex rebuilt(e.entries);
    std::vector<std::string> queries = before;
    for (const std::string& s : before)
      queries.push_back(TransformSudoku(s, 2, static_cast<uint8_t>(below(kDirectionCount))));
    for (const std::string& q : queries) {
      int32_t i1 = -1, g1 = 0, i2 = -1, g2 = 0;
      ASSERT_EQ(list.Entries().NotInList(q, false, i1, g1), rebuilt.NotInList(q, false, i2, g2))
          << "round " << round << " query " << q;
      EXPECT_EQ(i1, i2) << "round " << round << " query " << q;
    }
  }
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
