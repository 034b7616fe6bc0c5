/*
 * Checks the own-list import and export: splitting file text into lines, building the exported
 * text, choosing the report by count, and ImportOwnSudokus, which reads a file, keeps the new
 * solvable puzzles and appends them to a store. FakeStore stands in for the settings store. It
 * checks that every append starts at the stored next number, counts appends and can report itself
 * unreadable. OwnListImportTest gives each test a temporary directory for the list file, a
 * headless engine that judges whether a puzzle can be solved, and a fresh FakeStore.
 */
#include "collection/own_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/conv_tab.h"
#include "engine/engine.h"
#include "engine/game_state.h"
#include "engine/headless_platform.h"
#include "platform/file_errors.h"
#include "tests/support/puzzle_variety.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text_id_print.h"

namespace nb {
namespace {

namespace fs = std::filesystem;

TEST(SplitListLinesTest, LineEndsAndByteOrderMarksAreRemoved) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // "\r\n", "\n" and "\r" each end a line, and a final ending adds no empty line, so "a\r\nb\r\n"
  // gives two lines. "\n\r" counts as two endings, not one, and yields an empty line between a and
  // b. The mark is removed at the start of every line, here twice, but stays where it ends a line.
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {bom + "a\r\n" + bom + "b\n", {"a", "b"}},
      {"a" + bom, {"a" + bom}},  // only a leading mark goes
  };
  // The streamed text names the failing case in the message.
  for (const auto& c : cases) EXPECT_EQ(SplitListLines(c.text), c.lines) << c.text;
}

TEST(OwnListFileTextTest, ValidPuzzlesBecomeLinesEndedByCrLf) {
  const std::string a(81, '0'), b = test::kKnownPuzzle;
  // The 80-character line and "12" are dropped while both 81-character lines stay, each ended by
  // "\r\n". An empty list gives empty text.
  EXPECT_EQ(OwnListFileText({a, "12", b, std::string(80, '1')}), a + "\r\n" + b + "\r\n");
  EXPECT_EQ(OwnListFileText({}), "");
}

TEST(ReportOfImportTest, NoneOneOrMore) {
  // Zero, one and many choose three different texts, and Count carries the number the text shows,
  // e.g. 7 for ImportAddedMany.
  EXPECT_EQ(ReportOfImport(0).Text, TextId::ImportAddedNone);
  EXPECT_EQ(ReportOfImport(1).Text, TextId::ImportAddedOne);
  EXPECT_EQ(ReportOfImport(1).Count, 1u);
  EXPECT_EQ(ReportOfImport(7).Text, TextId::ImportAddedMany);
  EXPECT_EQ(ReportOfImport(7).Count, 7u);
}

class FakeStore : public OwnPuzzleStore {
 public:
  std::optional<StoredOwnPuzzles> ReadOwnPuzzles() override {
    if (unreadable) return std::nullopt;
    return stored;
  }
  void AppendOwnPuzzles(uint32_t first, const std::vector<std::string>& puzzles) override {
    // The import must append from the number it read. The fake then advances it by the count, so
    // NextNumber 5 plus two puzzles becomes 7.
    EXPECT_EQ(first, stored.NextNumber);
    stored.Puzzles.insert(stored.Puzzles.end(), puzzles.begin(), puzzles.end());
    stored.NextNumber += static_cast<uint32_t>(puzzles.size());
    ++appends;
  }
  StoredOwnPuzzles stored;
  bool unreadable = false;
  int appends = 0;
};

class OwnListImportTest : public ::testing::Test {
 protected:
  std::string WriteFile(const std::string& text) {
    // Every call writes the same list.txt, so a second call in one test replaces the first file.
    const std::string p = (fs::path(dir_.Path()) / "list.txt").string();
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // The known puzzle with one more given from its solution at Cell.
  static std::string WithGiven(int cell) {
    std::string p = test::kKnownPuzzle;
    p[size_t(cell)] = test::kKnownSolution[cell];
    return p;
  }

  test::TempDir dir_{"numbra-ownlist"};
  GameState state_;
  HeadlessPlatform platform_{1};
  // The engine runs on a headless platform and is what SelectNewPuzzles and ImportOwnSudokus use
  // to judge whether a line can be solved.
  Engine engine_{state_, platform_, nullptr};
  FakeStore store_;
};

TEST_F(OwnListImportTest, OnlyNewSolvablePuzzlesAreAddedEachOnce) {
  const std::string builtIn = WithGiven(2);
  const std::string fresh = WithGiven(3);
  std::string unsolvable(81, '0');
  unsolvable[0] = '1';
  std::string blanks = WithGiven(4);
  std::replace(blanks.begin(), blanks.end(), '0', ' ');
  const std::vector<std::string> lines = {
      fresh,
      TransformSudoku(fresh, 3, 5),    // a variant of the line before
      TransformSudoku(builtIn, 0, 1),  // a rotation of a built-in puzzle
      fresh.substr(0, 80),             // 80 characters
      unsolvable,                      // the logic solver cannot finish it
      std::string(81, '0'),            // no givens
      blanks,                          // solvable, but no list reader would ever show it
      WithGiven(5),
  };
  // The index starts with builtIn alone and grows by each accepted puzzle, so fresh is already in
  // it when its variant comes next, and its size ends at 1 + 2 = 3.
  PuzzleIndex comparison({builtIn});
  const auto added = SelectNewPuzzles(comparison, lines, engine_);
  // Of the eight lines only the first and the last are both new and solvable. The variant and the
  // rotation match index entries, and the short, unsolvable, empty and space-filled lines are
  // rejected.
  EXPECT_EQ(added, (std::vector<std::string>{fresh, WithGiven(5)}));
  EXPECT_EQ(comparison.Size(), 3u);
}

TEST_F(OwnListImportTest, AnImportAfterFourStoredPuzzlesStoresTheFirstNewOneAsNumberFive) {
  // Value 2 is no puzzle, so the list shows three and the next number is 5.
  store_.stored = {{WithGiven(2), WithGiven(3), WithGiven(5)}, 5};
  // After a leading mark, the file repeats the stored WithGiven(3), holds WithGiven(6) twice and
  // mixes "\r\n" with "\n"; only 6 and 7 are new.
  const std::string file = WriteFile("\xEF\xBB\xBF" + WithGiven(3) + "\r\n" + WithGiven(6) +
                                     "\r\n" + WithGiven(7) + "\n" + WithGiven(6) + "\r\n");
  // The built-in list is kKnownPuzzle itself, without an added given.
  const auto report = ImportOwnSudokus(file, {test::kKnownPuzzle}, store_, engine_);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->Text, TextId::ImportAddedMany);
  EXPECT_EQ(report->Count, 2u);
  // Both new puzzles go in a single append, after the three stored ones at indexes 3 and 4.
  EXPECT_EQ(store_.appends, 1);
  ASSERT_EQ(store_.stored.Puzzles.size(), 5u);
  EXPECT_EQ(store_.stored.Puzzles[3], WithGiven(6));
  EXPECT_EQ(store_.stored.Puzzles[4], WithGiven(7));
}

TEST_F(OwnListImportTest, NothingNewWritesNothing) {
  // One stored puzzle with next number 2, and the file holds only that puzzle, so nothing is
  // selected.
  store_.stored = {{WithGiven(3)}, 2};
  const auto report = ImportOwnSudokus(WriteFile(WithGiven(3) + "\r\n"), {}, store_, engine_);
  ASSERT_TRUE(report);
  EXPECT_EQ(report->Text, TextId::ImportAddedNone);
  EXPECT_EQ(store_.appends, 0);  // so an absent list key is not created either
}

TEST_F(OwnListImportTest, AnUnreadableStoreImportsAndReportsNothing) {
  store_.unreadable = true;
  // When the store cannot be read, the import returns no report at all and appends nothing.
  EXPECT_FALSE(ImportOwnSudokus(WriteFile(WithGiven(3)), {}, store_, engine_));
  EXPECT_EQ(store_.appends, 0);
}

TEST_F(OwnListImportTest, AMissingFileGivesTheInputOutputError) {
  try {
    // A missing file must throw FileError before ADD_FAILURE is reached. The message checked is
    // the file layer's text for this case.
    ImportOwnSudokus((fs::path(dir_.Path()) / "none.txt").string(), {}, store_, engine_);
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "Datei nicht gefunden");
  }
}

TEST_F(OwnListImportTest, AnExportedListImportsIntoAnEmptyListAsTheSameList) {
  // Round trip: 200 distinct puzzles exported by OwnListFileText and imported into an empty store
  // come back in the same order, and all of them are counted.
  const auto puzzles = test::DistinctPuzzles(200, 7);
  const std::string file = WriteFile(OwnListFileText(puzzles));
  const auto report = ImportOwnSudokus(file, {}, store_, engine_);
  ASSERT_TRUE(report);
  EXPECT_EQ(store_.stored.Puzzles, puzzles);
  EXPECT_EQ(report->Count, 200u);
}

}  // namespace
}  // namespace nb
