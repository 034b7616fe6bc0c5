/*
 * Checks how own puzzles are kept as numbered values of one settings key: the value names, the
 * built-in table, reading the list with its next number, appending, rewriting and deleting it, and
 * that a failed write leaves the old list. Two readers are checked side by side: ReadOwnPuzzles on
 * the store and SettingsOwnPuzzleStore, the adapter the import uses. CountWrites is installed
 * through the store's static hook setter to count begun and finished writes, and the file write
 * calls can be swapped so that sync fails. Tests that change either put both back before their
 * checks. OwnPuzzleSettingsTest gives each test its own registry file in a temporary directory.
 */
#include "collection/own_puzzle_settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>

#include "foundation/texts.h"
#include "platform/file_write_calls.h"
#include "resources/text_ids.h"
#include "tests/support/puzzle_variety.h"
#include "tests/support/temp_dir.h"

namespace nb {
namespace {

// Valid puzzle texts, different from each other.
std::string Puzzle(int k) {
  // Built once on the first call. k must be below 10.
  static const std::vector<std::string> puzzles = test::DistinctPuzzles(10, 11);
  return puzzles[static_cast<size_t>(k)];
}

// The writes the store finished, and those it began (a block or a new file on its way).
int gFinished = 0;
int gBegun = 0;
// Installed as the write-step hook. A written block or file counts as begun, a synced block or a
// replaced file counts as finished, so one completed commit adds one to each.
void CountWrites(SettingsStore::WriteStep step) {
  using Step = SettingsStore::WriteStep;
  if (step == Step::BlockSynced || step == Step::FileReplaced) ++gFinished;
  if (step == Step::BlockWritten || step == Step::FileWritten) ++gBegun;
}
// Replaces the sync call for any descriptor. It sets errno to EIO and returns -1, as a failing
// system call does.
int SyncFails(int) {
  errno = EIO;
  return -1;
}

class OwnPuzzleSettingsTest : public ::testing::Test {
 protected:
  // Writes raw text under the numbered value name without any check, so tests can plant invalid
  // entries.
  void Store(uint32_t k, const std::string& text) {
    store_.WriteString(kSamplesKey, SampleValueName(k), text);
  }

  test::TempDir dir_;
  // Each test gets a fresh registry file in its own temporary directory.
  SettingsStore store_{dir_.Path() + "/registry.reg"};
};

TEST(SampleValueName, NamesOwnPuzzles) {
  // Names are "Sudoku " followed by the decimal number, across the whole uint32 range.
  EXPECT_EQ(SampleValueName(1), "Sudoku 1");
  EXPECT_EQ(SampleValueName(80), "Sudoku 80");
  EXPECT_EQ(SampleValueName(4294967295u), "Sudoku 4294967295");
}

TEST(BuiltInPuzzles, UntilTheFirstEmptyTextSkippingInvalidOnes) {
  // Indexes are read from 0. Index 1 holds junk and is skipped. Index 3 is absent, so texts[3]
  // gives an empty text and reading stops there. Entry 4 is never reached, and the result is two
  // puzzles.
  std::map<int32_t, std::string> texts = {
      {0, Puzzle(0)}, {1, "junk"}, {2, Puzzle(1)}, {4, Puzzle(2)}};
  EXPECT_EQ(BuiltInPuzzlesFrom([&](int32_t k) { return texts[k]; }),
            (std::vector<std::string>{Puzzle(0), Puzzle(1)}));
  // The shipped table.
  const auto shipped = BuiltInPuzzles();
  // The shipped table holds 80 entries, the last read from the texts at offset 79 from
  // FirstBuiltInPuzzle.
  ASSERT_EQ(shipped.size(), 80u);
  EXPECT_EQ(shipped.front(),
            "040007000006900400002006075790300020003000600010005034180700200004009800000400090");
  EXPECT_EQ(shipped.back(), LoadStr(TextIdAt(TextId::FirstBuiltInPuzzle, 79)));
}

// Both readers see a missing key as an empty list numbered from 1, and neither of them creates the
// key.
TEST_F(OwnPuzzleSettingsTest, AMissingKeyIsAnEmptyListAndReadingDoesNotCreateIt) {
  const StoredOwnPuzzles direct = ReadOwnPuzzles(store_);
  EXPECT_TRUE(direct.Puzzles.empty());
  EXPECT_EQ(direct.NextNumber, 1u);
  const auto viaImport = SettingsOwnPuzzleStore(store_).ReadOwnPuzzles();
  ASSERT_TRUE(viaImport);
  EXPECT_TRUE(viaImport->Puzzles.empty());
  EXPECT_EQ(viaImport->NextNumber, 1u);
  EXPECT_FALSE(store_.KeyExists(kSamplesKey));
}

TEST_F(OwnPuzzleSettingsTest, AnInvalidTextIsSkippedAndTheNumberingGoesOnToTheFirstGap) {
  // Values 1 and 3 are puzzles. Value 2 is skipped but still uses its number. Value 4 is the first
  // gap, so 4 is the next number and value 5 beyond it is not read.
  Store(1, Puzzle(1));
  Store(2, "not a puzzle");
  Store(3, Puzzle(3));
  Store(5, Puzzle(5));
  store_.WriteInteger(kSamplesKey, "Other", 1);  // other values of the key are no entries
  const std::vector<std::string> expected = {Puzzle(1), Puzzle(3)};
  const StoredOwnPuzzles direct = ReadOwnPuzzles(store_);
  EXPECT_EQ(direct.Puzzles, expected);
  EXPECT_EQ(direct.NextNumber, 4u);
  const auto viaImport = SettingsOwnPuzzleStore(store_).ReadOwnPuzzles();
  ASSERT_TRUE(viaImport);
  EXPECT_EQ(viaImport->Puzzles, expected);
  EXPECT_EQ(viaImport->NextNumber, 4u);
}

// Every reader meets a value of another type than text as the store's read error, before the
// values after it: the list is never taken as shorter than it is stored.
TEST_F(OwnPuzzleSettingsTest, AValueOfAnotherTypeIsTheReadErrorOfEveryReader) {
  struct Case {
    const char* what;
    std::function<void(SettingsStore&)> writeSecond;
  };
  const Case types[] = {
      {"integer", [](SettingsStore& s) { s.WriteInteger(kSamplesKey, SampleValueName(2), 5); }},
      {"binary",
       [](SettingsStore& s) {
         s.WriteBinary(kSamplesKey, SampleValueName(2), std::vector<uint8_t>(81, '1'));
       }},
  };
  const std::pair<const char*, std::function<void(SettingsStore&)>> readers[] = {
      {"the samples dialog's", [](SettingsStore& s) { ReadOwnPuzzles(s); }},
      {"the import's and export's",
       [](SettingsStore& s) { SettingsOwnPuzzleStore(s).ReadOwnPuzzles(); }},
  };
  for (const Case& c : types) {
    for (const auto& [reader, read] : readers) {
      // Each pass starts from a deleted key, so values of an earlier pass cannot remain.
      store_.DeleteKey(kSamplesKey);
      Store(1, Puzzle(1));
      // The second value gets the non-text type and sits between two valid texts.
      c.writeSecond(store_);
      Store(3, Puzzle(3));
      try {
        read(store_);
        ADD_FAILURE() << c.what << " value, " << reader << " reader: no error";
      } catch (const RegistryError& e) {
        // The error must name value 2, so reading cannot stop quietly after value 1.
        EXPECT_STREQ(e.what(), "Ungültiger Datentyp für 'Sudoku 2'") << c.what << ", " << reader;
      }
    }
  }
}

TEST_F(OwnPuzzleSettingsTest, AnAppendStoresFromTheNextNumberOnInOneCommit) {
  Store(1, Puzzle(1));
  Store(2, "not a puzzle");
  Store(3, Puzzle(3));
  SettingsOwnPuzzleStore own(store_);
  const auto stored = own.ReadOwnPuzzles();
  ASSERT_TRUE(stored);
  // Only finished writes are checked here; gBegun is not reset.
  gFinished = 0;
  SettingsStore::SetWriteStepHook(CountWrites);
  // NextNumber is 4 after values 1 to 3, so Puzzle(7) and Puzzle(8) go to 4 and 5, and the invalid
  // value 2 stays as it was. One finished write means one commit for both.
  own.AppendOwnPuzzles(stored->NextNumber, {Puzzle(7), Puzzle(8)});
  SettingsStore::SetWriteStepHook(nullptr);
  EXPECT_EQ(gFinished, 1);
  EXPECT_EQ(store_.ReadString(kSamplesKey, "Sudoku 2"), "not a puzzle");
  EXPECT_EQ(store_.ReadString(kSamplesKey, "Sudoku 4"), Puzzle(7));
  EXPECT_EQ(store_.ReadString(kSamplesKey, "Sudoku 5"), Puzzle(8));
  EXPECT_EQ(ReadOwnPuzzles(store_).Puzzles,
            (std::vector<std::string>{Puzzle(1), Puzzle(3), Puzzle(7), Puzzle(8)}));
}

TEST_F(OwnPuzzleSettingsTest, StoringKeepsAValueBeyondTheFirstGap) {
  Store(1, Puzzle(1));
  Store(2, "not a puzzle");
  Store(3, Puzzle(3));
  Store(5, Puzzle(5));
  // The two readable puzzles are written back from 1 on, so Puzzle(3) moves to value 2.
  StoreOwnPuzzles(store_, ReadOwnPuzzles(store_).Puzzles);
  EXPECT_EQ(store_.ReadString(kSamplesKey, "Sudoku 1"), Puzzle(1));
  EXPECT_EQ(store_.ReadString(kSamplesKey, "Sudoku 2"), Puzzle(3));
  // Value 3 is the stale tail; value 5 lies beyond the gap at 4 and stays.
  EXPECT_FALSE(store_.ValueExists(kSamplesKey, "Sudoku 3"));
  EXPECT_EQ(store_.ReadString(kSamplesKey, "Sudoku 5"), Puzzle(5));
}

TEST_F(OwnPuzzleSettingsTest, AnEmptyOwnListDeletesTheKey) {
  Store(1, Puzzle(1));
  // An empty list removes the whole key rather than leaving it empty.
  StoreOwnPuzzles(store_, {});
  EXPECT_FALSE(store_.KeyExists(kSamplesKey));
}

TEST_F(OwnPuzzleSettingsTest, AFailedStoreLeavesTheOldListWhole) {
  std::vector<std::string> old;
  for (int k = 0; k < 5; ++k) old.push_back(Puzzle(k));
  // A list of five is stored first, with no hook and normal write calls.
  StoreOwnPuzzles(store_, old);
  // The disk fails the sync of the change.
  gBegun = 0;
  gFinished = 0;
  SettingsStore::SetWriteStepHook(CountWrites);
  // From here every sync fails, so the change cannot be committed.
  CurrentFileWriteCalls().Sync = SyncFails;
  EXPECT_THROW(StoreOwnPuzzles(store_, {Puzzle(7), Puzzle(8)}), RegistryError);
  // Restores the system calls and removes the hook before the checks, since both are set for the
  // whole process, not for this store.
  CurrentFileWriteCalls() = SystemFileWriteCalls();
  SettingsStore::SetWriteStepHook(nullptr);
  // One write for the whole list, and it did not happen.
  EXPECT_EQ(gBegun, 1);
  EXPECT_EQ(gFinished, 0);
  // A new store reads the file from disk again, so the check sees what was written and nothing
  // store_ may hold.
  SettingsStore fresh(store_.FilePath());
  EXPECT_EQ(ReadOwnPuzzles(fresh).Puzzles, old);
}

}  // namespace
}  // namespace nb
