#include "game/window/option_settings.h"

#include "engine/game_state.h"
#include "game/nb_registry.h"

namespace nb {

void LoadOptionSettings(NbRegistry& registry, GameState& g) {
  StartupReads startup(registry);
  g.WarningLevel = registry.ReadRegInteger(reg::kWarningLevel);
  g.ShowStateWnd = registry.ReadRegBool(reg::kShowStateWnd);
  g.DockingStateWnd = registry.ReadRegBool(reg::kDockingStateWnd);
  g.RememberWndPos = registry.ReadRegBool(reg::kRememberWndPos);
  g.GlobalShowHint = registry.ReadRegBool(reg::kGlobalShowHint);
  g.OffsStateWndX = registry.ReadRegInteger(reg::kOffsStateWndX);
  g.OffsStateWndY = registry.ReadRegInteger(reg::kOffsStateWndY);
  g.ShowInvNumBlock = registry.ReadRegBool(reg::kShowInvNumBlock);
}

}  // namespace nb
