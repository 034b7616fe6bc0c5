#include "game/window/numbra_windows.h"

#include <QEvent>
#include <QTimer>

#include <exception>

#include "foundation/nb_registry.h"
#include "game/window/skin_resources.h"
#include "platform/error_box.h"

namespace nb {

NumbraWindows::NumbraWindows(const MainFormContext& context)
    : program_(context.Program),
      registry_(context.Registry),
      mainForm_(std::make_unique<TSudokuMainForm>(context)) {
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
  if (watched != mainForm_.get()) return false;
  if (event->type() == QEvent::Paint && !endGameDlgAsked_) {
    endGameDlgAsked_ = true;
    QTimer::singleShot(0, this, [this] { CreateEndGameDlg(); });
  }
  // The close ends the run: the last game it stores and the positions the windows store when
  // they are destroyed reach the store together, in one write.
  if (event->type() == QEvent::Close) registry_.BeginBatch();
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
  // Also windows destroyed without a close write in one go.
  registry_.BeginBatch();
  endGameDlg_.reset();
  stateWnd_.reset();
  optionWnd_.reset();
  mainForm_.reset();
  try {
    registry_.CommitBatch();
  } catch (const std::exception& e) {
    ShowErrorBox(e);
  }
}

}  // namespace nb
