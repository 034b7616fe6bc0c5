// The options the windows read at start-up, before any window exists.
#pragma once

#include <cstdint>

namespace nb {

class NbRegistry;
struct GameState;

// WarningLevel, ShowStateWnd, DockingStateWnd, RememberWndPos, GlobalShowHint, OffsStateWnd
// and ShowInvNumBlock from the settings, with their defaults and ranges. A value of another
// type gives its default.
void LoadOptionSettings(NbRegistry& registry, GameState& g);

// The pause per automatic change for a position 0..25 of the speed slider: 0 at position 0,
// else 4950 * 1.33^(P - 1) / 1.33^24 + 50 rounded, 55 ms to 5 s.
uint32_t StepDelayOfVelocity(int32_t position);
// Where the options window takes its place at start-up: the speed from "Velocity". Until the
// window exists this is all of its creation.
void ApplyStartupVelocity(NbRegistry& registry, GameState& g);

}  // namespace nb
