#include "game/window/sudoku_main_form.h"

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
#include "game/nb_messages.h"
#include "game/nb_registry.h"
#include "game/play/stored_layouts.h"
#include "game/texts.h"
#include "game/window/error_box.h"
#include "game/window/skin_resources.h"
#include "ui_sudoku_main_form.h"

namespace nb {

namespace {

constexpr uint32_t kDialogTexture = 120;
constexpr int32_t kTextIdle = 1057;
constexpr int kBlinkIntervalMs = 500;
constexpr int kKeyIntervalMs = 100;
// Until the samples dialog exists the Samples button starts the first built-in puzzle.
constexpr int32_t kFirstBuiltInPuzzle = 120;
constexpr const char* kFirstBuiltInPuzzleName = "1.1.1";

// Elements that act when the left button goes down: save points, menu buttons, fields and the
// move bar. The others (digit buttons, close, minimise) act when it comes up.
bool ActsOnButtonDown(int32_t e) {
  return (e >= element::kSavePoint && e < element::kClose) || e == element::kMoveBar;
}
bool ActsOnButtonUp(int32_t e) {
  return (e >= 0 && e < element::kSavePoint) || e == element::kClose || e == element::kMinimize;
}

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

TSudokuMainForm::TSudokuMainForm(const MainFormContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
      ui_(std::make_unique<Ui::TSudokuMainForm>()),
      g_(context.State),
      registry_(context.Registry),
      platform_(context.Platform),
      program_(context.Program),
      beep_(context.Beep),
      screenSize_(context.ScreenSize),
      programDir_(context.ProgramDir),
      skin_(context.State, *this, context.Registry, context.Program),
      status_(context.State),
      engine_(context.State, context.Platform, nullptr) {
  ui_->setupUi(this);
  ui_->MainImage->SetPicture(&skin_.MainImage);

  controller_ = std::make_unique<PlayController>(g_, engine_, platform_, registry_, *this, status_,
                                                 *this, *this);
  status_.SetBeep([this] {
    if (beep_) beep_();
  });
  status_.SetApplyWarningLevel([this] { controller_->ApplyWarningLevel(); });

  blinkTimer_.setInterval(kBlinkIntervalMs);
  connect(&blinkTimer_, &QTimer::timeout, this, [this] { controller_->BlinkTimerTimer(); });
  keyTimer_.setInterval(kKeyIntervalMs);
  connect(&keyTimer_, &QTimer::timeout, this, [this] { KeyTimerTimer(); });

  // The menus the painting keeps up to date; their commands come with the play commands.
  popupMenuHelp_ = new QMenu(this);
  popupMenuHelp_->setObjectName(QStringLiteral("PopupMenu_Help"));
  popupMenuHelpAboutSkin_ = popupMenuHelp_->addAction(QStringLiteral("&Über Skin"));
  popupMenuHelpAboutSkin_->setObjectName(QStringLiteral("PopupMenu_Help_AboutSkin"));
  popupMenuClearMem_ = new QMenu(this);
  popupMenuClearMem_->setObjectName(QStringLiteral("PopupMenu_ClearMem"));
  popupMenuMemorySetGet_ =
      popupMenuClearMem_->addMenu(QStringLiteral("Speicherpunkt setzen/abr&ufen"));
  popupMenuMemorySetGet_->setObjectName(QStringLiteral("PopupMenu_Memory_SetGet"));
  for (int n = 0; n < kSavePointCount; ++n) {
    QAction* item =
        popupMenuMemorySetGet_->addAction(QString::fromStdString(FormatId(1077, {int64_t{n + 1}})));
    item->setObjectName(QStringLiteral("PopupMenu_Memory_SetGet_%1").arg(n + 1));
    item->setCheckable(true);
    popupMenuMemorySetGetItems_[static_cast<size_t>(n)] = item;
  }

  mainWinProcHook_.SetOnHandledWindow(
      [this](const TOldWinProc& old, QWidget* handle, TMessage& msg, bool& handled) {
        MainWinProcHookHandledWindow(old, handle, msg, handled);
      });

  FormCreate();
}

TSudokuMainForm::~TSudokuMainForm() {
  disconnect(qApp, nullptr, this, nullptr);
  try {
    registry_.WriteRegInteger(reg::kMainWndPosX, x());
    registry_.WriteRegInteger(reg::kMainWndPosY, y());
  } catch (const RegistryError& e) {
    nb::ShowErrorBox(e.what());
  }
  mainWinProcHook_.SetWinControl(nullptr);
  blinkTimer_.stop();
  keyTimer_.stop();
}

void TSudokuMainForm::FormCreate() {
  pressedElement_ = -1;
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) { ApplicationStateChanged(state); });
  try {
    imageBkgnd_ = QPixmap::fromImage(LoadImageBitmap(program_, kDialogTexture));
    g_.Board.Given.Clear();
    g_.SelIndex = -2;
    LoadLastSkin();
    controller_->ResetGame();
    mainWinProcHook_.SetWinControl(this);

    const QSize screen = ScreenSize();
    QPoint p((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    if (g_.RememberWndPos) {
      p.setX(registry_.ReadRegInteger(reg::kMainWndPosX, p.x(), 0, screen.width() - width()));
      p.setY(registry_.ReadRegInteger(reg::kMainWndPosY, p.y(), 0, screen.height() - height()));
    }
    move(p);

    controller_->SetStateBit(sw::kReady, true);
    controller_->LoadSavePoints();
    controller_->RestoreLastGame();
    status_.StateShowLastActionId(kTextIdle);
  } catch (const std::exception& e) {
    // The window stays as far as it was set up.
    nb::ShowErrorBox(e.what());
  }
}

bool TSudokuMainForm::ActionEnabled(PlayAction action) const {
  return actionEnabled_[static_cast<size_t>(action)];
}

bool TSudokuMainForm::MainClockRunning() const {
  return controller_->ClockRunning();
}

// ---- Input ----

void TSudokuMainForm::MainWinProcHookHandledWindow(const TOldWinProc&, QWidget*, TMessage& msg,
                                                   bool& handled) {
  auto consume = [&] {
    handled = true;
    msg.Result = 0;
  };
  switch (msg.Msg) {
    case QEvent::Move: {
      const QPoint p = static_cast<QMoveEvent*>(msg.Event)->pos();
      if (controller_->TestStateBit(sw::kReady) && g_.DockingStateWnd)
        status_.StateWndFollow(p.x(), p.y());
      return;
    }
    case QEvent::FocusOut:
    case QEvent::WindowDeactivate:
      mouseDown_ = false;
      return;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(msg.Event);
      if (e->button() != Qt::LeftButton) return;
      consume();
      mouseDown_ = true;
      pressGlobal_ = e->globalPosition().toPoint();
      TElementKind kind;
      int32_t value;
      const QPoint p = e->position().toPoint();
      const int32_t el = skin_.HitTestElement(p.x(), p.y(), kind, value);
      TrackPressedElement(el);
      if (ActsOnButtonDown(el)) DispatchElement(kind, value);
      return;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(msg.Event);
      if (e->button() != Qt::LeftButton) return;
      consume();
      mouseDown_ = false;
      dragging_ = false;
      TElementKind kind;
      int32_t value;
      const QPoint p = e->position().toPoint();
      const int32_t el = skin_.HitTestElement(p.x(), p.y(), kind, value);
      if (ActsOnButtonUp(el)) DispatchElement(kind, value);
      TrackPressedElement(-1);
      return;
    }
    case QEvent::MouseMove: {
      auto* e = static_cast<QMouseEvent*>(msg.Event);
      consume();
      if (dragging_) {
        if (e->buttons() & Qt::LeftButton)
          move(e->globalPosition().toPoint() - dragOffset_);
        else
          dragging_ = false;
      }
      if (mouseDown_ && (e->buttons() & Qt::LeftButton)) {
        TElementKind kind;
        int32_t value;
        const QPoint p = e->position().toPoint();
        TrackPressedElement(skin_.HitTestElement(p.x(), p.y(), kind, value));
      }
      return;
    }
    case QEvent::KeyPress:
      KeyDown(static_cast<QKeyEvent*>(msg.Event), handled);
      if (handled) msg.Result = 0;
      return;
    case QEvent::KeyRelease: {
      const int key = static_cast<QKeyEvent*>(msg.Event)->key();
      if (key == Qt::Key_Shift || key == Qt::Key_Control) {
        SetModifierKey(key, false);
        consume();
      }
      return;
    }
    default:
      return;
  }
}

void TSudokuMainForm::KeyDown(QKeyEvent* e, bool& handled) {
  handled = true;
  switch (e->key()) {
    case Qt::Key_Left:
      MoveSelection(-1, 0);
      return;
    case Qt::Key_Right:
      MoveSelection(1, 0);
      return;
    case Qt::Key_Up:
      MoveSelection(0, -1);
      return;
    case Qt::Key_Down:
      MoveSelection(0, 1);
      return;
    case Qt::Key_Delete:
    case Qt::Key_Space:
    case Qt::Key_0:
      controller_->ClearSelectedCell();
      return;
    case Qt::Key_Shift:
    case Qt::Key_Control:
      SetModifierKey(e->key(), true);
      return;
    default:
      break;
  }
  if (e->key() >= Qt::Key_1 && e->key() <= Qt::Key_9) {
    const int d = e->key() - Qt::Key_0;
    PlayController& c = *controller_;
    if (c.ShiftDown)
      c.SetDigitInSelectedCell(d);
    else if (c.CtrlDown)
      c.InputMode() == 2 ? c.AddDigitToSelectedCell(d) : c.RemoveDigitFromSelectedCell(d);
    else if (c.InputMode() == 0)
      c.SetDigitInSelectedCell(d);
    else if (c.InputMode() == 1)
      c.AddDigitToSelectedCell(d);
    else
      c.RemoveDigitFromSelectedCell(d);
    return;
  }
  handled = false;
}

void TSudokuMainForm::SetModifierKey(int key, bool down) {
  if (key == Qt::Key_Shift)
    controller_->ShiftDown = down;
  else if (key == Qt::Key_Control)
    controller_->CtrlDown = down;
  else
    return;
  controller_->SetInputMode(controller_->InputMode());
}

void TSudokuMainForm::DispatchElement(TElementKind kind, int32_t value) {
  PlayController& c = *controller_;
  switch (kind) {
    case ekNone:
      return;
    case ekRemoveDigit:
      if (value >= 1 && value <= 9) c.RemoveDigitFromSelectedCell(value);
      return;
    case ekAddDigit:
      if (value >= 1 && value <= 9) c.AddDigitToSelectedCell(value);
      return;
    case ekSetDigit:
      if (value >= 1 && value <= 9) c.SetDigitInSelectedCell(value);
      return;
    case ekSavePoint:
      if (value >= 0 && value < kSavePointCount) c.SavePointButton(static_cast<uint8_t>(value));
      return;
    case ekMenuButton: {
      if (value < 0 || value > 8 || !((c.EnabledButtons() >> value) & 1)) return;
      using Handler = void (TSudokuMainForm::*)();
      static constexpr std::array<Handler, 9> kHandlers = {
          &TSudokuMainForm::Action_FilesExecute,    &TSudokuMainForm::Action_SamplesExecute,
          &TSudokuMainForm::Action_StartExecute,    &TSudokuMainForm::Action_UndoExecute,
          &TSudokuMainForm::Action_RedoExecute,     &TSudokuMainForm::Action_ReturnExecute,
          &TSudokuMainForm::Action_ClearMemExecute, &TSudokuMainForm::Action_OptionsExecute,
          &TSudokuMainForm::Action_HelpExecute};
      (this->*kHandlers[static_cast<size_t>(value)])();
      return;
    }
    case ekField:
      if (value < 0 || value >= kCellCount) return;
      if (c.AutoMode()) {
        status_.StateShowErrorId(537);
      } else if (!c.TestStateBit(sw::kPuzzleLoaded)) {
        status_.StateShowErrorId(523);
      } else {
        c.SelectCell(value);
        if (!c.TestStateBit(sw::kInputLocked)) c.SetInputMode(0);
      }
      return;
    case ekWindowButton:
      if (value == 0)
        close();
      else if (value == 1)
        showMinimized();
      else if (value == 2)
        StartWindowMove(pressGlobal_);
      return;
  }
}

void TSudokuMainForm::StartWindowMove(QPoint globalPos) {
  QWindow* w = windowHandle();
  if (w && w->startSystemMove()) return;
  dragging_ = true;
  dragOffset_ = globalPos - pos();
}

void TSudokuMainForm::TrackPressedElement(int32_t e) {
  if (e == pressedElement_) return;
  if (ActsOnButtonUp(pressedElement_)) {
    skin_.PaintElement(pressedElement_, false);
    keyTimer_.stop();
  }
  if (ActsOnButtonUp(e)) {
    skin_.PaintElement(e, true);
    keyTimer_.start();
  }
  pressedElement_ = e;
}

void TSudokuMainForm::KeyTimerTimer() {
  if (mouseDown_ && (QGuiApplication::mouseButtons() & Qt::LeftButton)) {
    const QPoint p = mapFromGlobal(QCursor::pos());
    TElementKind kind;
    int32_t value;
    TrackPressedElement(skin_.HitTestElement(p.x(), p.y(), kind, value));
  } else {
    mouseDown_ = false;
  }
}

void TSudokuMainForm::MoveSelection(int dx, int dy) {
  PlayController& c = *controller_;
  if (!c.TestStateBit(sw::kPuzzleLoaded)) return;
  const int32_t sel = c.GetSelIndex();
  if (sel < 0 || sel >= kCellCount) {
    c.SelectCell(0);
  } else {
    const QPoint p = WrapCursor(sel % 9 + dx, sel / 9 + dy);
    c.SelectCell(p.y() * 9 + p.x());
  }
  if (!c.TestStateBit(sw::kInputLocked)) c.SetInputMode(0);
}

// ---- Commands ----

// Files, ClearMem, Options and Help open windows and menus that come with the play commands.
void TSudokuMainForm::Action_FilesExecute() {}
void TSudokuMainForm::Action_ClearMemExecute() {}
void TSudokuMainForm::Action_OptionsExecute() {}
void TSudokuMainForm::Action_HelpExecute() {}

void TSudokuMainForm::Action_SamplesExecute() {
  const std::string s = LoadStr(kFirstBuiltInPuzzle);
  if (s.empty()) return;
  if (!controller_->ConfirmAbortGame()) return;
  pendingPuzzle_ = s;
  pendingName_ = kFirstBuiltInPuzzleName;
  if (controller_->AutoMode())
    controller_->PendingAction = [this] { StartPendingPuzzle(); };
  else
    StartPendingPuzzle();
}

void TSudokuMainForm::StartPendingPuzzle() {
  controller_->SetClockRunning(false);
  controller_->LoadPuzzleString(pendingPuzzle_);
  controller_->SetBoardName(pendingName_);
}

void TSudokuMainForm::Action_StartExecute() {
  PlayController& c = *controller_;
  if (c.AutoMode()) {
    engine_.RequestStop();
    return;
  }
  if (c.BoardLocked()) return;
  c.SetAutoMode(true);
  engine_.RunLogicSolver(g_.Board);
  c.SetAutoMode(false);
}

void TSudokuMainForm::Action_UndoExecute() {
  controller_->UndoList().Undo();
}
void TSudokuMainForm::Action_RedoExecute() {
  controller_->UndoList().Redo();
}

void TSudokuMainForm::Action_ReturnExecute() {
  PlayController& c = *controller_;
  if (c.UndoList().Position() >= 1) {
    c.UndoList().ReturnToStart();
    return;
  }
  TGameRecord r;
  c.MakeGameRecord(r);
  ClearNonGiven(r.Board);
  r.SelIndex = 0;
  r.StepCount = 0;
  r.ElapsedMs = 0;
  r.StateWord = 0x0080;
  try {
    c.RestoreGameRecord(r, true);
  } catch (const std::exception& e) {
    nb::ShowErrorBox(e.what(), this);
  }
}

// ---- PlayView, PlayDialogs, PlayTimer ----

void TSudokuMainForm::SetActionEnabled(PlayAction action, bool on) {
  actionEnabled_[static_cast<size_t>(action)] = on;
}

int TSudokuMainForm::MessageDlgId(int32_t id, DlgKind kind, unsigned buttons) {
  return nb::MessageDlgId(id, ToMsgDlgType(kind), static_cast<MsgDlgButtons>(buttons),
                          isVisible() ? this : nullptr);
}

void TSudokuMainForm::SetBlinkTimerEnabled(bool on) {
  if (on)
    blinkTimer_.start();
  else
    blinkTimer_.stop();
}

// ---- SkinHost ----

QSize TSudokuMainForm::ScreenSize() const {
  if (screenSize_) return screenSize_();
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size() : QSize(1024, 768);
}

QString TSudokuMainForm::ProgramDir() const {
  return programDir_.isEmpty() ? QCoreApplication::applicationDirPath() : programDir_;
}

void TSudokuMainForm::SetWindowGeometry(const QRect& r) {
  setFixedSize(r.size());
  ui_->MainImage->setGeometry(0, 0, r.width(), r.height());
  move(r.topLeft());
}

void TSudokuMainForm::SetWindowShape(const QRegion& shape) {
  setMask(shape);
}

void TSudokuMainForm::ImageChanged(const QRect& r) {
  ui_->MainImage->update(r);
}

void TSudokuMainForm::ShowErrorBox(const std::string& text) {
  nb::ShowErrorBox(text, isVisible() ? this : nullptr);
}

void TSudokuMainForm::TerminateApplication() {
  EndMainLoop(1);
}

void TSudokuMainForm::EndMainLoop(int exitCode) {
  if (onTerminate_) {
    onTerminate_();
    return;
  }
  // Also before the main loop has started: it ends at its first turn. Not quit(), which would
  // ask every window to close and stop at the status window, which never closes by itself.
  QMetaObject::invokeMethod(
      qApp, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}

void TSudokuMainForm::AboutSkinCaptionChanged(const QString& caption) {
  popupMenuHelpAboutSkin_->setText(caption);
}

void TSudokuMainForm::SavePointMenuItemChanged(int n, const QString& caption, bool checked) {
  if (n < 0 || n >= kSavePointCount) return;
  QAction* item = popupMenuMemorySetGetItems_[static_cast<size_t>(n)];
  item->setText(caption);
  item->setChecked(checked);
}

// ---- Window life ----

void TSudokuMainForm::ApplicationStateChanged(Qt::ApplicationState state) {
  if (state == Qt::ApplicationActive)
    skin_.ApplicationActivate();
  else
    skin_.ApplicationDeactivate();
}

void TSudokuMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  setFocus();
  activateWindow();
}

void TSudokuMainForm::closeEvent(QCloseEvent* event) {
  // A running solver, technique or pause ends at its next test.
  engine_.RequestStop();
  try {
    controller_->SaveLastGame();
  } catch (const std::exception& e) {
    nb::ShowErrorBox(e.what());
  }
  event->accept();
  EndMainLoop(0);
}

}  // namespace nb
