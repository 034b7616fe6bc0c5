// The options the windows read at start-up, before any window exists.
#pragma once

namespace nb {

class NbRegistry;
struct GameState;

// WarningLevel, ShowStateWnd, DockingStateWnd, RememberWndPos, GlobalShowHint, OffsStateWnd
// and ShowInvNumBlock from the settings, with their defaults and ranges. A value of another
// type gives its default.
void LoadOptionSettings(NbRegistry& registry, GameState& g);

}  // namespace nb
