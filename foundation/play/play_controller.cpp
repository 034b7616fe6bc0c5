// The controller's parts put together, what it forwards to them, and the abandoning of a game.
#include "foundation/play/play_controller.h"

#include "foundation/play/elements.h"

namespace nb {

// board_ is built first and gets references to word_, clock_ and undo_ before they exist; its
// constructor only binds them, so none is used yet.
PlayController::PlayController(GameState& g, Engine& engine, EnginePlatform& clock,
                               NbRegistry& registry, const OptionSettings& options,
                               PlayCanvas& canvas, PlayWindow& window, PlayStatus& status)
    : g_(g),
      engine_(engine),
      registry_(registry),
      window_(window),
      board_(g, engine, clock, registry, canvas, window, status, word_, clock_, undo_),
      undo_(board_),
      clock_(g, clock, canvas, window, status, board_),
      word_(g, engine, options, canvas, window, status, clock_),
      savePoints_(g, registry, canvas, window, status, board_, word_, undo_, clock_),
      edits_(g, options, status, board_, word_, clock_) {
  engine_.SetWindow(this);
}

PlayController::~PlayController() {
  // Clears the registration made in the constructor, so the engine is not left pointing at a
  // destroyed controller.
  engine_.SetWindow(nullptr);
}

bool PlayController::ConfirmAbortGame() {
  // With the clock stopped there is no running game to lose, so no question is asked.
  if (!clock_.ClockRunning()) return true;
  if (window_.MessageDlgId(TextId::ConfirmAbortGame, DlgKind::Confirmation, dlg::kYes | dlg::kNo) !=
      dlg::kResultYes)
    return false;
  engine_.RequestStop();  // a running solver ends at its next test
  return true;
}

void PlayController::Action_Files_EmptyPlaygroundExecute(bool withSender) {
  // Ignored while the hidden solution is being computed and input is held back.
  if (BoardLocked()) return;
  if (withSender && !ConfirmAbortGame()) return;
  ResetGame();
  // ResetGame already cleared the selection and the cells, so nothing differs; forceAll repaints
  // every field of the empty board.
  ApplyCells(g_.Board.Cells, -1, true);
}

}  // namespace nb
