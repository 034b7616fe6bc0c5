// The player's options and their reading from the settings at start-up, before any window
// exists.
#pragma once

#include <cstdint>

namespace nb {

class NbRegistry;

// The warning levels: what the player's edits are checked against.
namespace warning {
inline constexpr int32_t kNone = 0;             // no check
inline constexpr int32_t kAgainstRules = 1;     // a digit already in its column, row or block
inline constexpr int32_t kAgainstSolution = 2;  // a digit that is not the solution's
}  // namespace warning

struct OptionSettings {
  // The speed slider's stored position, kVelocityMin..kVelocityMax; it sets the slider when
  // the options window is created, which sets the engine's pause per change.
  int32_t VelocityPos = 1;
  // How strictly the player's edits are checked: a warning:: level.
  int32_t WarningLevel = warning::kNone;
  bool ShowStateWnd = false;
  bool DockingStateWnd = false;
  bool RememberWndPos = false;
  bool GlobalShowHint = false;
  // Candidates in keypad order: 7 8 9 on top.
  bool ShowInvNumBlock = false;
  // The status window's place relative to the main window; the status window moves it too.
  int32_t OffsStateWndX = 0;
  int32_t OffsStateWndY = 0;
};

// Every option from the settings, with its default and range. A value of another type gives
// its default.
void LoadOptionSettings(NbRegistry& registry, OptionSettings& options);

// The pause per automatic change for a position of the speed slider: 0 at position 0, else
// 4950 * 1.33^(P - 1) / 1.33^(kVelocityMax - 1) + 50 rounded, 55 ms to 5 s.
uint32_t StepDelayOfVelocity(int32_t position);

// The speed slider's positions: the stored value, the slider and the pause all keep to them.
inline constexpr int32_t kVelocityMin = 0;
inline constexpr int32_t kVelocityMax = 25;

}  // namespace nb
