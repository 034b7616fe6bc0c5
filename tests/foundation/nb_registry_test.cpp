/*
 * Tests the settings layer over a file-backed store in a temporary directory. It covers clamped
 * and defaulted reads, binary values of an exact size, read errors for a wrong type, write
 * protection, batched writes stored in one commit, reporting of failed writes, and the delete-all
 * command. Tests write raw values through the SettingsStore and read them back through the
 * NbRegistry built on it. Where another program is meant, a second store on the same file shows
 * what was really saved.
 */
#include "foundation/nb_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>

#include "tests/support/temp_dir.h"

namespace nb {
namespace {

class NbRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reporter is static state. A no-op reporter keeps problems out of the test output, and
    // TearDown clears it so no later test inherits it.
    SettingsStore::SetProblemReporter([](const std::string&) {});
  }
  void TearDown() override { SettingsStore::SetProblemReporter(nullptr); }

  // Members are built in this order: the directory first, then the store whose path is made from
  // it, then the registry built on that store.
  test::TempDir dir_;
  SettingsStore store_{dir_.Path() + "/Kelvora/registry.reg"};
  NbRegistry reg_{store_};
};

// One row: whether a value is stored, the value itself, the default and the range, and the
// expected result.
struct ClampCase {
  const char* Label;
  bool Stored;
  int32_t Value;
  int32_t Default, Lo, Hi;
  int32_t Expected;
};
void PrintTo(const ClampCase& c, std::ostream* os) {
  *os << c.Label;
}

class ReadRegIntegerTest : public NbRegistryTest,
                           public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ReadRegIntegerTest, ClampsOnlyAStoredValue) {
  const ClampCase& c = GetParam();
  // Without a stored value, the read must fall back to the default.
  if (c.Stored) store_.WriteInteger(kSettingsKey, "V", c.Value);
  EXPECT_EQ(reg_.ReadRegInteger("V", c.Default, c.Lo, c.Hi), c.Expected);
}

// Stored values are raised to the low bound first and then cut to the high one, so in an empty
// range like 0..-10 the upper end wins. 5 becomes -10, and -50 first rises to 0 and then falls to
// -10. A missing value returns its default, 99, without clamping.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadRegIntegerTest,
    ::testing::Values(ClampCase{"VelocityTooHigh", true, 40, 1, 0, 25, 25},
                      ClampCase{"VelocityNegative", true, -1, 1, 0, 25, 0},
                      ClampCase{"InRange", true, 17, 1, 0, 25, 17},
                      ClampCase{"MissingGivesDefaultUnclamped", false, 0, 99, 0, 25, 99},
                      ClampCase{"EmptyRangeUpperEndWins", true, 5, 0, 0, -10, -10},
                      ClampCase{"EmptyRangeBelowBoth", true, -50, 0, 0, -10, -10},
                      ClampCase{"Extremes", true, INT32_MIN, 0, -2000, 2000, -2000}),
    [](const auto& info) { return std::string(info.param.Label); });

struct FlagCase {
  const char* Label;
  bool Stored;
  int32_t Value;
  bool Default;
  bool Expected;
};
void PrintTo(const FlagCase& c, std::ostream* os) {
  *os << c.Label;
}

class ReadRegBoolTest : public NbRegistryTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(ReadRegBoolTest, AnyPositiveValueIsTrue) {
  const FlagCase& c = GetParam();
  if (c.Stored) store_.WriteInteger(kSettingsKey, "F", c.Value);
  EXPECT_EQ(reg_.ReadRegBool("F", c.Default), c.Expected);
}

// Any value above zero reads as true; zero and negatives read as false. A missing value gives the
// default.
INSTANTIATE_TEST_SUITE_P(Table, ReadRegBoolTest,
                         ::testing::Values(FlagCase{"Seven", true, 7, false, true},
                                           FlagCase{"MinusFive", true, -5, true, false},
                                           FlagCase{"Zero", true, 0, true, false},
                                           FlagCase{"One", true, 1, false, true},
                                           FlagCase{"MissingTrue", false, 0, true, true},
                                           FlagCase{"MissingFalse", false, 0, false, false}),
                         [](const auto& info) { return std::string(info.param.Label); });

TEST_F(NbRegistryTest, WithoutTheKeyEveryReadGivesItsDefaultAndCreatesNothing) {
  // Each named setting brings its own default. The binary read copies the default into the buffer
  // and reports false.
  EXPECT_EQ(reg_.ReadRegInteger(reg::kVelocity), 1);
  EXPECT_EQ(reg_.ReadRegInteger(reg::kWarningLevel), 0);
  EXPECT_TRUE(reg_.ReadRegBool(reg::kShowStateWnd));
  EXPECT_FALSE(reg_.ReadRegBool(reg::kRememberWndPos));
  EXPECT_EQ(reg_.ReadRegString(reg::kLastSkinDLL, ""), "");
  std::vector<uint8_t> memory(reg::kMemorySize, 0xAA);
  std::vector<uint8_t> zeros(reg::kMemorySize, 0);
  EXPECT_FALSE(reg_.ReadRegBinary(reg::kMemory, memory, zeros));
  EXPECT_EQ(memory, zeros);
  // Reading alone never creates the directory of the settings file.
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() + "/Kelvora"));
}

TEST_F(NbRegistryTest, TheFirstWriteCreatesTheKeyWithItsParents) {
  // The write goes to kSettingsKey, and its parent key exists afterwards too.
  reg_.WriteRegInteger(reg::kVelocity.Name, 20);
  EXPECT_TRUE(store_.KeyExists("\\Software\\Kelvora\\Sudoku"));
  EXPECT_EQ(reg_.ReadRegInteger(reg::kVelocity), 20);
  reg_.WriteRegBool(reg::kGlobalShowHint.Name, false);
  // A bool is stored as an integer, with false as 0.
  EXPECT_EQ(store_.ReadInteger(kSettingsKey, "GlobalShowHint"), 0);
  reg_.WriteRegString(reg::kLastSkinDLL, "NbSkinNacht.dll");
  EXPECT_EQ(reg_.ReadRegString(reg::kLastSkinDLL, ""), "NbSkinNacht.dll");
}

// Holds bytes 1, 2, 3 and so on, so each byte shows where it came from; past 255 the values wrap.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> v(n);
  std::iota(v.begin(), v.end(), uint8_t{1});
  return v;
}

TEST_F(NbRegistryTest, SaveLastGameNeedsExactly220Bytes) {
  std::vector<uint8_t> def(reg::kSaveLastGameSize, 0);
  std::vector<uint8_t> buf(reg::kSaveLastGameSize, 0);

  // With one byte short, the read reports false, fills the front with the stored bytes and leaves
  // the last byte at the default.
  store_.WriteBinary(kSettingsKey, reg::kSaveLastGame, Pattern(219));
  EXPECT_FALSE(reg_.ReadRegBinary(reg::kSaveLastGame, buf, def));
  EXPECT_EQ(buf[0], 1);  // the shorter data still fills the front
  EXPECT_EQ(buf[218], 219);
  EXPECT_EQ(buf[219], 0);

  store_.WriteBinary(kSettingsKey, reg::kSaveLastGame, Pattern(220));
  EXPECT_TRUE(reg_.ReadRegBinary(reg::kSaveLastGame, buf, def));
  EXPECT_EQ(buf, Pattern(220));

  // One byte too many is a read error naming the value, not a truncated read.
  store_.WriteBinary(kSettingsKey, reg::kSaveLastGame, Pattern(221));
  try {
    reg_.ReadRegBinary(reg::kSaveLastGame, buf, def);
    FAIL() << "no read error";
  } catch (const RegistryError& e) {
    EXPECT_STREQ(e.what(), "Ungültiger Datentyp für 'SaveLastGame'");
  }
}

TEST_F(NbRegistryTest, ReadRegBinaryStartsFromTheDefault) {
  std::vector<uint8_t> def = Pattern(8);
  std::vector<uint8_t> buf(8, 0);
  store_.WriteBinary(kSettingsKey, "B", {9, 9});
  // Buf is first set to the default, then its first two bytes take the stored 9, 9.
  EXPECT_FALSE(reg_.ReadRegBinary("B", buf, def));
  EXPECT_EQ(buf, (std::vector<uint8_t>{9, 9, 3, 4, 5, 6, 7, 8}));
  // Buf and Default the same block: the stored data goes over it.
  EXPECT_FALSE(reg_.ReadRegBinary("B", buf, buf));
  EXPECT_EQ(buf, (std::vector<uint8_t>{9, 9, 3, 4, 5, 6, 7, 8}));
}

TEST_F(NbRegistryTest, AValueOfAnotherTypeIsAReadErrorExceptAtStartUp) {
  // Each value is stored with a type other than the one its reader expects.
  store_.WriteString(kSettingsKey, reg::kVelocity.Name, "schnell");
  store_.WriteInteger(kSettingsKey, reg::kLastSkinDLL, 3);
  store_.WriteBinary(kSettingsKey, reg::kSaveLastGame, Pattern(221));
  std::vector<uint8_t> def(reg::kSaveLastGameSize, 0x55), buf(reg::kSaveLastGameSize, 0);

  EXPECT_THROW(reg_.ReadRegInteger(reg::kVelocity), RegistryError);
  EXPECT_THROW(reg_.ReadRegBool(reg::kVelocity.Name, true), RegistryError);
  EXPECT_THROW(reg_.ReadRegString(reg::kLastSkinDLL, "x"), RegistryError);
  EXPECT_THROW(reg_.ReadRegBinary(reg::kSaveLastGame, buf, def), RegistryError);
  {
    // While this guard lives, reads of a wrongly typed value give the default instead of throwing,
    // and the binary read copies def in full.
    StartupReads startup(reg_);
    EXPECT_EQ(reg_.ReadRegInteger(reg::kVelocity), 1);
    EXPECT_TRUE(reg_.ReadRegBool(reg::kVelocity.Name, true));
    EXPECT_EQ(reg_.ReadRegString(reg::kLastSkinDLL, "x"), "x");
    EXPECT_FALSE(reg_.ReadRegBinary(reg::kSaveLastGame, buf, def));
    EXPECT_EQ(buf, def);
  }
  EXPECT_THROW(reg_.ReadRegInteger(reg::kVelocity), RegistryError);  // back to normal
}

TEST_F(NbRegistryTest, WritesFallSilentUnderWriteProtectExceptTRegistryEx) {
  reg_.WriteRegInteger("Velocity", 3);
  // Under write protection, every NbRegistry write is dropped without error, so only the earlier
  // Velocity remains.
  reg_.SetWriteProtected(true);
  reg_.WriteRegInteger("Velocity", 4);
  reg_.WriteRegBool("GlobalShowHint", true);
  reg_.WriteRegString("LastSkinDLL", "x.dll");
  reg_.WriteRegBinary("Memory", Pattern(4));
  EXPECT_EQ(store_.ValueNames(kSettingsKey), std::vector<std::string>{"Velocity"});
  EXPECT_EQ(reg_.ReadRegInteger("Velocity", 0, 0, 25), 3);

  // TRegistryEx writes straight to the store and is not held back by the registry's protection.
  TRegistryEx r(store_);
  ASSERT_TRUE(r.OpenKey(reg::kHallOfFameKey, true));
  std::vector<uint8_t> table = Pattern(reg::kHallOfFameValueSize);
  r.WriteBinary("1", table);
  std::vector<uint8_t> back(reg::kHallOfFameValueSize);
  EXPECT_TRUE(r.ReadBinaryExact("1", back));
  EXPECT_EQ(back, table);
}

TEST_F(NbRegistryTest, ABatchStoresItsWritesTogetherAtItsCommit) {
  reg_.WriteRegInteger("Velocity", 3);
  // Writes made in a batch wait until CommitBatch.
  reg_.BeginBatch();
  EXPECT_TRUE(reg_.Batching());
  reg_.WriteRegInteger("Velocity", 4);
  reg_.WriteRegBool("GlobalShowHint", false);
  reg_.WriteRegString("LastSkinDLL", "x.dll");
  reg_.WriteRegBinary("Memory", Pattern(4));
  // Another program reading now sees none of it.
  SettingsStore other(store_.FilePath());
  EXPECT_EQ(other.ReadInteger(kSettingsKey, "Velocity"), 3);
  EXPECT_FALSE(other.ValueExists(kSettingsKey, "LastSkinDLL"));
  // Static, so the hook's lambda can use it without capturing anything.
  static int finished;
  finished = 0;
  // Counts each completed write to the file; a single count means the whole batch went out in one
  // write.
  SettingsStore::SetWriteStepHook([](SettingsStore::WriteStep step) {
    if (step == SettingsStore::WriteStep::BlockSynced ||
        step == SettingsStore::WriteStep::FileReplaced)
      ++finished;
  });
  reg_.CommitBatch();
  // Cleared so the hook does not see later writes.
  SettingsStore::SetWriteStepHook(nullptr);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(reg_.Batching());
  EXPECT_EQ(other.ReadInteger(kSettingsKey, "Velocity"), 4);
  EXPECT_EQ(other.ReadInteger(kSettingsKey, "GlobalShowHint"), 0);
  EXPECT_EQ(other.ReadString(kSettingsKey, "LastSkinDLL"), "x.dll");
  EXPECT_EQ(other.ReadBinary(kSettingsKey, "Memory"), Pattern(4));
  // Deleting all settings during a batch: what waited is not stored either.
  reg_.BeginBatch();
  reg_.WriteRegInteger("Velocity", 5);
  // Turning protection on before the commit drops the pending write, so Velocity stays at 4.
  reg_.SetWriteProtected(true);
  reg_.CommitBatch();
  EXPECT_EQ(other.ReadInteger(kSettingsKey, "Velocity"), 4);
}

TEST_F(NbRegistryTest, AFailedWriteIsReportedNotSwallowed) {
  std::filesystem::create_directories(dir_.Path() + "/Kelvora");
  // A file that is not a valid store makes every later write fail.
  std::ofstream(dir_.Path() + "/Kelvora/registry.reg") << "kaputt";
  try {
    reg_.WriteRegInteger("Velocity", 3);
    FAIL() << "write reported as success";
  } catch (const RegistryError& e) {
    // The error names the value whose write failed.
    EXPECT_STREQ(e.what(), "Fehler beim Setzen der Daten für 'Velocity'");
  }
  TRegistryEx r(store_);
  // OpenKey reports the failure as false, while a write through TRegistryEx throws.
  EXPECT_FALSE(r.OpenKey(reg::kHallOfFameKey, true));
  EXPECT_THROW(r.WriteBinary("1", Pattern(2)), RegistryError);
}

TEST_F(NbRegistryTest, ReadBinaryExactOnAnOpenedKey) {
  TRegistryEx r(store_);
  // Opening without create leaves the store unchanged.
  EXPECT_FALSE(r.OpenKey(reg::kHallOfFameKey, false));  // without create: not there
  EXPECT_FALSE(store_.KeyExists(reg::kHallOfFameKey));
  ASSERT_TRUE(r.OpenKey(reg::kHallOfFameKey, true));
  std::vector<uint8_t> buf(4, 0);
  EXPECT_FALSE(r.ReadBinaryExact("missing", buf));
  r.WriteBinary("short", Pattern(3));
  // Shorter data gives false, fills the front and keeps the rest of buf.
  EXPECT_FALSE(r.ReadBinaryExact("short", buf));
  EXPECT_EQ(buf, (std::vector<uint8_t>{1, 2, 3, 0}));
  r.WriteBinary("long", Pattern(5));
  // Longer data, or a value of another type, is an error rather than a false result.
  EXPECT_THROW(r.ReadBinaryExact("long", buf), RegistryError);
  store_.WriteString(reg::kHallOfFameKey, "text", "abc");
  EXPECT_THROW(r.ReadBinaryExact("text", buf), RegistryError);
}

// The delete-all command, with the main window's call-backs recorded.
class UninstallTest : public NbRegistryTest {
 protected:
  // Each callback appends to log_, so the test can check which ones ran and in what order.
  UninstallCallbacks Callbacks(bool answerYes) {
    UninstallCallbacks cb;
    cb.ConfirmYesNo = [this, answerYes](TextId id) {
      log_.push_back("ask " + std::to_string(TextNumber(id)));
      return answerYes;
    };
    cb.EndAutoMode = [this] {
      // Records whether write protection was already on when automatic mode was ended.
      log_.push_back(reg_.WriteProtected() ? "auto off (protected)" : "auto off");
    };
    cb.StopClock = [this] { log_.push_back("clock off"); };
    cb.CloseMainWindow = [this] {
      log_.push_back("close");
      // What closing writes: the last game and the window position.
      reg_.WriteRegBinary(reg::kSaveLastGame, Pattern(reg::kSaveLastGameSize));
      reg_.WriteRegInteger(reg::kMainWndPosX, 100);
    };
    return cb;
  }
  void FillGameSettings() {
    reg_.WriteRegInteger("Velocity", 5);
    // Adds a subkey value and a hall-of-fame value, so the deletion has more than one key to
    // remove.
    store_.WriteString(std::string(kSettingsKey) + "\\Samples", "Sudoku 1", std::string(81, '0'));
    store_.WriteBinary(reg::kHallOfFameKey, "1", Pattern(240));
  }

  std::vector<std::string> log_;
};

TEST_F(UninstallTest, DeletesEverythingAndThenNothingIsWrittenAnyMore) {
  FillGameSettings();
  // The log shows the order: confirm, end automatic mode with protection already on, stop the
  // clock, then close. The close's writes are dropped, so the settings key and its emptied parents
  // are gone while Software stays.
  Action_Files_UninstallExecute(reg_, Callbacks(true));
  EXPECT_EQ(log_,
            (std::vector<std::string>{"ask 1067", "auto off (protected)", "clock off", "close"}));
  EXPECT_TRUE(reg_.WriteProtected());
  EXPECT_FALSE(store_.KeyExists(kSettingsKey));
  EXPECT_FALSE(store_.KeyExists("\\Software\\Kelvora\\Sudoku"));
  EXPECT_FALSE(store_.KeyExists("\\Software\\Kelvora"));
  EXPECT_TRUE(store_.KeyExists("\\Software"));
}

TEST_F(UninstallTest, KeepsParentsThatHoldSomethingElse) {
  FillGameSettings();
  store_.WriteInteger("\\Software\\Kelvora\\Maskwright\\1.0", "CrossGap", 3);
  Action_Files_UninstallExecute(reg_, Callbacks(true));
  EXPECT_FALSE(store_.KeyExists("\\Software\\Kelvora\\Sudoku"));
  EXPECT_EQ(store_.ReadInteger("\\Software\\Kelvora\\Maskwright\\1.0", "CrossGap"), 3);

  // Another version's key below Sudoku keeps Sudoku and therefore Kelvora.
  reg_.SetWriteProtected(false);
  FillGameSettings();
  store_.WriteInteger("\\Software\\Kelvora\\Sudoku\\1.0", "Old", 1);
  // With Maskwright gone, only Sudoku's other version can keep Kelvora alive.
  store_.DeleteKey("\\Software\\Kelvora\\Maskwright");
  Action_Files_UninstallExecute(reg_, Callbacks(true));
  EXPECT_FALSE(store_.KeyExists(kSettingsKey));
  EXPECT_TRUE(store_.KeyExists("\\Software\\Kelvora\\Sudoku\\1.0"));
  EXPECT_TRUE(store_.KeyExists("\\Software\\Kelvora"));
}

TEST_F(UninstallTest, AnswerNoChangesNothing) {
  FillGameSettings();
  // Answering no runs no other callback and leaves protection off and the settings intact.
  Action_Files_UninstallExecute(reg_, Callbacks(false));
  EXPECT_EQ(log_, std::vector<std::string>{"ask 1067"});
  EXPECT_FALSE(reg_.WriteProtected());
  EXPECT_EQ(reg_.ReadRegInteger("Velocity", 0, 0, 25), 5);
}

TEST_F(UninstallTest, WithoutTheKeyTheParentsStayAndTheProgramStillCloses) {
  // Only the parent key exists, with no settings key below it.
  store_.CreateKey("\\Software\\Kelvora\\Sudoku");
  Action_Files_UninstallExecute(reg_, Callbacks(true));
  EXPECT_EQ(log_.back(), "close");
  // Nothing was deleted, so the empty parent is not removed either.
  EXPECT_TRUE(store_.KeyExists("\\Software\\Kelvora\\Sudoku"));
  EXPECT_FALSE(store_.KeyExists(kSettingsKey));
}

}  // namespace
}  // namespace nb
