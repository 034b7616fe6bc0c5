#include "game/window/numbra_windows.h"

namespace nb {

NumbraWindows::NumbraWindows(const MainFormContext& context)
    : mainForm_(std::make_unique<TSudokuMainForm>(context)) {
  // Creating the options window sets the engine's speed from the stored slider position.
  optionWnd_ =
      std::make_unique<TOptionWnd>(*mainForm_, context.Options, context.State, context.Registry);
  mainForm_->SetOptionWnd(optionWnd_.get());
  // The status window places itself relative to the main window, so it comes second.
  stateWnd_ = std::make_unique<TStateWnd>(mainForm_->Status(), *mainForm_, context.Options,
                                          context.Registry);
}

NumbraWindows::~NumbraWindows() {
  stateWnd_.reset();
  optionWnd_.reset();
  mainForm_.reset();
}

}  // namespace nb
