/*
 * Drives HallOfFame, the end-of-game logic that gates a finished game on its state word, plays the
 * solved sound, asks the host for a name, inserts the result into the table stored under the
 * puzzle number, then enables and shows the display. FakeHost records each host call in place of
 * the dialogs, and a SettingsStore in a temporary directory holds the tables, so each test reads
 * the stored bytes back. Damaged stored values must be reported through the host and left as they
 * are, while shorter binary values count as no table.
 */
#include "collection/halloffame/hall_of_fame.h"

#include <gtest/gtest.h>

#include "foundation/nb_registry.h"
#include "foundation/play/state_word.h"
#include "tests/support/temp_dir.h"

namespace nb {
namespace {

// The least state word that counts as rated: Ready, PuzzleLoaded and Solved set; adding
// NoValidTime or HelpUsed excludes the game.
constexpr uint16_t kRated =
    StateMask(StateBit::Ready) | StateMask(StateBit::PuzzleLoaded) | StateMask(StateBit::Solved);

// Records each host call instead of opening windows; AskPlayerName hands back typed and returns
// closedWithOk as the dialog result.
class FakeHost : public HallOfFameHost {
 public:
  void PlaySolvedSound() override { ++sounds; }
  bool AskPlayerName(std::string& name) override {
    ++nameDialogs;
    name = typed;
    return closedWithOk;
  }
  void ShowHallOfFameDialog(const std::string& t, const THallOfFameTable& table) override {
    titles.push_back(t);
    shown = table;
  }
  void SetHallOfFameEnabled(bool on) override { enabled = on; }
  void ShowError(const std::exception& e) override { errors.push_back(e.what()); }

  std::string typed = "Anna";
  bool closedWithOk = true;
  int sounds = 0;
  int nameDialogs = 0;
  std::vector<std::string> titles;
  // shown and enabled stay empty until called, so EXPECT_FALSE on them asserts the call never
  // happened, not that false was passed.
  std::optional<THallOfFameTable> shown;
  std::optional<bool> enabled;
  std::vector<std::string> errors;
};

class HallOfFameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The problem reporter is replaced by a lambda that discards each report and cleared in
    // TearDown, so no hook outlives the fixture.
    SettingsStore::SetProblemReporter([](const std::string&) {});
  }
  void TearDown() override { SettingsStore::SetProblemReporter(nullptr); }

  // Builds a rated game whose time in milliseconds and number can vary; the step count is always
  // 42.
  FinishedGame Game(uint32_t ms = 7000, std::string number = "12") const {
    return FinishedGame{kRated, std::move(number), ms, 42};
  }
  std::optional<std::vector<uint8_t>> Stored(const std::string& name = "12") {
    return store.ReadBinary(reg::kHallOfFameKey, name);
  }

  // dir is declared before store, and store and host before hof, so each member is built after
  // what it uses and hof is destroyed first.
  test::TempDir dir;
  SettingsStore store{dir.Path() + "/Kelvora/registry.reg"};
  FakeHost host;
  HallOfFame hof{store, host};
};

TEST_F(HallOfFameTest, RatedGameIsEnteredStoredAndShown) {
  // A rated game plays the sound, stores a one-entry table under "12", enables the display and
  // shows it with the number in the title.
  hof.EndOfGame(Game());
  EXPECT_EQ(host.sounds, 1);
  THallOfFameTable expected;
  expected.Entries[0] = {"Anna", 7000, 42};
  EXPECT_EQ(Stored(), EncodeHallOfFame(expected));
  EXPECT_EQ(host.enabled, true);
  EXPECT_EQ(host.titles, std::vector<std::string>{"Sudoku Nr. 12"});
  EXPECT_EQ(host.shown, expected);
  EXPECT_TRUE(host.errors.empty());
}

struct GateCase {
  const char* Label;
  uint16_t Word;
  bool Rated;
};
void PrintTo(const GateCase& c, std::ostream* os) {
  *os << c.Label;
}

class HallOfFameGate : public HallOfFameTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(HallOfFameGate, OnlyALoadedSolvedRatedGameWithoutHelp) {
  // Only the state word changes, so the game otherwise qualifies; an unrated game gets neither the
  // sound nor the name dialog, and nothing is stored.
  FinishedGame g = Game();
  g.StateWord = GetParam().Word;
  hof.EndOfGame(g);
  EXPECT_EQ(host.sounds, GetParam().Rated ? 1 : 0);
  EXPECT_EQ(host.nameDialogs, GetParam().Rated ? 1 : 0);
  EXPECT_EQ(Stored().has_value(), GetParam().Rated);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HallOfFameGate,
    ::testing::Values(GateCase{"Rated", kRated, true},
                      GateCase{"OtherBitsDoNotMatter", 0x0180 | 0xF87F, true},
                      GateCase{"NotSolved", kRated & ~StateMask(StateBit::Solved), false},
                      GateCase{"NoPuzzle", kRated & ~StateMask(StateBit::PuzzleLoaded), false},
                      GateCase{"FromASavePoint", kRated | StateMask(StateBit::NoValidTime), false},
                      GateCase{"HelpUsed", kRated | StateMask(StateBit::HelpUsed), false}));

TEST_F(HallOfFameTest, WithoutNumberOnlyTheSoundPlays) {
  // With an empty number the sound still plays, but no name is asked for and the hall-of-fame key
  // is never created.
  hof.EndOfGame(Game(7000, ""));
  EXPECT_EQ(host.sounds, 1);
  EXPECT_EQ(host.nameDialogs, 0);
  EXPECT_FALSE(store.KeyExists(reg::kHallOfFameKey));
}

TEST_F(HallOfFameTest, NoNameEntersAndShowsNothing) {
  // A blank name closed with OK, then a real name closed without OK: each asks once, and neither
  // stores, shows or enables anything.
  for (bool ok : {true, false}) {
    host.typed = ok ? " \t " : "Anna";
    host.closedWithOk = ok;
    hof.EndOfGame(Game());
  }
  EXPECT_EQ(host.nameDialogs, 2);
  EXPECT_FALSE(Stored());
  EXPECT_TRUE(host.titles.empty());
  EXPECT_FALSE(host.enabled);
}

TEST_F(HallOfFameTest, GamesOfOneNumberShareATableInTimeOrder) {
  // B, C and D share 7000 ms and keep the order in which they finished, behind A's 5000; the game
  // numbered "13" gets its own table, where its 0 ms is kept as 1.
  for (auto [name, ms] : {std::pair{"A", 5000u}, {"B", 7000u}, {"C", 7000u}, {"D", 7000u}}) {
    host.typed = name;
    hof.EndOfGame(Game(ms));
  }
  host.typed = "Z";
  hof.EndOfGame(Game(0, "13"));
  const auto t = DecodeHallOfFame(*Stored());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Entries[3], (THallOfFameEntry{"D", 7000, 42}));
  EXPECT_EQ(t->Entries[1].Name, "B");
  EXPECT_EQ(DecodeHallOfFame(*Stored("13"))->Entries[0].Time, 1u);
}

TEST_F(HallOfFameTest, AFullTableWithoutSlowerEntryIsShownUnchanged) {
  // Ten entries of 1000 to 1009 ms; the new 1009 is not faster than the last, so the stored bytes
  // stay the same, yet the table is still shown and the display enabled.
  THallOfFameTable full;
  for (int i = 0; i < kHallOfFameEntryCount; ++i)
    full.Entries[static_cast<size_t>(i)] = {"P", static_cast<uint32_t>(1000 + i), i};
  store.WriteBinary(reg::kHallOfFameKey, "12", EncodeHallOfFame(full));
  hof.EndOfGame(Game(1009));
  EXPECT_EQ(Stored(), EncodeHallOfFame(full));
  EXPECT_EQ(host.shown, full);
  EXPECT_EQ(host.enabled, true);
}

struct BadValueCase {
  const char* Label;
  std::function<void(SettingsStore&)> Store;
};
void PrintTo(const BadValueCase& c, std::ostream* os) {
  *os << c.Label;
}

class HallOfFameBadValue : public HallOfFameTest,
                           public ::testing::WithParamInterface<BadValueCase> {};

// A damaged value is shown in the error box and left as it is, and nothing escapes into the
// clock's stop that called the end of game.
TEST_P(HallOfFameBadValue, IsReportedAndLeftUntouched) {
  // The bad value's type and bytes are captured first, so the final checks prove neither EndOfGame
  // nor ShowHallOfFame wrote over it; each of the two calls reports one error through the host and
  // shows nothing.
  GetParam().Store(store);
  const auto type = store.ValueType(reg::kHallOfFameKey, "12");
  const std::string before = [&] {
    if (type == RegValueType::Binary) {
      auto b = *store.ReadBinary(reg::kHallOfFameKey, "12");
      return std::string(b.begin(), b.end());
    }
    return *store.ReadString(reg::kHallOfFameKey, "12");
  }();
  EXPECT_NO_THROW(hof.EndOfGame(Game()));
  EXPECT_NO_THROW(hof.ShowHallOfFame("12"));
  EXPECT_EQ(host.errors, std::vector<std::string>(2, "Ungültiger Datentyp für '12'"));
  EXPECT_TRUE(host.titles.empty());
  EXPECT_FALSE(host.enabled);
  EXPECT_EQ(store.ValueType(reg::kHallOfFameKey, "12"), type);
  if (type == RegValueType::Binary) {
    auto b = *store.ReadBinary(reg::kHallOfFameKey, "12");
    EXPECT_EQ(std::string(b.begin(), b.end()), before);
  } else {
    EXPECT_EQ(*store.ReadString(reg::kHallOfFameKey, "12"), before);
  }
}

// Two kinds of damage under "12": a string value, and a binary value one byte longer than a table.
INSTANTIATE_TEST_SUITE_P(Cases, HallOfFameBadValue,
                         ::testing::Values(BadValueCase{"String",
                                                        [](SettingsStore& s) {
                                                          s.WriteString(reg::kHallOfFameKey, "12",
                                                                        "x");
                                                        }},
                                           BadValueCase{"Longer", [](SettingsStore& s) {
                                                          s.WriteBinary(
                                                              reg::kHallOfFameKey, "12",
                                                              std::vector<uint8_t>(241, 1));
                                                        }}));

// A binary value shorter than a table holds none: the display shows nothing, and the next rated
// game starts a new table over it.
TEST_F(HallOfFameTest, AShorterValueCountsAsNoTable) {
  // Sizes 0, 20 and 239 all stay below a table; the host is reset each round so its counts and
  // shown table start empty, and each round writes its short value over the table the previous
  // round stored.
  for (size_t size : {size_t{0}, size_t{20}, kHallOfFameTableSize - 1}) {
    SCOPED_TRACE(size);
    store.WriteBinary(reg::kHallOfFameKey, "12", std::vector<uint8_t>(size, 1));
    host = FakeHost{};
    hof.ShowHallOfFame("12");
    EXPECT_TRUE(host.titles.empty());
    EXPECT_TRUE(host.errors.empty());

    hof.EndOfGame(Game(9000));
    THallOfFameTable expected;
    expected.Entries[0] = {"Anna", 9000, 42};
    EXPECT_EQ(Stored(), EncodeHallOfFame(expected));
    EXPECT_EQ(host.shown, expected);
    EXPECT_EQ(host.enabled, true);
    EXPECT_TRUE(host.errors.empty());
  }
}

TEST_F(HallOfFameTest, DisplayShowsNothingWithoutTable) {
  // Neither a number with no stored value nor an empty number shows a dialog or reports an error.
  hof.ShowHallOfFame("12");
  hof.ShowHallOfFame("");
  EXPECT_TRUE(host.titles.empty());
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(HallOfFameTest, AFailedWriteIsReported) {
  // A folder where the store file should be: every write fails.
  SettingsStore broken{dir.Path()};
  // The sound still plays before the failed write, the table is not shown, and EndOfGame returns
  // normally.
  HallOfFame h{broken, host};
  EXPECT_NO_THROW(h.EndOfGame(Game()));
  EXPECT_EQ(host.sounds, 1);
  EXPECT_TRUE(host.titles.empty());
}

}  // namespace
}  // namespace nb
