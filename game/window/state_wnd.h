// The status window: a narrow borderless bar that stays on top, by default docked under the
// main window, with the last action or refusal, the puzzle number and four animated icons.
// The rest of the program reaches it only through StateRoutines, whose routines do nothing
// while the window does not exist (an error still beeps).
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/game_state.h"
#include "foundation/option_settings.h"
#include "foundation/play/play_interfaces.h"
#include "platform/win_proc_hook.h"

namespace Ui {
class TStateWnd;
}

namespace nb {

class NbRegistry;
class TStateWnd;

// What the status window needs of the main window.
class StateWndOwner {
 public:
  virtual ~StateWndOwner() = default;
  // Left, top, width and height of the main window.
  virtual QRect MainWindowGeometry() const = 0;
  // The dialog texture the bar's background tiles.
  virtual QPixmap DialogTexture() const = 0;
  virtual bool MainClockRunning() const = 0;
  virtual QSize ScreenSize() const = 0;
  // The main window's smiley state from the warning level, once the bar can show it.
  virtual void ApplyWarningLevel() = 0;
  // Closing the status window closes the main window, which ends the program.
  virtual void CloseMainWindow() = 0;
};

class StateRoutines : public PlayStatus {
 public:
  explicit StateRoutines(GameState& g) : g_(g) {}

  // The window, while it exists.
  TStateWnd* StateWnd() const { return wnd_; }
  void SetStateWnd(TStateWnd* wnd) { wnd_ = wnd; }
  // The system beep of an error.
  void SetBeep(std::function<void()> beep) { beep_ = std::move(beep); }

  void StateShowLastAction(const QString& text);
  void StateShowLastActionId(TextId id) override;
  void StateShowError(const QString& text);
  void StateShowErrorId(TextId id) override;
  // The game number of the main board's name.
  void StateShowGameNumber();
  void StateShowGameNumber(const std::string& boardName) override;
  void StateAnimateStarted(bool on) override;
  void StateAnimateRunning(bool on) override;
  void StateSetInputModeIcon(uint8_t frame) override;
  void StateSetSmileyIcon(uint8_t frame) override;
  void StateWndFollow(int x, int y);
  void SetStatusLine(const QString& caption, const QString& text);
  void SetGameNumberText(const QString& text);
  // The main window was minimised or came back: the bar goes and comes back with it.
  void MainWindowMinimized(bool minimized);

 private:
  GameState& g_;
  QPointer<TStateWnd> wnd_;
  std::function<void()> beep_;
};

class TStateWnd : public QWidget {
  Q_OBJECT

 public:
  // Creates the window (FormCreate): it places itself relative to the main window and shows
  // itself when the options say so.
  TStateWnd(StateRoutines& routines, StateWndOwner& owner, OptionSettings& options,
            NbRegistry& registry, QWidget* parent = nullptr);
  // FormDestroy: writes the position and the docking offset.
  ~TStateWnd() override;

  bool Created() const { return created_; }

  void SetStatusLine(const QString& caption, const QString& text);
  void SetGameNumberText(const QString& text);
  QString StatusLineText() const;
  QString GameNumberText() const;
  void AnimateStarted(bool on);
  void AnimateRunning(bool on);
  bool StartedAnimating() const;
  bool RunningAnimating() const;
  void SetInputModeFrame(int frame);
  void SetSmileyFrame(int frame);
  int InputModeFrame() const;
  int SmileyFrame() const;
  void StateWndFollow(int x, int y);
  void MainWindowMinimized(bool minimized);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  void FormCreate();
  void WinProcHookHandledWindow(const TOldWinProc& oldWinProc, QWidget* handle, TMessage& msg,
                                bool& handled);
  void WMMove(QPoint pos);
  // Moves the window where its own report of the move is not taken as the user's.
  void MoveUnrecorded(QPoint pos);

  std::unique_ptr<Ui::TStateWnd> ui_;
  StateRoutines& routines_;
  StateWndOwner& owner_;
  OptionSettings& options_;
  NbRegistry& registry_;
  TWinProcHook winProcHook_;
  bool moving_ = false;
  bool created_ = false;
  // Hidden because the main window was minimised, to be shown when it comes back.
  bool hiddenWithMain_ = false;
  // Where creation and following put the window. The window system may report those moves
  // later, when Moving is long False again; they are not the user's.
  std::deque<QPoint> unrecordedMoves_;
  // Dragging by hand where the window system cannot move the window itself.
  bool dragging_ = false;
  QPoint dragOffset_;
};

}  // namespace nb
