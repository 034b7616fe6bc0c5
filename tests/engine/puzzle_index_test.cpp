#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/conv_tab.h"
#include "engine/puzzle_index.h"
#include "engine/puzzle_string.h"

namespace nb::test {
namespace {

const std::string kPuzzle =
    "000000010400000000020000000000050407008000300001090000300400200050100000000806000";

struct Answer {
  bool isNew;
  int32_t index;
  int32_t givens;
  bool operator==(const Answer& o) const {
    return isNew == o.isNew && index == o.index && givens == o.givens;
  }
};

std::ostream& operator<<(std::ostream& os, const Answer& a) {
  return os << (a.isNew ? "new" : "found") << " index " << a.index << " givens " << a.givens;
}

Answer Scan(const std::vector<std::string>& list, std::string_view p, bool skip, int32_t index) {
  int32_t givens = -7;
  const bool isNew = SudokuNotInList(p, &list, skip, index, givens);
  return {isNew, index, givens};
}

Answer Lookup(const PuzzleIndex& list, std::string_view p, bool skip, int32_t index) {
  int32_t givens = -7;
  const bool isNew = list.NotInList(p, skip, index, givens);
  return {isNew, index, givens};
}

// Random texts the way lists and editors meet them: mostly puzzles and their variants, some with
// blanks, letters of either case, other bytes, zero characters, or the wrong length.
class TextMaker {
 public:
  // With Letters, some givens are letters of either case.
  TextMaker(uint64_t seed, bool letters) : rng_(seed), letters_(letters) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool OneIn(int n) { return Below(n) == 0; }

  std::string Puzzle() {
    static const int kGivenChoices[] = {1, 2, 3, 17, 20, 24, 25, 30, 40, 79, 80};
    const int givens = OneIn(3) ? kGivenChoices[Below(11)] : 18 + Below(12);
    std::string s(81, '0');
    for (int placed = 0; placed < givens;) {
      char& ch = s[static_cast<size_t>(Below(81))];
      if (ch != '0') continue;
      ch = letters_ && OneIn(8) ? "aAxXzZ"[Below(6)] : static_cast<char>('1' + Below(9));
      ++placed;
    }
    return s;
  }

  std::string Variant(const std::string& s) {
    return TransformSudoku(s, Below(41) - 20, static_cast<uint8_t>(Below(kDirectionCount)));
  }

  static std::string FlipCase(std::string s) {
    for (char& ch : s)
      if (ch >= 'a' && ch <= 'z')
        ch = static_cast<char>(ch - 'a' + 'A');
      else if (ch >= 'A' && ch <= 'Z')
        ch = static_cast<char>(ch - 'A' + 'a');
    return s;
  }

  // Changes a few characters, flips letter case or changes the length.
  std::string Odd(std::string s) {
    static const char kOdd[] = {' ', 'a', 'A', 'x', 'X', 'z', '.', '\0', '\x80', '\xff', '9'};
    switch (Below(6)) {
      case 0:
      case 1:
        for (int n = 1 + Below(3); n > 0 && !s.empty(); --n)
          s[static_cast<size_t>(Below(static_cast<int>(s.size())))] = kOdd[Below(sizeof kOdd)];
        break;
      case 2:
        s = FlipCase(s);
        break;
      case 3:
        s.resize(static_cast<size_t>(Below(81)));
        break;
      case 4:
        s += OneIn(2) ? std::string(1 + Below(3), '5') : std::string(1, '\0');
        break;
      default:
        s = std::string(81, OneIn(2) ? '0' : '4');
    }
    return s;
  }

  // A text related to the list: a variant of an entry, often changed further.
  std::string Related(const std::vector<std::string>& list) {
    if (list.empty() || OneIn(5)) return OneIn(3) ? Odd(Puzzle()) : Puzzle();
    std::string s = list[static_cast<size_t>(Below(static_cast<int>(list.size())))];
    if (s.size() == 81 && !OneIn(4)) s = Variant(s);
    const int change = Below(6);
    if (change == 0) s = Odd(s);
    if (change == 1) s = FlipCase(s);
    return s;
  }

  int32_t Index(size_t size) { return Below(static_cast<int>(size) + 4) - 2; }

 private:
  std::mt19937_64 rng_;
  bool letters_;
};

// The index against the plain scan: random lists whose entries are variants of each other, with
// odd entries, queries with and without skipping, and the list changed between the rounds.
TEST(PuzzleIndex, AnswersExactlyAsThePlainScan) {
  int found = 0, queries = 0;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    TextMaker make(seed, seed % 2 == 0);
    std::vector<std::string> shadow;
    PuzzleIndex list;
    const int size = seed % 3 == 0 ? 8 : 120;
    for (int i = 0; i < size; ++i) shadow.push_back(make.Related(shadow));
    list.Assign(shadow);
    for (int round = 0; round < 30; ++round) {
      ASSERT_EQ(list.Entries(), shadow);
      for (int q = 0; q < 40; ++q) {
        const std::string p = make.Related(shadow);
        const bool skip = make.OneIn(2);
        const int32_t index = make.Index(shadow.size());
        const Answer expected = Scan(shadow, p, skip, index);
        ASSERT_EQ(Lookup(list, p, skip, index), expected)
            << "seed " << seed << " round " << round << " skip " << skip << " index " << index
            << " query \"" << p << "\"";
        found += !expected.isNew && expected.givens >= 1 && expected.givens <= 80;
        ++queries;
      }
      // Change the list the ways the samples dialog and the import do.
      for (int n = make.Below(6); n > 0; --n) {
        const int what = make.Below(5);
        if (what == 0 || shadow.empty()) {
          shadow.push_back(make.Related(shadow));
          list.Append(shadow.back());
        } else if (what == 1) {
          const size_t at = static_cast<size_t>(make.Below(static_cast<int>(shadow.size())));
          shadow[at] = make.Related(shadow);
          list.Replace(at, shadow[at]);
        } else if (what == 4) {
          std::vector<size_t> positions;
          for (size_t at = 0; at < shadow.size(); ++at)
            if (make.OneIn(6)) positions.push_back(at);
          for (auto at = positions.rbegin(); at != positions.rend(); ++at)
            shadow.erase(shadow.begin() + static_cast<std::ptrdiff_t>(*at));
          list.Erase(positions);
        } else {
          const size_t first = static_cast<size_t>(make.Below(static_cast<int>(shadow.size())));
          const size_t last = std::min(shadow.size(), first + 1 + (what == 3 ? make.Below(4) : 0));
          shadow.erase(shadow.begin() + static_cast<std::ptrdiff_t>(first),
                       shadow.begin() + static_cast<std::ptrdiff_t>(last));
          list.Erase(first, last);
        }
      }
    }
  }
  // The queries must reach the matching paths, not only the early refusals.
  EXPECT_GT(found, queries / 5);
}

class IndexedList : public testing::Test {
 protected:
  PuzzleIndex list{{std::string(81, '0'), "short", kPuzzle}};
  Answer Find(std::string_view p, bool skip = false, int32_t index = 99) const {
    const Answer a = Lookup(list, p, skip, index);
    EXPECT_EQ(a, Scan(list.Entries(), p, skip, index)) << p;
    return a;
  }
};

TEST_F(IndexedList, UnfitAndUnrelatedPuzzles) {
  EXPECT_EQ(Find(std::string(81, '0')), (Answer{false, 99, 0}));
  EXPECT_EQ(Find(std::string(81, '3')), (Answer{false, 99, 81}));
  EXPECT_EQ(Find(kPuzzle.substr(0, 80)), (Answer{false, 99, -1}));
  EXPECT_EQ(Find(kPuzzle + "0"), (Answer{true, 99, 17}));  // longer than 81: never equal
  std::string other = kPuzzle;
  std::swap(other[7], other[9]);
  EXPECT_EQ(Find(other), (Answer{true, 99, 17}));
}

TEST_F(IndexedList, FindsEveryVariant) {
  for (uint8_t d = 0; d < kDirectionCount; ++d)
    for (int shift = -8; shift <= 8; ++shift)
      EXPECT_EQ(Find(TransformSudoku(kPuzzle, shift, d)), (Answer{false, 2, 17}));
}

TEST_F(IndexedList, FirstEntryInListOrderAndSkipIndex) {
  list.Append(TransformSudoku(kPuzzle, 4, 6));
  list.Append(kPuzzle);
  EXPECT_EQ(Find(kPuzzle).index, 2);
  EXPECT_EQ(Find(kPuzzle, true, 2).index, 3);
  EXPECT_EQ(Find(kPuzzle, true, 3).index, 2);
  EXPECT_EQ(Find(kPuzzle, true, -1).index, 2);
  // The first copy replaced by another puzzle: the next copy is the first one now.
  list.Replace(2, "1" + std::string(80, '0'));
  EXPECT_EQ(Find(kPuzzle).index, 3);
  EXPECT_EQ(Find("000000002" + std::string(72, '0')).index, 2);  // mirrored
  // Positions after a deletion move up.
  list.Erase(0, 2);
  EXPECT_EQ(Find(kPuzzle).index, 1);
  list.Erase(1);
  EXPECT_EQ(Find(kPuzzle).index, 1);
  list.Erase(1);
  EXPECT_EQ(Find(kPuzzle), (Answer{true, 99, 17}));
  list.Append(kPuzzle);
  EXPECT_EQ(Find(kPuzzle).index, 1);
}

TEST_F(IndexedList, TextRulesOfTheScan) {
  std::string blanks = kPuzzle;
  std::replace(blanks.begin(), blanks.end(), '0', ' ');
  list.Assign({blanks, "A1" + std::string(79, '0')});
  // Blanks and zeros differ as text.
  EXPECT_TRUE(Find(kPuzzle).isNew);
  EXPECT_EQ(Find(TransformSudoku(blanks, 3, 1)).index, 0);
  // Letters compare without case, and the first given fixes the digit shift even when it is a
  // letter: 'a' against 'A' is a shift of 32, which turns 1 into 6.
  EXPECT_EQ(Find("a6" + std::string(79, '0')).index, 1);
  EXPECT_TRUE(Find("A6" + std::string(79, '0')).isNew);
  EXPECT_EQ(Find("A1" + std::string(79, '0')).index, 1);
  // A zero character ends the text.
  EXPECT_EQ(Find("A1" + std::string(40, '0') + '\0' + std::string(38, '0')).givens, -1);
}

TEST_F(IndexedList, PositionsOutsideTheListThrow) {
  EXPECT_THROW(list.Replace(3, kPuzzle), std::out_of_range);
  EXPECT_THROW(list.Erase(2, 4), std::out_of_range);
  EXPECT_THROW(list.Erase(2, 1), std::out_of_range);
  EXPECT_EQ(list.Size(), 3u);
  EXPECT_EQ(Find(kPuzzle).index, 2);
}

// Erasing positions leaves an index that answers every query, skipping or not, as one built
// anew from the remaining entries: the same entries, the same first matches, the same givens.
// Copies of a class stand next to each other, so an index entry the erase left behind lands on
// the entry that moved up into its place, the one a skipping query leaves out.
TEST(PuzzleIndex, ErasingPositionsAnswersAsARebuiltIndex) {
  std::string other = kPuzzle;
  std::swap(other[7], other[9]);
  // kPuzzle's class at 0, 1 and 6, Other's at 3 and 4, odd texts between.
  const std::vector<std::string> start = {
      kPuzzle, TransformSudoku(kPuzzle, 3, 2), "short",
      other,   TransformSudoku(other, 1, 5),   std::string(81, '0'),
      kPuzzle, "1" + std::string(80, '0')};
  struct Case {
    const char* what;
    std::vector<size_t> positions;
  };
  const Case cases[] = {
      {"nothing", {}},
      {"the first", {0}},
      {"a copy right after its first copy", {1}},
      {"the first copy of each class", {0, 3}},
      {"two copies in a row", {0, 1}},
      {"several with duplicates", {0, 2, 3, 6}},
      {"every copy of a class", {0, 1, 6}},
      {"the last", {7}},
      {"all", {0, 1, 2, 3, 4, 5, 6, 7}},
  };
  std::vector<std::string> queries = start;
  for (const std::string& s : {kPuzzle, other})
    for (uint8_t d = 0; d < kDirectionCount; d += 3) queries.push_back(TransformSudoku(s, 4, d));
  // Every skip position of the list, and one before and one past it.
  auto expectSameAnswers = [&](const PuzzleIndex& list, const std::string& what) {
    const PuzzleIndex rebuilt(list.Entries());
    for (const std::string& q : queries)
      for (int32_t index = -1; index <= static_cast<int32_t>(start.size()); ++index)
        for (const bool skip : {false, true})
          EXPECT_EQ(Lookup(list, q, skip, index), Lookup(rebuilt, q, skip, index))
              << what << ": \"" << q << "\" skip " << skip << " index " << index;
  };
  for (const Case& c : cases) {
    PuzzleIndex list(start);
    list.Erase(c.positions);
    std::vector<std::string> kept;
    for (size_t i = 0; i < start.size(); ++i)
      if (std::find(c.positions.begin(), c.positions.end(), i) == c.positions.end())
        kept.push_back(start[i]);
    ASSERT_EQ(list.Entries(), kept) << c.what;
    expectSameAnswers(list, c.what);
    // Later edits still find their way: an append after the erase is found where it lands.
    list.Append(kPuzzle);
    expectSameAnswers(list, std::string(c.what) + ", then an append");

    // A run of positions erased as a range answers the same.
    const bool run =
        !c.positions.empty() && c.positions.back() - c.positions.front() + 1 == c.positions.size();
    if (!run) continue;
    PuzzleIndex ranged(start);
    ranged.Erase(c.positions.front(), c.positions.back() + 1);
    ASSERT_EQ(ranged.Entries(), kept) << c.what;
    expectSameAnswers(ranged, std::string(c.what) + " as a range");
  }
}

TEST(PuzzleIndex, ErasingPositionsOutOfOrderThrowsAndKeepsTheList) {
  const std::vector<std::string> start = {kPuzzle, "short", TransformSudoku(kPuzzle, 1, 1)};
  for (const std::vector<size_t>& bad :
       {std::vector<size_t>{1, 0}, {0, 0}, {3}, {0, 1, 2, 3}, {2, 1}}) {
    PuzzleIndex list(start);
    EXPECT_THROW(list.Erase(bad), std::out_of_range);
    EXPECT_EQ(list.Entries(), start);
    EXPECT_EQ(Lookup(list, kPuzzle, true, 0).index, 2);
  }
}

TEST(VariantKey, SameForAllVariantsOnly) {
  const auto key = VariantKey(kPuzzle);
  ASSERT_TRUE(key);
  for (uint8_t d = 0; d < kDirectionCount; ++d)
    for (int shift = 0; shift < 9; ++shift)
      EXPECT_EQ(VariantKey(TransformSudoku(kPuzzle, shift, d)), key);
  std::string other = kPuzzle;
  std::swap(other[7], other[9]);
  EXPECT_NE(VariantKey(other), key);
  EXPECT_FALSE(VariantKey(std::string(81, '0')));
  EXPECT_FALSE(VariantKey(std::string(81, '1')));
  EXPECT_FALSE(VariantKey(kPuzzle + "1"));
  EXPECT_FALSE(VariantKey(std::string(5, '1') + '\0' + std::string(75, '0')));
}

}  // namespace
}  // namespace nb::test
