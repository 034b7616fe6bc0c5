// The speed of the automatic runs from the slider position stored in "Velocity".
#include "game/window/option_settings.h"

#include <gtest/gtest.h>

#include "tests/game/window/window_test_support.h"

namespace nb {
namespace {

TEST(OptionSettings, StepDelayFollowsTheSliderPosition) {
  const std::pair<int32_t, uint32_t> cases[] = {{0, 0},     {1, 55},    {13, 212},
                                                {20, 1239}, {25, 5000}, {-3, 0}};
  for (const auto& [position, delay] : cases)
    EXPECT_EQ(StepDelayOfVelocity(position), delay) << position;
}

TEST(OptionSettings, TheStartSpeedComesFromVelocity) {
  testing::TempSettings settings;
  ApplyStartupVelocity(settings.registry, settings.g);
  EXPECT_EQ(settings.g.StepDelayMs, 55u);  // no value: position 1
  settings.registry.WriteRegInteger("Velocity", 0);
  ApplyStartupVelocity(settings.registry, settings.g);
  EXPECT_EQ(settings.g.StepDelayMs, 0u);
  settings.registry.WriteRegInteger("Velocity", 40);
  ApplyStartupVelocity(settings.registry, settings.g);
  EXPECT_EQ(settings.g.StepDelayMs, 5000u);
  settings.registry.WriteRegString("Velocity", "schnell");  // another type: the default
  ApplyStartupVelocity(settings.registry, settings.g);
  EXPECT_EQ(settings.g.StepDelayMs, 55u);
}

}  // namespace
}  // namespace nb
