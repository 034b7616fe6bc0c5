#include "game/window/numbra_windows.h"

namespace nb {

NumbraWindows::NumbraWindows(const MainFormContext& context)
    : mainForm_(std::make_unique<TSudokuMainForm>(context)) {
  // The options window comes second here once it exists.
  stateWnd_ = std::make_unique<TStateWnd>(mainForm_->Status(), *mainForm_, context.Options,
                                          context.Registry);
  // The end-of-game dialog comes last once it exists.
}

NumbraWindows::~NumbraWindows() {
  stateWnd_.reset();
  mainForm_.reset();
}

}  // namespace nb
