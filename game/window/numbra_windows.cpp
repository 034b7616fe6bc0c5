#include "game/window/numbra_windows.h"

#include <QEvent>
#include <QTimer>

#include <exception>

#include "game/window/skin_resources.h"
#include "platform/error_box.h"

namespace nb {

NumbraWindows::NumbraWindows(const MainFormContext& context)
    : program_(context.Program), mainForm_(std::make_unique<TSudokuMainForm>(context)) {
  // Creating the options window sets the engine's speed from the stored slider position.
  PlayStateWord& word = mainForm_->Controller().Word();
  optionWnd_ =
      std::make_unique<TOptionWnd>(mainForm_->OptionWndHost(), context.Options, context.State,
                                   context.Registry, [&word] { word.ApplyWarningLevel(); });
  mainForm_->SetOptionWnd(optionWnd_.get());
  // The status window places itself relative to the main window, so it comes after it.
  stateWnd_ = std::make_unique<TStateWnd>(mainForm_->Status(), mainForm_->StateWndHost(),
                                          context.Options, context.Registry);
  // The hidden end-of-game dialog's text field is the first control of the run to measure
  // text, which loads the system's font list; the dialog is made once the main window has
  // painted, so the player does not wait for that.
  mainForm_->installEventFilter(this);
}

bool NumbraWindows::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mainForm_.get() && event->type() == QEvent::Paint) {
    mainForm_->removeEventFilter(this);
    QTimer::singleShot(0, this, [this] { CreateEndGameDlg(); });
  }
  return false;
}

TEndGameDlg* NumbraWindows::EndGameDlg() {
  CreateEndGameDlg();
  return endGameDlg_.get();
}

void NumbraWindows::CreateEndGameDlg() {
  if (endGameDlgMade_) return;
  endGameDlgMade_ = true;
  Guarded(nullptr, [this] {
    const ResourceModule& program = program_;
    endGameDlg_ = std::make_unique<TEndGameDlg>(
        [&program](uint32_t id) { return LoadImageBitmap(program, id); }, mainForm_.get());
  });
}

NumbraWindows::~NumbraWindows() {
  endGameDlg_.reset();
  stateWnd_.reset();
  optionWnd_.reset();
  mainForm_.reset();
}

}  // namespace nb
