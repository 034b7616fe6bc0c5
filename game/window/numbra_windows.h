// The windows of a run: the main window, the options window, the status window docked to the
// main window and an end-of-game dialog that stays hidden; destroyed in the reverse order, so
// the status window writes its position before the main window.
#pragma once

#include <QObject>

#include <memory>

#include "collection/halloffame/end_game_dlg.h"
#include "game/window/option_wnd.h"
#include "game/window/state_wnd.h"
#include "game/window/sudoku_main_form.h"

namespace nb {

class NumbraWindows : public QObject {
 public:
  explicit NumbraWindows(const MainFormContext& context);
  ~NumbraWindows() override;

  TSudokuMainForm& MainForm() { return *mainForm_; }
  TOptionWnd& OptionWnd() { return *optionWnd_; }
  TStateWnd& StateWnd() { return *stateWnd_; }
  // Made once the main window has painted, or when first asked for; never shown. None when
  // its picture is missing.
  TEndGameDlg* EndGameDlg();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateEndGameDlg();

  const ResourceModule& program_;
  NbRegistry& registry_;
  bool endGameDlgAsked_ = false;
  bool endGameDlgMade_ = false;
  std::unique_ptr<TSudokuMainForm> mainForm_;
  std::unique_ptr<TOptionWnd> optionWnd_;
  std::unique_ptr<TStateWnd> stateWnd_;
  std::unique_ptr<TEndGameDlg> endGameDlg_;
};

}  // namespace nb
