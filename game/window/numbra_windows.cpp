#include "game/window/numbra_windows.h"

#include <exception>

#include "game/window/skin_resources.h"
#include "platform/error_box.h"

namespace nb {

NumbraWindows::NumbraWindows(const MainFormContext& context)
    : mainForm_(std::make_unique<TSudokuMainForm>(context)) {
  // Creating the options window sets the engine's speed from the stored slider position.
  optionWnd_ = std::make_unique<TOptionWnd>(mainForm_->OptionWndHost(), context.Options,
                                            context.State, context.Registry);
  mainForm_->SetOptionWnd(optionWnd_.get());
  // The status window places itself relative to the main window, so it comes after it.
  stateWnd_ = std::make_unique<TStateWnd>(mainForm_->Status(), mainForm_->StateWndHost(),
                                          context.Options, context.Registry);
  try {
    const ResourceModule& program = context.Program;
    endGameDlg_ = std::make_unique<TEndGameDlg>(
        [&program](uint32_t id) { return LoadImageBitmap(program, id); }, mainForm_.get());
  } catch (const std::exception& e) {
    ShowErrorBox(e);
  }
}

NumbraWindows::~NumbraWindows() {
  endGameDlg_.reset();
  stateWnd_.reset();
  optionWnd_.reset();
  mainForm_.reset();
}

}  // namespace nb
