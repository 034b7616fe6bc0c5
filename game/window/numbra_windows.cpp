#include "game/window/numbra_windows.h"

namespace nb {

NumbraWindows::NumbraWindows(const MainFormContext& context)
    : mainForm_(std::make_unique<TSudokuMainForm>(context)) {
  // The status window places itself relative to the main window, so it comes second.
  stateWnd_ = std::make_unique<TStateWnd>(mainForm_->Status(), *mainForm_, context.Options,
                                          context.Registry);
}

NumbraWindows::~NumbraWindows() {
  stateWnd_.reset();
  mainForm_.reset();
}

}  // namespace nb
