// The one write per option: the option takes effect in the running game before it is stored,
// a store that cannot save is reported once and changes nothing of the game, and the stored
// values are the ones the settings always held.
#include "foundation/option_writes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "foundation/nb_registry.h"
#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"

namespace nb {
namespace {

struct TempSettings {
  test::TempDir dir;
  std::string file = dir.Path() + "/registry.reg";
  SettingsStore store{file};
  NbRegistry registry{store};
  OptionSettings options;

  std::optional<int32_t> Stored(const char* name) const {
    return store.ReadInteger(kSettingsKey, name);
  }
  // From now on every write fails: the store's lock file cannot be opened. Reads still work.
  void BreakStore() {
    std::filesystem::remove(file + ".lock");
    std::filesystem::create_directory(file + ".lock");
  }
  std::string FileBytes() const {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// What the running game saw when an option was applied to it.
struct Applied {
  std::string target;
  std::optional<int32_t> storedThen;
  OptionSettings optionsThen;
  int32_t argument = 0;
};

// Targets that record each call with the watched option's stored value at that moment.
class RecordingGame {
 public:
  explicit RecordingGame(TempSettings& s) : s_(s) {}
  const char* watched = "";
  bool statusWindowVisible = true;
  std::vector<Applied> applied;

  OptionTargets Targets() {
    OptionTargets t;
    t.StepDelay = [this](int32_t, uint32_t delayMs) {
      Record("StepDelay", static_cast<int32_t>(delayMs));
    };
    t.WarningLevel = [this] { Record("WarningLevel", 0); };
    t.StateWndShown = [this](bool show) {
      Record("StateWndShown", show);
      return statusWindowVisible && show;
    };
    t.StateWndDocking = [this] { Record("StateWndDocking", 0); };
    t.Hints = [this](bool show) { Record("Hints", show); };
    t.CandidateLayout = [this] { Record("CandidateLayout", 0); };
    return t;
  }

 private:
  void Record(const char* target, int32_t argument) {
    applied.push_back({target, s_.Stored(watched), s_.options, argument});
  }
  TempSettings& s_;
};

// Each option with a value other than its default, what it changes in the game, and the
// field that holds it once it is applied.
struct OptionCase {
  const char* name;
  int32_t oldValue;
  int32_t newValue;
  std::function<void(OptionWrites&, int32_t)> write;
  const char* target;  // none: the option changes nothing while the game runs
  std::function<int32_t(const OptionSettings&)> field;
};

const std::vector<OptionCase>& Cases() {
  static const std::vector<OptionCase> cases = {
      {"Velocity", 3, 20, [](OptionWrites& w, int32_t v) { w.WriteVelocity(v); }, "StepDelay",
       [](const OptionSettings& o) { return o.VelocityPos; }},
      {"WarningLevel", 0, 2, [](OptionWrites& w, int32_t v) { w.WriteWarningLevel(v); },
       "WarningLevel", [](const OptionSettings& o) { return o.WarningLevel; }},
      {"ShowStateWnd", 0, 1, [](OptionWrites& w, int32_t v) { w.WriteShowStateWnd(v != 0); },
       "StateWndShown", nullptr},
      {"DockingStateWnd", 1, 0, [](OptionWrites& w, int32_t v) { w.WriteDockingStateWnd(v != 0); },
       "StateWndDocking", nullptr},
      {"RememberWndPos", 0, 1, [](OptionWrites& w, int32_t v) { w.WriteRememberWndPos(v != 0); },
       nullptr, [](const OptionSettings& o) { return int32_t{o.RememberWndPos}; }},
      {"GlobalShowHint", 1, 0, [](OptionWrites& w, int32_t v) { w.WriteGlobalShowHint(v != 0); },
       "Hints", [](const OptionSettings& o) { return int32_t{o.GlobalShowHint}; }},
      {"ShowInvNumBlock", 1, 0, [](OptionWrites& w, int32_t v) { w.WriteShowInvNumBlock(v != 0); },
       "CandidateLayout", [](const OptionSettings& o) { return int32_t{o.ShowInvNumBlock}; }},
  };
  return cases;
}

class OptionWritesTest : public ::testing::Test {
 protected:
  OptionWrites Writes() {
    OptionWrites w(s.options, s.registry, game.Targets(),
                   [this](const std::exception& e) { reports.push_back(e.what()); });
    w.SetStoring(true);
    return w;
  }

  TempSettings s;
  RecordingGame game{s};
  std::vector<std::string> reports;
};

TEST_F(OptionWritesTest, EachOptionTakesEffectBeforeItIsStored) {
  OptionWrites writes = Writes();
  for (const OptionCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    s.registry.WriteRegInteger(c.name, c.oldValue);
    game.watched = c.name;
    game.applied.clear();
    c.write(writes, c.newValue);
    EXPECT_EQ(s.Stored(c.name), c.newValue);
    if (c.field) {
      EXPECT_EQ(c.field(s.options), c.newValue);
    }
    if (!c.target) {
      EXPECT_TRUE(game.applied.empty());
      continue;
    }
    ASSERT_EQ(game.applied.size(), 1u);
    const Applied& a = game.applied[0];
    EXPECT_EQ(a.target, c.target);
    EXPECT_EQ(a.storedThen, c.oldValue) << "stored before it took effect";
    // The game reads the option's field when it is applied: it holds the new value already.
    if (c.field) {
      EXPECT_EQ(c.field(a.optionsThen), c.newValue);
    }
  }
  EXPECT_TRUE(reports.empty());
}

TEST_F(OptionWritesTest, TheSpeedSetsThePauseOfItsPosition) {
  OptionWrites writes = Writes();
  for (int32_t p : {kVelocityMin, 1, 20, kVelocityMax}) {
    game.applied.clear();
    writes.WriteVelocity(p);
    ASSERT_EQ(game.applied.size(), 1u);
    EXPECT_EQ(game.applied[0].argument, static_cast<int32_t>(StepDelayOfVelocity(p))) << p;
    EXPECT_EQ(s.Stored("Velocity"), p);
  }
}

int gStoreWrites = 0;
void CountStoreWrite(SettingsStore::WriteStep step) {
  if (step == SettingsStore::WriteStep::BlockSynced ||
      step == SettingsStore::WriteStep::FileReplaced)
    ++gStoreWrites;
}

// A drag over the whole slider: every position slows or speeds the game at once, and the
// settings file is written once, with where the slider was let go.
TEST_F(OptionWritesTest, ADragOfTheSpeedSliderIsStoredOnceWhenItEnds) {
  OptionWrites writes = Writes();
  s.registry.WriteRegInteger("Velocity", 3);
  gStoreWrites = 0;
  SettingsStore::SetWriteStepHook(CountStoreWrite);
  writes.BeginVelocityDrag();
  for (int32_t p = kVelocityMin; p <= kVelocityMax; ++p) {
    game.applied.clear();
    writes.WriteVelocity(p);
    ASSERT_EQ(game.applied.size(), 1u);
    EXPECT_EQ(game.applied[0].argument, static_cast<int32_t>(StepDelayOfVelocity(p))) << p;
    EXPECT_EQ(s.options.VelocityPos, p);
  }
  writes.WriteVelocity(12);
  EXPECT_EQ(gStoreWrites, 0);
  EXPECT_EQ(s.Stored("Velocity"), 3);
  writes.EndVelocityDrag();
  EXPECT_EQ(gStoreWrites, 1);
  EXPECT_EQ(s.Stored("Velocity"), 12);
  // A click on the slider that moves nothing writes nothing; after the drag a step of the
  // keyboard is stored at once again.
  writes.BeginVelocityDrag();
  writes.EndVelocityDrag();
  writes.WriteVelocity(13);
  SettingsStore::SetWriteStepHook(nullptr);
  EXPECT_EQ(gStoreWrites, 2);
  EXPECT_EQ(s.Stored("Velocity"), 13);
  // Before storing is on, a drag only takes effect.
  OptionWrites early(s.options, s.registry, game.Targets(),
                     [this](const std::exception& e) { reports.push_back(e.what()); });
  early.BeginVelocityDrag();
  early.WriteVelocity(5);
  early.EndVelocityDrag();
  EXPECT_EQ(s.Stored("Velocity"), 13);
  EXPECT_EQ(s.options.VelocityPos, 5);
  EXPECT_TRUE(reports.empty());
}

// What is stored is whether the status window shows now, not what the box asked for; the
// option itself keeps its value from the start.
TEST_F(OptionWritesTest, TheStatusWindowBoxStoresWhetherTheWindowShows) {
  OptionWrites writes = Writes();
  s.options.ShowStateWnd = true;
  game.statusWindowVisible = false;
  EXPECT_FALSE(writes.WriteShowStateWnd(true));
  EXPECT_EQ(s.Stored("ShowStateWnd"), 0);
  game.statusWindowVisible = true;
  EXPECT_TRUE(writes.WriteShowStateWnd(true));
  EXPECT_EQ(s.Stored("ShowStateWnd"), 1);
  EXPECT_FALSE(writes.WriteShowStateWnd(false));
  EXPECT_EQ(s.Stored("ShowStateWnd"), 0);
  EXPECT_TRUE(s.options.ShowStateWnd);
}

TEST_F(OptionWritesTest, AStoreThatCannotSaveIsReportedOnceAndTheOptionStillTakesEffect) {
  OptionWrites writes = Writes();
  for (const OptionCase& c : Cases()) s.registry.WriteRegInteger(c.name, c.oldValue);
  s.BreakStore();
  for (const OptionCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    reports.clear();
    game.applied.clear();
    game.watched = c.name;
    c.write(writes, c.newValue);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(c.name), std::string::npos) << reports[0];
    EXPECT_EQ(game.applied.size(), c.target ? 1u : 0u);
    if (c.field) {
      EXPECT_EQ(c.field(s.options), c.newValue);
    }
    EXPECT_EQ(s.Stored(c.name), c.oldValue);
  }
}

// While the options window sets its controls at creation, the options take effect and
// nothing is written, so nothing can fail either.
TEST_F(OptionWritesTest, BeforeStoringIsOnTheOptionsOnlyTakeEffect) {
  OptionWrites writes = Writes();
  writes.SetStoring(false);
  s.BreakStore();
  for (const OptionCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    game.applied.clear();
    c.write(writes, c.newValue);
    EXPECT_EQ(game.applied.size(), c.target ? 1u : 0u);
    if (c.field) {
      EXPECT_EQ(c.field(s.options), c.newValue);
    }
    EXPECT_FALSE(s.Stored(c.name));
  }
  EXPECT_TRUE(reports.empty());
  EXPECT_FALSE(std::filesystem::exists(s.file));
}

// The writes store each option under its name as the integer it always was: a settings file
// written through them is the one the plain settings helpers write, byte for byte.
TEST_F(OptionWritesTest, TheSettingsFileIsTheOneThePlainHelpersWrite) {
  OptionWrites writes = Writes();
  TempSettings plain;
  for (const OptionCase& c : Cases()) {
    c.write(writes, c.newValue);
    plain.registry.WriteRegInteger(c.name, c.newValue);
  }
  ASSERT_FALSE(plain.FileBytes().empty());
  EXPECT_EQ(s.FileBytes(), plain.FileBytes());
}

}  // namespace
}  // namespace nb
