// The windows of a run: the main window, the options window, then the status window docked
// to the main window; destroyed in the reverse order, so the status window writes its
// position first.
#pragma once

#include <memory>

#include "game/window/option_wnd.h"
#include "game/window/state_wnd.h"
#include "game/window/sudoku_main_form.h"

namespace nb {

class NumbraWindows {
 public:
  explicit NumbraWindows(const MainFormContext& context);
  ~NumbraWindows();
  NumbraWindows(const NumbraWindows&) = delete;
  NumbraWindows& operator=(const NumbraWindows&) = delete;

  TSudokuMainForm& MainForm() { return *mainForm_; }
  TOptionWnd& OptionWnd() { return *optionWnd_; }
  TStateWnd& StateWnd() { return *stateWnd_; }

 private:
  std::unique_ptr<TSudokuMainForm> mainForm_;
  std::unique_ptr<TOptionWnd> optionWnd_;
  std::unique_ptr<TStateWnd> stateWnd_;
};

}  // namespace nb
