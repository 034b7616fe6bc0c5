// TSudokuMainForm: the game's frameless, skin-shaped main window. It shows the skin's
// composed picture, turns mouse and keys into the play logic's operations and carries out
// what the play logic asks of the window (painting, enabling, dialogs, the display timer).
#pragma once

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/game_state.h"
#include "game/play/play_controller.h"
#include "game/play/play_interfaces.h"
#include "game/window/main_skin.h"
#include "game/window/state_wnd.h"
#include "platform/win_proc_hook.h"

class QAction;
class QMenu;

namespace Ui {
class TSudokuMainForm;
}

namespace nb {

class NbRegistry;
class ResourceModule;

struct MainFormContext {
  GameState& State;
  NbRegistry& Registry;
  EnginePlatform& Platform;
  // The program's own resources: the built-in skin and the dialog texture.
  const ResourceModule& Program;
  // The system beep of status errors.
  std::function<void()> Beep;
  // For tests: the screen's size and the folder of the skin libraries; unset, the primary
  // screen and the program's folder.
  std::function<QSize()> ScreenSize;
  QString ProgramDir;
};

class TSudokuMainForm : public QWidget,
                        public PlayView,
                        public PlayDialogs,
                        public PlayTimer,
                        public SkinHost,
                        public StateWndOwner {
  Q_OBJECT

 public:
  // Creates the window (FormCreate): skin, empty game, window hook, position, save points and
  // the last game. It is shown by the caller.
  explicit TSudokuMainForm(const MainFormContext& context, QWidget* parent = nullptr);
  // FormDestroy: writes the window's position.
  ~TSudokuMainForm() override;

  PlayController& Controller() { return *controller_; }
  MainSkin& Skin() { return skin_; }
  StateRoutines& Status() { return status_; }
  Engine& GameEngine() { return engine_; }
  const QPixmap& ImageBkgnd() const { return imageBkgnd_; }
  TWinProcHook& MainWinProcHook() { return mainWinProcHook_; }
  QTimer& BlinkTimer() { return blinkTimer_; }
  QTimer& KeyTimer() { return keyTimer_; }
  QMenu* PopupMenu_Help() const { return popupMenuHelp_; }
  QAction* PopupMenu_Help_AboutSkin() const { return popupMenuHelpAboutSkin_; }
  QMenu* PopupMenu_Memory_SetGet() const { return popupMenuMemorySetGet_; }
  int32_t PressedElement() const { return pressedElement_; }
  bool MouseDown() const { return mouseDown_; }
  bool ActionEnabled(PlayAction action) const;

  // Where a run of the program ends: the main loop is told to end (tests replace it).
  void SetOnTerminate(std::function<void()> terminate) { onTerminate_ = std::move(terminate); }

  // ---- Skin ----
  void LoadLastSkin() { skin_.LoadLastSkin(); }
  bool LoadSkinLibrary(const std::string& name) { return skin_.LoadSkinLibrary(name); }

  // ---- Input ----
  void MainWinProcHookHandledWindow(const TOldWinProc& oldWinProc, QWidget* handle, TMessage& msg,
                                    bool& handled);
  void DispatchElement(TElementKind kind, int32_t value);
  void TrackPressedElement(int32_t element);
  void KeyTimerTimer();
  void MoveSelection(int dx, int dy);
  void SetModifierKey(int key, bool down);

  // ---- Commands ----
  void Action_FilesExecute();
  void Action_SamplesExecute();
  void Action_StartExecute();
  void Action_UndoExecute();
  void Action_RedoExecute();
  void Action_ReturnExecute();
  void Action_ClearMemExecute();
  void Action_OptionsExecute();
  void Action_HelpExecute();
  void StartPendingPuzzle();

  // ---- PlayView, PlayDialogs, PlayTimer ----
  void PaintElement(int32_t index, bool extended) override { skin_.PaintElement(index, extended); }
  void DrawLcdChar(int32_t pos, char ch) override { skin_.DrawLcdChar(pos, ch); }
  void DrawCompletionIndicators(const TUnitInfo& info) override {
    skin_.DrawCompletionIndicators(info);
  }
  void SetActionEnabled(PlayAction action, bool on) override;
  int MessageDlgId(int32_t id, DlgKind kind, unsigned buttons) override;
  void SetBlinkTimerEnabled(bool on) override;

  // ---- SkinHost ----
  QSize ScreenSize() const override;
  QString ProgramDir() const override;
  void SetWindowGeometry(const QRect& r) override;
  void SetWindowShape(const QRegion& shape) override;
  void ImageChanged(const QRect& r) override;
  void ShowErrorBox(const std::string& text) override;
  void TerminateApplication() override;
  void AboutSkinCaptionChanged(const QString& caption) override;
  void SavePointMenuItemChanged(int n, const QString& caption, bool checked) override;

  // ---- StateWndOwner ----
  QRect MainWindowGeometry() const override { return QRect(pos(), size()); }
  QPixmap DialogTexture() const override { return imageBkgnd_; }
  bool MainClockRunning() const override;
  void CloseMainWindow() override { close(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  // The main loop ends at its next turn with ExitCode.
  void EndMainLoop(int exitCode);
  void KeyDown(QKeyEvent* e, bool& handled);
  void StartWindowMove(QPoint globalPos);
  void ApplicationStateChanged(Qt::ApplicationState state);

  std::unique_ptr<Ui::TSudokuMainForm> ui_;
  GameState& g_;
  NbRegistry& registry_;
  EnginePlatform& platform_;
  const ResourceModule& program_;
  std::function<void()> beep_;
  std::function<QSize()> screenSize_;
  QString programDir_;

  MainSkin skin_;
  StateRoutines status_;
  Engine engine_;
  std::unique_ptr<PlayController> controller_;
  TWinProcHook mainWinProcHook_;
  QTimer blinkTimer_;
  QTimer keyTimer_;
  QPixmap imageBkgnd_;
  QMenu* popupMenuHelp_ = nullptr;
  QAction* popupMenuHelpAboutSkin_ = nullptr;
  QMenu* popupMenuClearMem_ = nullptr;
  QMenu* popupMenuMemorySetGet_ = nullptr;
  std::array<QAction*, kSavePointCount> popupMenuMemorySetGetItems_{};
  std::array<bool, kPlayActionCount> actionEnabled_{};
  std::function<void()> onTerminate_;

  int32_t pressedElement_ = -1;
  bool mouseDown_ = false;
  // Moving the window by hand where the window system cannot move it itself.
  bool dragging_ = false;
  QPoint dragOffset_;
  // Where the last left press was, on the screen.
  QPoint pressGlobal_;
  std::string pendingPuzzle_;
  std::string pendingName_;
};

}  // namespace nb
