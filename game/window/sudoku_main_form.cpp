/*
 * Builds and runs the game's main window. The constructor wires the skin, the status routines, the
 * engine and the play controller into the command, input, action, file and hall-of-fame parts.
 * FormCreate then loads the dialog texture, the last skin, the window position, the save points
 * and the last game. Qt events on the window reach MainWinProcHookHandledWindow through the window
 * hook, which turns them into input messages and drags the window by hand when the system cannot
 * move it. The other methods answer the play logic, the skin and the commands through the host
 * interfaces the form implements.
 */
#include "game/window/sudoku_main_form.h"

#include "game/window/help_dlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QScreen>
#include <QWindow>

#include <exception>

#include "engine/board.h"
#include "foundation/nb_messages.h"
#include "foundation/nb_registry.h"
#include "foundation/play/stored_layouts.h"
#include "foundation/texts.h"
#include "game/window/own_puzzle_editor.h"
#include "game/window/skin_resources.h"
#include "platform/error_box.h"
#include "platform/key_translator.h"
#include "resources/text_ids.h"
#include "ui_sudoku_main_form.h"

namespace nb {

namespace {

constexpr uint32_t kDialogTexture = 120;
// Period of the blink timer, whose ticks go to the clock's BlinkTimerTimer.
constexpr int kBlinkIntervalMs = 500;
// Period of the key timer, whose ticks go to the input logic's KeyTimerTimer while
// SetKeyTimerEnabled has it running.
constexpr int kKeyIntervalMs = 100;

// Confirmation, and any value outside the listed cases, falls through to the Confirmation type.
MsgDlgType ToMsgDlgType(DlgKind kind) {
  switch (kind) {
    case DlgKind::Warning:
      return MsgDlgType::Warning;
    case DlgKind::Error:
      return MsgDlgType::Error;
    case DlgKind::Information:
      return MsgDlgType::Information;
    case DlgKind::Confirmation:
      break;
  }
  return MsgDlgType::Confirmation;
}

}  // namespace

// Members are built in declaration order, not in this list's order: skinHost_ comes before skin_,
// so the skin receives an adapter that already exists. Without an editor factory in the context, a
// default one is made from the hint setting, the dialog texture, the engine, the registry and the
// resources.
TSudokuMainForm::TSudokuMainForm(const MainFormContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      ui_(std::make_unique<Ui::TSudokuMainForm>()),
      g_(context.State),
      options_(context.Options),
      registry_(context.Registry),
      platform_(context.Platform),
      program_(context.Program),
      beep_(context.Beep),
      screenSize_(context.ScreenSize),
      programDir_(context.ProgramDir),
      ownPuzzleEditor_(context.OwnPuzzleEditor
                           ? context.OwnPuzzleEditor
                           : MakeUserDefEditorFactory(options_.GlobalShowHint, imageBkgnd_, engine_,
                                                      registry_, program_)),
      chooseSample_(context.ChooseSample),
      version_(context.Version),
      numPadKeys_(context.NumPadKeys),
      skin_(context.State, context.Options, skinHost_, context.Registry, context.Program),
      status_(context.State),
      engine_(context.State, context.Platform, nullptr) {
  ui_->setupUi(this);
  // The skin draws onto the designer's MainImage widget, which SetWindowGeometry later stretches
  // over the whole window.
  skin_.ShowOn(*ui_->MainImage);

  // Made before the files, commands, input and actions, since each of them takes the controller or
  // its save points.
  controller_ = std::make_unique<PlayController>(g_, engine_, platform_, registry_, options_, skin_,
                                                 *this, status_);
  // With no beep in the context, a status beep is silent.
  status_.SetBeep([this] {
    if (beep_) beep_();
  });

  blinkTimer_.setInterval(kBlinkIntervalMs);
  // Only the intervals are set here; each timer runs once started, for example through
  // SetBlinkTimerEnabled or SetKeyTimerEnabled.
  connect(&blinkTimer_, &QTimer::timeout, this, [this] { controller_->Clock().BlinkTimerTimer(); });
  keyTimer_.setInterval(kKeyIntervalMs);
  connect(&keyTimer_, &QTimer::timeout, this, [this] { input_->KeyTimerTimer(); });

  // The host loads images from the program's resources and plays the solved sound, or the beep
  // when no sound was set. It switches the Hall of Fame action and shows errors, with this window
  // as parent only while it is visible.
  hallOfFameHost_ = std::make_unique<QtHallOfFameHost>(QtHallOfFameContext{
      this, [this](uint32_t id) { return LoadImageBitmap(program_, id); },
      [this] {
        if (solvedSound_)
          solvedSound_();
        else if (beep_)
          beep_();
      },
      [this](bool on) { SetActionEnabled(PlayAction::PopupMenu_Files_HallOfFame, on); },
      [this](const std::exception& e) { nb::ShowErrorBox(e, isVisible() ? this : nullptr); }});
  hallOfFame_ = std::make_unique<HallOfFame>(registry_.Store(), *hallOfFameHost_);
  // hallOfFame_ is made just above, so it exists whenever the board reports the end of a game.
  controller_->Board().OnEndOfGame = [this] { EndOfGame(); };
  files_ = std::make_unique<GameFiles>(GameFilesContext{*this, *controller_, status_, g_, options_,
                                                        registry_, engine_, imageBkgnd_, version_});

  commands_ = std::make_unique<PlayCommands>(g_, engine_, *controller_, status_, *this, clipboard_);
  input_ =
      std::make_unique<MainInput>(g_, *controller_, *commands_, status_, *this, skin_, numPadKeys_);
  // Close, Uninstall and Hall of Fame run on the form itself; the other actions go to the
  // commands, the save points and the files.
  actions_ = std::make_unique<MainFormActions>(
      *this, MainFormActionTargets{*commands_, controller_->SavePoints(), *files_,
                                   [this] { close(); }, [this] { Action_Files_UninstallExecute(); },
                                   [this] { ShowHallOfFame(); }});

  // The hook routes the events it sees to MainWinProcHookHandledWindow; it is attached to this
  // window later, in FormCreate.
  mainWinProcHook_.SetOnHandledWindow(
      [this](const TOldWinProc& old, QWidget* handle, TMessage& msg, bool& handled) {
        MainWinProcHookHandledWindow(old, handle, msg, handled);
      });

  // Runs last, after every part exists, because it resets and restores the game through the
  // controller.
  FormCreate();
}

TSudokuMainForm::~TSudokuMainForm() {
  // Stops the application-state signal from reaching a window that is being destroyed.
  disconnect(qApp, nullptr, this, nullptr);
  // Written whatever RememberWndPos says, so the position is there once the option is turned on.
  Guarded(nullptr, [this] {
    registry_.WriteRegInteger(reg::kMainWndPosX, x());
    registry_.WriteRegInteger(reg::kMainWndPosY, y());
  });
  // Undoes FormCreate's SetWinControl(this), so the hook no longer routes events to this window.
  mainWinProcHook_.SetWinControl(nullptr);
  blinkTimer_.stop();
  keyTimer_.stop();
}

void TSudokuMainForm::FormCreate() {
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) { ApplicationStateChanged(state); });
  // On a failure the window stays as far as it was set up.
  Guarded(nullptr, [this] {
    // The texture loaded from kDialogTexture is shared with the dialogs, the status window and the
    // options window as their background.
    imageBkgnd_ = QPixmap::fromImage(LoadImageBitmap(program_, kDialogTexture));
    g_.Board.Given.Clear();
    g_.SelIndex = -2;
    // Loaded before the position is worked out, because the skin's SetWindowGeometry sets the size
    // that the centring below divides.
    LoadLastSkin();
    controller_->ResetGame();
    mainWinProcHook_.SetWinControl(this);

    const QSize screen = ScreenSize();
    // Centred on the screen: a 1024x768 screen and a 300x400 window give p = (362, 184).
    QPoint p((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    if (options_.RememberWndPos) {
      // The centred value is the default, with bounds 0 and screen width minus window width; with
      // the numbers above, a stored X is kept within 0..724.
      p.setX(registry_.ReadRegInteger(reg::kMainWndPosX, p.x(), 0, screen.width() - width()));
      p.setY(registry_.ReadRegInteger(reg::kMainWndPosY, p.y(), 0, screen.height() - height()));
    }
    move(p);

    // Ready is set after the skin and position, before the save points and the last game come
    // back.
    controller_->SetStateBit(StateBit::Ready, true);
    controller_->SavePoints().LoadSavePoints();
    controller_->RestoreLastGame();
    status_.StateShowLastActionId(TextId::Idle);
  });
}

// ---- Input ----

void TSudokuMainForm::MainWinProcHookHandledWindow(const TOldWinProc&, QWidget*, TMessage& msg,
                                                   bool& handled) {
  // Each listed Qt event becomes one InputMessage; any other event returns at once and is left to
  // Qt.
  InputMessage in;
  switch (msg.Msg) {
    case QEvent::Move: {
      const QPoint p = static_cast<QMoveEvent*>(msg.Event)->pos();
      in.Msg = InputMsg::Move;
      in.X = p.x();
      in.Y = p.y();
      break;
    }
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
      in.Msg = InputMsg::KillFocus;
      break;
    case QEvent::FocusIn:
    case QEvent::WindowActivate: {
      // The keyboard's own state, not the last key events this window saw.
      const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
      in.Msg = InputMsg::SetFocus;
      in.Shift = mods.testFlag(Qt::ShiftModifier);
      in.Ctrl = mods.testFlag(Qt::ControlModifier);
      break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(msg.Event);
      // Only the left button is passed on; the other buttons leave the event to Qt.
      if (e->button() != Qt::LeftButton) return;
      const QPoint p = e->position().toPoint();
      in.X = p.x();
      in.Y = p.y();
      if (msg.Msg == QEvent::MouseButtonRelease) {
        in.Msg = InputMsg::LButtonUp;
        // A release always ends a manual drag.
        dragging_ = false;
      } else {
        in.Msg =
            msg.Msg == QEvent::MouseButtonPress ? InputMsg::LButtonDown : InputMsg::LButtonDblClk;
        // Kept for SystemCommand(Move), which starts the window move from this press.
        pressGlobal_ = e->globalPosition().toPoint();
      }
      break;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(msg.Event);
      in.LeftButton = e->buttons() & Qt::LeftButton;
      // The window follows the cursor by the offset taken at the start. A press at (500,300) with
      // the window at (400,250) gives the offset (100,50), so the cursor at (600,320) puts the
      // window at (500,270). A move without the button ends the drag.
      if (dragging_) {
        if (in.LeftButton)
          move(e->globalPosition().toPoint() - dragOffset_);
        else
          dragging_ = false;
      }
      const QPoint p = e->position().toPoint();
      in.Msg = InputMsg::MouseMove;
      in.X = p.x();
      in.Y = p.y();
      break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      in.Msg = msg.Msg == QEvent::KeyPress ? InputMsg::KeyDown : InputMsg::KeyUp;
      in.Key = TranslateKey(*static_cast<QKeyEvent*>(msg.Event));
      break;
    default:
      return;
  }
  // A click on a save point stores it: its failure is shown here, under the error box's rules.
  bool consumed = false;
  // The input logic decides whether it used the message; when it did, Qt does not handle the event
  // further.
  Guarded(this, [&] { consumed = input_->MainWinProcHookHandledWindow(in); });
  if (consumed) {
    handled = true;
    msg.Result = 0;
    return;
  }
  // Alt+F4 reaches the window itself only while the engine dispatches past the shortcuts; the
  // window's own handling of the system keys closes it then.
  if (msg.Msg == QEvent::KeyPress) {
    auto* e = static_cast<QKeyEvent*>(msg.Event);
    // Only the keypad flag is masked off, so Alt+F4 matches with or without it; Alt together with
    // any other modifier does not.
    if (e->key() == Qt::Key_F4 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
      handled = true;
      msg.Result = 0;
      close();
    }
  }
}

void TSudokuMainForm::SetKeyTimerEnabled(bool on) {
  if (on)
    keyTimer_.start();
  else
    keyTimer_.stop();
}

// Asks the system for the cursor and the left button now, in window coordinates, rather than using
// the last event.
void TSudokuMainForm::PointerState(int& x, int& y, bool& leftDown) {
  const QPoint p = mapFromGlobal(QCursor::pos());
  x = p.x();
  y = p.y();
  leftDown = QGuiApplication::mouseButtons() & Qt::LeftButton;
}

void TSudokuMainForm::SystemCommand(WindowCommand command) {
  switch (command) {
    case WindowCommand::Close:
      close();
      return;
    case WindowCommand::Minimize:
      showMinimized();
      return;
    case WindowCommand::Move:
      // Starts from the last left press; before any press, pressGlobal_ is (0,0).
      StartWindowMove(pressGlobal_);
      return;
  }
}

void TSudokuMainForm::StartWindowMove(QPoint globalPos) {
  QWindow* w = windowHandle();
  // The window system's own move comes first. Only without a native window, or when it refuses,
  // does the form drag itself, keeping the press's offset from the window's corner.
  if (w && w->startSystemMove()) return;
  dragging_ = true;
  dragOffset_ = globalPos - pos();
}

// ---- CommandHost ----

void TSudokuMainForm::PopupUnderElement(PopupMenuId menu, const TRect& r) {
  // The menu opens at the element's bottom-left corner, mapped to screen coordinates.
  actions_->Popup(menu, mapToGlobal(QPoint(r.Left, r.Bottom)));
}

TRect TSudokuMainForm::ElementRect(int32_t index) const {
  // Negative or too large indices give an empty rectangle instead of reading past ElementRects.
  if (index < 0 || index >= kElementCount) return TRect{};
  return skin_.Layout.ElementRects[static_cast<size_t>(index)];
}

void TSudokuMainForm::ShowOptionsWindow() {
  // optionWnd_ is a QPointer, so it becomes null when that window is destroyed, and the command
  // then does nothing.
  if (!optionWnd_) return;
  optionWnd_->show();
  optionWnd_->raise();
  optionWnd_->activateWindow();
}

void TSudokuMainForm::ShowHelpPage(const std::string& page) {
  const HelpDlgContext context{QString::fromStdString(version_), skin_.SkinName,
                               skin_.SkinRightsNote};
  nb::ShowHelpPage(options_.GlobalShowHint, imageBkgnd_, program_, context, this,
                   QString::fromStdString(page));
}

bool TSudokuMainForm::ChooseSample(std::string& puzzle, std::string& number) {
  // A chooser given in the context replaces the dialog entirely.
  if (chooseSample_) return chooseSample_(puzzle, number);
  SamplesGameAccess game;
  game.GetSudokuNumber = [this] { return controller_->GetSudokuNumber(); };
  game.SetSudokuNumber = [this](int32_t n) { controller_->SetSudokuNumber(n); };
  // During an automatic run the board stays as the solver has it until the run has stopped.
  game.RunAfterAutoRun = [this](std::function<void()> change) {
    controller_->Word().RunAfterAutoRun(std::move(change));
  };
  SamplesDlgContext context{registry_.Store(),
                            g_,
                            registry_.WriteProtected(),
                            engine_,
                            options_.GlobalShowHint,
                            imageBkgnd_,
                            version_,
                            reg::kHallOfFameKey,
                            std::move(game),
                            ownPuzzleEditor_,
                            [this](const std::exception& e) { nb::ShowErrorBox(e, this); },
                            {},
                            {}};
  TGetSampleDlg dlg(std::move(context), this);
  // A cancelled dialog leaves puzzle and number untouched; an accepted one with an empty sample
  // still writes both but returns false.
  if (dlg.exec() != QDialog::Accepted) return false;
  puzzle = dlg.GetSelectedSample();
  number = dlg.GetSelectedSampleNumber();
  return !puzzle.empty();
}

void TSudokuMainForm::Action_Files_UninstallExecute() {
  UninstallCallbacks cb;
  cb.ConfirmYesNo = [this](TextId id) {
    // Only the Yes result counts as consent.
    return MessageDlgId(id, DlgKind::Confirmation, dlg::kYes | dlg::kNo) == dlg::kResultYes;
  };
  cb.EndAutoMode = [this] { controller_->Word().SetAutoMode(false); };
  cb.StopClock = [this] { controller_->Clock().SetClockRunning(false); };
  cb.CloseMainWindow = [this] { close(); };
  nb::Action_Files_UninstallExecute(registry_, cb);
}

void TSudokuMainForm::ActivateFromSecondInstance() {
  // A minimised window stays minimised; otherwise it comes to the front, and the status bar,
  // which stays on top, in front of it.
  if (!isMinimized()) {
    raise();
    activateWindow();
  }
  // The status bar is raised whenever it is visible, even while the main window stays minimised.
  if (TStateWnd* bar = status_.StateWnd(); bar && bar->isVisible()) bar->raise();
}

// ---- PlayWindow ----

void TSudokuMainForm::SetActionEnabled(PlayAction action, bool on) {
  actions_->SetEnabled(action, on);
}

int TSudokuMainForm::MessageDlgId(TextId id, DlgKind kind, unsigned buttons) {
  // Dialogs take the form as parent only while it is visible, so boxes shown before the first show
  // have none.
  return nb::MessageDlgId(id, ToMsgDlgType(kind), static_cast<MsgDlgButtons>(buttons),
                          isVisible() ? this : nullptr);
}

void TSudokuMainForm::SetBlinkTimerEnabled(bool on) {
  if (on)
    blinkTimer_.start();
  else
    blinkTimer_.stop();
}

// ---- The hosts of the skin, the status window and the options window ----

QSize TSudokuMainForm::ScreenSize() const {
  if (screenSize_) return screenSize_();
  const QScreen* screen = QGuiApplication::primaryScreen();
  // 1024x768 serves when the system reports no primary screen.
  return screen ? screen->size() : QSize(1024, 768);
}

QString TSudokuMainForm::ProgramDir() const {
  // An empty folder from the context means the application's own directory.
  return programDir_.isEmpty() ? QCoreApplication::applicationDirPath() : programDir_;
}

void TSudokuMainForm::SkinHostAdapter::SetWindowGeometry(const QRect& r) {
  // A docked bar that has placed itself keeps its place to the bottom edge: under a taller or
  // shorter skin it moves by the difference, so it neither covers the window nor leaves a gap.
  OptionSettings& options = form_.options_;
  const bool docked = form_.status_.StateWnd() && options.DockingStateWnd;
  // The height difference is taken before setFixedSize changes height(): a 500-high window with an
  // offset of 520, given a 540-high skin, gets an offset of 560.
  if (docked) options.OffsStateWndY += r.height() - form_.height();
  // A fixed size keeps the frameless window exactly the size of the skin.
  form_.setFixedSize(r.size());
  form_.ui_->MainImage->setGeometry(0, 0, r.width(), r.height());
  form_.move(r.topLeft());
  // Also when the window stays where it was and reports no move.
  if (docked) form_.status_.StateWndFollow(r.x(), r.y());
}

void TSudokuMainForm::SkinHostAdapter::SetWindowShape(const QRegion& shape) {
  // The mask cuts the window to the skin's outline.
  form_.setMask(shape);
}

void TSudokuMainForm::ShowErrorBox(const std::exception& error) {
  nb::ShowErrorBox(error, isVisible() ? this : nullptr);
}

void TSudokuMainForm::EndMainLoop(int exitCode) {
  // A terminate handler set through SetOnTerminate replaces the exit call, and the main loop keeps
  // running.
  if (onTerminate_) {
    onTerminate_();
    return;
  }
  // Also before the main loop has started: it ends at its first turn. Not quit(), which would
  // ask every window to close and stop at the status window, which never closes by itself.
  QMetaObject::invokeMethod(
      qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

void TSudokuMainForm::SkinHostAdapter::AboutSkinCaptionChanged(const QString& caption) {
  form_.actions_->PopupMenu_Help_AboutSkin()->setText(caption);
}

void TSudokuMainForm::SkinHostAdapter::SavePointMenuItemChanged(int n, const QString& caption,
                                                                bool checked) {
  form_.actions_->SetSavePointItem(n, caption, checked);
}

// ---- Window life ----

void TSudokuMainForm::ApplicationStateChanged(Qt::ApplicationState state) {
  // Any state other than Active, such as Inactive, Hidden or Suspended, deactivates the skin.
  if (state == Qt::ApplicationActive)
    skin_.ApplicationActivate();
  else
    skin_.ApplicationDeactivate();
}

void TSudokuMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Takes the keyboard focus on each show, so key events reach the hook without a first click.
  setFocus();
  activateWindow();
}

void TSudokuMainForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Tells the status routines each time the window is minimised or restored.
  if (event->type() == QEvent::WindowStateChange) status_.MainWindowMinimized(isMinimized());
}

void TSudokuMainForm::closeEvent(QCloseEvent* event) {
  // A running solver, technique or pause ends at its next test.
  engine_.RequestStop();
  // Guarded, so a failed save still lets the window close and the loop end.
  Guarded(nullptr, [this] { controller_->SaveLastGame(); });
  event->accept();
  // Exit code 0 for a normal close; the skin's TerminateApplication ends with 1.
  EndMainLoop(0);
}

void TSudokuMainForm::EndOfGame() {
  const PlayController& c = *controller_;
  // The finished game carries its state word, puzzle number, elapsed time and step count.
  hallOfFame_->EndOfGame(FinishedGame{c.StateWord(), c.GetSudokuNumberText(),
                                      c.Clock().GetElapsed(), c.GetStepCount()});
}

void TSudokuMainForm::ShowHallOfFame() {
  hallOfFame_->ShowHallOfFame(controller_->GetSudokuNumberText());
}

}  // namespace nb
