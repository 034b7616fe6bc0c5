// The controller's parts put together, and what it forwards to them.
#include "foundation/play/play_controller.h"

#include "foundation/play/elements.h"

namespace nb {

PlayController::PlayController(GameState& g, Engine& engine, EnginePlatform& clock,
                               NbRegistry& registry, PlayView& view, PlayStatus& status,
                               PlayDialogs& dialogs, PlayTimer& blinkTimer)
    : g_(g),
      engine_(engine),
      platform_(clock),
      registry_(registry),
      view_(view),
      status_(status),
      dialogs_(dialogs),
      undo_(*this),
      clock_(g, clock, view, status, blinkTimer, *this),
      savePoints_(g, registry, view, status, dialogs, *this),
      word_(g, engine, view, status, clock_),
      edits_(g, view, status, word_, *this) {
  engine_.SetWindow(this);
}

PlayController::~PlayController() {
  engine_.SetWindow(nullptr);
}

void PlayController::StateShowLastActionId(TextId id) {
  if (g_.ShowSteps) status_.StateShowLastActionId(id);
}

}  // namespace nb
