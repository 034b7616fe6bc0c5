/*
 * Reads every option from the settings at start-up and computes the engine's pause for a
 * speed-slider position. All reads happen inside one StartupReads scope, so a value of the wrong
 * type gives its default and is not reported.
 */
#include "foundation/option_settings.h"

#include <cmath>

#include "foundation/nb_registry.h"

namespace nb {

void LoadOptionSettings(NbRegistry& registry, OptionSettings& options) {
  // The guard lasts until this function returns; reads after that throw again.
  StartupReads startup(registry);
  options.VelocityPos = registry.ReadRegInteger(reg::kVelocity);
  options.WarningLevel = registry.ReadRegInteger(reg::kWarningLevel);
  options.ShowStateWnd = registry.ReadRegBool(reg::kShowStateWnd);
  options.DockingStateWnd = registry.ReadRegBool(reg::kDockingStateWnd);
  options.RememberWndPos = registry.ReadRegBool(reg::kRememberWndPos);
  options.GlobalShowHint = registry.ReadRegBool(reg::kGlobalShowHint);
  options.OffsStateWndX = registry.ReadRegInteger(reg::kOffsStateWndX);
  options.OffsStateWndY = registry.ReadRegInteger(reg::kOffsStateWndY);
  options.ShowInvNumBlock = registry.ReadRegBool(reg::kShowInvNumBlock);
}

// Example: position 25 gives 4950 * 1 + 50 = 5000. Position 1 gives 4950 / 1.33^24, about 5.28,
// which rounds to 5, plus 50 = 55. Positions at or below kVelocityMin give 0, and positions above
// kVelocityMax are treated as kVelocityMax.
uint32_t StepDelayOfVelocity(int32_t position) {
  if (position <= kVelocityMin) return 0;
  if (position > kVelocityMax) position = kVelocityMax;
  const long double base = 1.33L;
  const long double delay =
      4950.0L * std::pow(base, position - 1) / std::pow(base, kVelocityMax - 1);
  return static_cast<uint32_t>(std::llround(delay)) + 50;
}

}  // namespace nb
