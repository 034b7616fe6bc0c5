// The options read at start and the speed of the automatic runs from the slider position.
#include "foundation/option_settings.h"

#include <gtest/gtest.h>

#include "foundation/nb_registry.h"
#include "platform/settings_store.h"
#include "tests/support/temp_dir.h"

namespace nb {
namespace {

// Members are built in declaration order, so the temporary directory exists before the store takes
// its path, and the store exists before the registry that wraps it.
struct TempSettings {
  test::TempDir dir;
  SettingsStore store{dir.Path() + "/Kelvora/registry.reg"};
  NbRegistry registry{store};
};

// Each pair is a slider position and its delay in ms. -3 lies below the range and gives the same 0
// as the minimum.
TEST(OptionSettings, StepDelayFollowsTheSliderPosition) {
  const std::pair<int32_t, uint32_t> cases[] = {
      {kVelocityMin, 0}, {1, 55}, {13, 212}, {20, 1239}, {kVelocityMax, 5000}, {-3, 0}};
  for (const auto& [position, delay] : cases)
    EXPECT_EQ(StepDelayOfVelocity(position), delay) << position;
}

TEST(OptionSettings, TheStartReadsEveryOptionWithItsDefaultAndRange) {
  TempSettings settings;
  OptionSettings o;
  LoadOptionSettings(settings.registry, o);
  EXPECT_EQ(o.VelocityPos, 1);
  EXPECT_EQ(o.WarningLevel, 0);
  EXPECT_TRUE(o.ShowStateWnd);
  EXPECT_TRUE(o.DockingStateWnd);
  EXPECT_FALSE(o.RememberWndPos);
  EXPECT_TRUE(o.GlobalShowHint);
  EXPECT_TRUE(o.ShowInvNumBlock);
  EXPECT_EQ(o.OffsStateWndX, 0);

  settings.registry.WriteRegInteger("Velocity", 40);
  settings.registry.WriteRegInteger("WarningLevel", -1);
  settings.registry.WriteRegInteger("OffsStateWndY", 5000);
  settings.registry.WriteRegString("ShowInvNumBlock", "nein");  // another type: the default
  // Stored values outside an option's range are clamped to its nearest end: 40 becomes
  // kVelocityMax, -1 becomes 0 and 5000 becomes 2000.
  LoadOptionSettings(settings.registry, o);
  EXPECT_EQ(o.VelocityPos, kVelocityMax);
  EXPECT_EQ(o.WarningLevel, 0);
  EXPECT_EQ(o.OffsStateWndY, 2000);
  EXPECT_TRUE(o.ShowInvNumBlock);
  settings.registry.WriteRegString("Velocity", "schnell");
  // The same OptionSettings object is loaded again. A string under an integer option resets the
  // field to its default, 1, instead of keeping the kVelocityMax left by the previous load.
  LoadOptionSettings(settings.registry, o);
  EXPECT_EQ(o.VelocityPos, 1);
}

}  // namespace
}  // namespace nb
