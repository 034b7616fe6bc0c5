// TSudokuMainForm: the game's frameless, skin-shaped main window. It shows the skin's
// composed picture, hands mouse and keys to the input logic, holds the action list with its
// shortcuts and the popup menus of the commands, and carries out what the play logic asks of
// the window (enabling, dialogs, the display timer); the play logic paints on the skin.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "collection/halloffame/hall_of_fame.h"
#include "collection/halloffame/qt_hall_of_fame_host.h"
#include "collection/samples/samples_dlg.h"
#include "engine/engine.h"
#include "engine/game_state.h"
#include "foundation/option_settings.h"
#include "foundation/play/play_controller.h"
#include "foundation/play/play_interfaces.h"
#include "game/commands/command_host.h"
#include "game/commands/main_input.h"
#include "game/commands/play_commands.h"
#include "game/window/main_form_actions.h"
#include "game/window/main_form_files.h"
#include "game/window/main_skin.h"
#include "game/window/option_wnd.h"
#include "game/window/state_wnd.h"
#include "platform/qt_clipboard.h"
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
  OptionSettings& Options;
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
  // The own-puzzle editor of the samples dialog; unset, its new and edit commands do nothing.
  OwnPuzzleEditorFactory OwnPuzzleEditor;
  // For tests: chooses the next puzzle and its number in place of the samples dialog.
  std::function<bool(std::string& puzzle, std::string& number)> ChooseSample;
  // The program's version text: the about box, the samples dialog and the prints show it.
  std::string Version;
  // The keyboard's keypad digits, for the key handling.
  NumPadKeyTable NumPadKeys{};
};

class TSudokuMainForm : public QWidget, public PlayWindow, public CommandHost, public InputHost {
  Q_OBJECT

 public:
  // Creates the window (FormCreate): skin, empty game, window hook, position, save points and
  // the last game. It is shown by the caller.
  explicit TSudokuMainForm(const MainFormContext& context, QWidget* parent = nullptr);
  // FormDestroy: writes the window's position.
  ~TSudokuMainForm() override;

  PlayController& Controller() { return *controller_; }
  PlayCommands& Commands() { return *commands_; }
  MainInput& Input() { return *input_; }
  MainSkin& Skin() { return skin_; }
  StateRoutines& Status() { return status_; }
  Engine& GameEngine() { return engine_; }
  const QPixmap& ImageBkgnd() const { return imageBkgnd_; }
  QTimer& BlinkTimer() { return blinkTimer_; }
  // The action list with its shortcuts and the popup menus.
  MainFormActions& Actions() { return *actions_; }
  const MainFormActions& Actions() const { return *actions_; }
  int32_t PressedElement() const { return input_->PressedElement(); }
  bool MouseDown() const { return input_->MouseDown(); }

  // Where a run of the program ends: the main loop is told to end (tests replace it).
  void SetOnTerminate(std::function<void()> terminate) { onTerminate_ = std::move(terminate); }

  // A second copy of the program was started: this window comes to the front.
  void ActivateFromSecondInstance();

  // ---- Skin ----
  void LoadLastSkin() { skin_.LoadLastSkin(); }
  // The options window that the Options command shows.
  void SetOptionWnd(QWidget* wnd) { optionWnd_ = wnd; }
  // What the status window and the options window are given of this window.
  StateWndOwner& StateWndHost() { return stateWndHost_; }
  OptionWndOwner& OptionWndHost() { return optionWndHost_; }

  // ---- Input ----
  void MainWinProcHookHandledWindow(const TOldWinProc& oldWinProc, QWidget* handle, TMessage& msg,
                                    bool& handled);

  // ---- The window's own commands of the Files menu (the others are the play commands' and
  // the files') ----
  void Action_Files_UninstallExecute();
  // The current puzzle's hall of fame.
  void ShowHallOfFame();
  // Called by the clock when it ends the game's timing.
  void EndOfGame();
  // The sound of a solved game; without it the system beep sounds.
  void SetSolvedSound(std::function<void()> play) { solvedSound_ = std::move(play); }
  // The open, save, export and print commands with their dialogs.
  GameFiles& Files() { return *files_; }

  // ---- PlayWindow ----
  void SetActionEnabled(PlayAction action, bool on) override;
  int MessageDlgId(TextId id, DlgKind kind, unsigned buttons) override;
  void SetBlinkTimerEnabled(bool on) override;

  // ---- InputHost ----
  int32_t HitTestElement(int x, int y, TElementKind& kind, int32_t& value) override {
    return skin_.HitTestElement(x, y, kind, value);
  }
  void SetKeyTimerEnabled(bool on) override;
  void PointerState(int& x, int& y, bool& leftDown) override;
  void SystemCommand(WindowCommand command) override;
  void StateWndFollow(int x, int y) override { status_.StateWndFollow(x, y); }
  bool DockingStateWnd() const override { return options_.DockingStateWnd; }

  // ---- CommandHost ----
  void PopupUnderElement(PopupMenuId menu, const TRect& r) override;
  TRect ElementRect(int32_t index) const override;
  void ShowOptionsWindow() override;
  void ShowHelpPage(const std::string& page) override;
  bool ChooseSample(std::string& puzzle, std::string& number) override;
  void ShowErrorBox(const std::exception& error) override;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The window's side of the skin, the status window and the options window: each forwards
  // to the form's parts.
  class SkinHostAdapter final : public SkinHost {
   public:
    explicit SkinHostAdapter(TSudokuMainForm& form) : form_(form) {}
    QSize ScreenSize() const override { return form_.ScreenSize(); }
    QString ProgramDir() const override { return form_.ProgramDir(); }
    void SetWindowGeometry(const QRect& r) override;
    void SetWindowShape(const QRegion& shape) override;
    void ShowErrorBox(const std::exception& error) override { form_.ShowErrorBox(error); }
    void TerminateApplication() override { form_.EndMainLoop(1); }
    void AboutSkinCaptionChanged(const QString& caption) override;
    void SavePointMenuItemChanged(int n, const QString& caption, bool checked) override;

   private:
    TSudokuMainForm& form_;
  };

  class StateWndOwnerAdapter final : public StateWndOwner {
   public:
    explicit StateWndOwnerAdapter(TSudokuMainForm& form) : form_(form) {}
    QRect MainWindowGeometry() const override { return form_.MainWindowGeometry(); }
    QPixmap DialogTexture() const override { return form_.imageBkgnd_; }
    bool MainClockRunning() const override { return form_.controller_->Clock().ClockRunning(); }
    QSize ScreenSize() const override { return form_.ScreenSize(); }
    void ApplyWarningLevel() override { form_.controller_->Word().ApplyWarningLevel(); }
    void CloseMainWindow() override { form_.close(); }

   private:
    TSudokuMainForm& form_;
  };

  class OptionWndOwnerAdapter final : public OptionWndOwner {
   public:
    explicit OptionWndOwnerAdapter(TSudokuMainForm& form) : form_(form) {}
    QRect MainWindowGeometry() const override { return form_.MainWindowGeometry(); }
    TRect ElementRect(int32_t index) const override { return form_.ElementRect(index); }
    QSize ScreenSize() const override { return form_.ScreenSize(); }
    QString ProgramDir() const override { return form_.ProgramDir(); }
    std::string ReadLastSkinName() override { return form_.skin_.ReadLastSkinName(); }
    bool LoadSkinLibrary(const std::string& name) override {
      return form_.skin_.LoadSkinLibrary(name);
    }
    void RepaintBoard() override { form_.controller_->RepaintBoard(); }
    QWidget* StatusWindow() const override { return form_.status_.StateWnd(); }
    void CloseMainWindow() override { form_.close(); }
    void SystemBeep() override {
      if (form_.beep_) form_.beep_();
    }

   private:
    TSudokuMainForm& form_;
  };

  void FormCreate();
  // The main loop ends at its next turn with ExitCode.
  void EndMainLoop(int exitCode);
  void StartWindowMove(QPoint globalPos);
  void ApplicationStateChanged(Qt::ApplicationState state);
  // The screen the window is placed on and the folder of the skin libraries.
  QSize ScreenSize() const;
  QString ProgramDir() const;
  QRect MainWindowGeometry() const { return QRect(pos(), size()); }

  std::unique_ptr<Ui::TSudokuMainForm> ui_;
  GameState& g_;
  OptionSettings& options_;
  NbRegistry& registry_;
  EnginePlatform& platform_;
  const ResourceModule& program_;
  std::function<void()> beep_;
  std::function<QSize()> screenSize_;
  QString programDir_;
  OwnPuzzleEditorFactory ownPuzzleEditor_;
  std::function<bool(std::string&, std::string&)> chooseSample_;
  std::string version_;
  NumPadKeyTable numPadKeys_;

  SkinHostAdapter skinHost_{*this};
  StateWndOwnerAdapter stateWndHost_{*this};
  OptionWndOwnerAdapter optionWndHost_{*this};
  MainSkin skin_;
  StateRoutines status_;
  Engine engine_;
  QtClipboard clipboard_;
  std::unique_ptr<PlayController> controller_;
  std::unique_ptr<PlayCommands> commands_;
  std::unique_ptr<MainInput> input_;
  TWinProcHook mainWinProcHook_;
  QTimer blinkTimer_;
  QTimer keyTimer_;
  QPixmap imageBkgnd_;
  std::unique_ptr<MainFormActions> actions_;
  std::function<void()> onTerminate_;
  std::function<void()> solvedSound_;
  std::unique_ptr<QtHallOfFameHost> hallOfFameHost_;
  std::unique_ptr<HallOfFame> hallOfFame_;
  QPointer<QWidget> optionWnd_;
  std::unique_ptr<GameFiles> files_;

  // Moving the window by hand where the window system cannot move it itself.
  bool dragging_ = false;
  QPoint dragOffset_;
  // Where the last left press was, on the screen.
  QPoint pressGlobal_;
};

}  // namespace nb
