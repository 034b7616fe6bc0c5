#include "game/window/state_wnd.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QWindow>

#include <algorithm>

#include "foundation/nb_registry.h"
#include "foundation/texts.h"
#include "game/window/gif_animator.h"
#include "platform/error_box.h"
#include "platform/form_font.h"
#include "ui_state_wnd.h"

namespace nb {

namespace {

// At least this much of a remembered window stays on the screen.
constexpr int kMinVisible = 20;
constexpr size_t kMaxUnrecordedMoves = 16;

QString Text(TextId id) {
  return QString::fromStdString(LoadStr(id));
}

// A stopped animation shows its first picture.
void Animate(TGifAnimator* picture, bool on) {
  picture->SetAnimating(on);
  if (!on) picture->SetFrame(0);
}

}  // namespace

// ---- Routines ----

void StateRoutines::StateShowLastAction(const QString& text) {
  if (!wnd_ || !g_.ShowSteps) return;
  SetStatusLine(Text(TextId::LastActionCaption), text);
}

void StateRoutines::StateShowLastActionId(TextId id) {
  StateShowLastAction(Text(id));
}

void StateRoutines::StateShowError(const QString& text) {
  if (wnd_) SetStatusLine(Text(TextId::ErrorCaption), text);
  if (beep_) beep_();
}

void StateRoutines::StateShowErrorId(TextId id) {
  if (TextNumber(id) != 0) StateShowError(Text(id));
}

void StateRoutines::StateShowGameNumber() {
  StateShowGameNumber(g_.Board.Name());
}

void StateRoutines::StateShowGameNumber(const std::string& boardName) {
  if (!wnd_) return;
  SetGameNumberText(QString::fromStdString(
      FormatId(TextId::GameNumberLabel, {boardName.empty() ? std::string("-----") : boardName})));
}

void StateRoutines::StateAnimateStarted(bool on) {
  if (wnd_) wnd_->AnimateStarted(on);
}

void StateRoutines::StateAnimateRunning(bool on) {
  if (wnd_) wnd_->AnimateRunning(on);
}

void StateRoutines::StateSetInputModeIcon(uint8_t frame) {
  if (wnd_) wnd_->SetInputModeFrame(frame);
}

void StateRoutines::StateSetSmileyIcon(uint8_t frame) {
  if (wnd_) wnd_->SetSmileyFrame(frame);
}

void StateRoutines::StateWndFollow(int x, int y) {
  if (wnd_) wnd_->StateWndFollow(x, y);
}

void StateRoutines::MainWindowMinimized(bool minimized) {
  if (wnd_) wnd_->MainWindowMinimized(minimized);
}

void StateRoutines::SetStatusLine(const QString& caption, const QString& text) {
  if (wnd_) wnd_->SetStatusLine(caption, text);
}

void StateRoutines::SetGameNumberText(const QString& text) {
  if (wnd_) wnd_->SetGameNumberText(text);
}

// ---- The window ----

TStateWnd::TStateWnd(StateRoutines& routines, StateWndOwner& owner, OptionSettings& options,
                     NbRegistry& registry, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      ui_(std::make_unique<Ui::TStateWnd>()),
      routines_(routines),
      owner_(owner),
      options_(options),
      registry_(registry) {
  // The routines reach the window from the start of its creation on.
  routines_.SetStateWnd(this);
  ui_->setupUi(this);
  setFixedSize(681, 34);
  setFont(FormFont());

  ui_->Background_Client->SetAlign(TAlign::alNone);
  ui_->Background_Client->setGeometry(4, 4, 673, 26);
  // Everything on the bar is paint-only: a press anywhere reaches the panel.
  for (QWidget* child : ui_->Panel_Bkgnd->findChildren<QWidget*>())
    child->setAttribute(Qt::WA_TransparentForMouseEvents);

  const QString icons = QStringLiteral(":/numbra/icons/");
  ui_->RxGIFAnimator_Started->LoadFrames(icons + "started.gif");
  ui_->RxGIFAnimator_Running->LoadFrames(icons + "running.gif");
  ui_->RxGIFAnimator_InputMode->LoadFrames(icons + "inputmode.gif");
  ui_->RxGIFAnimator_Smilies->LoadFrames(icons + "smilies.gif");

  winProcHook_.SetOnHandledWindow(
      [this](const TOldWinProc& old, QWidget* handle, TMessage& msg, bool& handled) {
        WinProcHookHandledWindow(old, handle, msg, handled);
      });
  winProcHook_.SetWinControl(ui_->Panel_Bkgnd);

  FormCreate();
}

TStateWnd::~TStateWnd() {
  Guarded(nullptr, [this] {
    registry_.WriteRegInteger(reg::kStateWndPosX, x());
    registry_.WriteRegInteger(reg::kStateWndPosY, y());
    registry_.WriteRegInteger(reg::kOffsStateWndX.Name, options_.OffsStateWndX);
    registry_.WriteRegInteger(reg::kOffsStateWndY.Name, options_.OffsStateWndY);
  });
  winProcHook_.SetWinControl(nullptr);
  routines_.SetStateWnd(nullptr);
}

void TStateWnd::FormCreate() {
  ui_->Background_Client->SetBkgndImage(owner_.DialogTexture());
  SetInputModeFrame(0);

  const QRect main = owner_.MainWindowGeometry();
  if (options_.DockingStateWnd) {
    // Without a stored offset the bar starts directly under the main window; an offset of
    // (0, 0) would put it over the main window's close button.
    const SettingsStore& store = registry_.Store();
    if (!store.ValueExists(kSettingsKey, reg::kOffsStateWndX.Name) &&
        !store.ValueExists(kSettingsKey, reg::kOffsStateWndY.Name)) {
      options_.OffsStateWndX = 0;
      options_.OffsStateWndY = main.height();
    }
    MoveUnrecorded(QPoint(main.x() + options_.OffsStateWndX, main.y() + options_.OffsStateWndY));
  } else if (options_.RememberWndPos) {
    const QSize screen = owner_.ScreenSize();
    QPoint p = pos();
    Guarded(nullptr, [&] {
      p.setX(registry_.ReadRegInteger(reg::kStateWndPosX, p.x(), kMinVisible - width(),
                                      screen.width() - kMinVisible));
      p.setY(registry_.ReadRegInteger(reg::kStateWndPosY, p.y(), kMinVisible - height(),
                                      screen.height() - kMinVisible));
    });
    MoveUnrecorded(p);
  } else {
    MoveUnrecorded(QPoint(main.x(), main.y() + main.height()));
  }

  // The option ShowStateWnd decides whether the bar shows itself at start.
  if (options_.ShowStateWnd) {
    show();
    raise();
  }
  AnimateStarted(owner_.MainClockRunning());
  routines_.StateShowLastActionId(TextId::Idle);
  routines_.StateShowGameNumber();
  // The smiley was set while the bar did not exist yet.
  owner_.ApplyWarningLevel();
  created_ = true;
}

void TStateWnd::SetStatusLine(const QString& caption, const QString& text) {
  const QString line = caption + QLatin1Char(' ') + text;
  ui_->Label_StatusLine_LastAction1->setText(line);
  ui_->Label_StatusLine_LastAction2->setText(line);
}

void TStateWnd::SetGameNumberText(const QString& text) {
  ui_->Label_StatusLine_GameNumber1->setText(text);
  ui_->Label_StatusLine_GameNumber2->setText(text);
}

QString TStateWnd::StatusLineText() const {
  return ui_->Label_StatusLine_LastAction2->text();
}
QString TStateWnd::GameNumberText() const {
  return ui_->Label_StatusLine_GameNumber2->text();
}

void TStateWnd::AnimateStarted(bool on) {
  Animate(ui_->RxGIFAnimator_Started, on);
}
void TStateWnd::AnimateRunning(bool on) {
  Animate(ui_->RxGIFAnimator_Running, on);
}
bool TStateWnd::StartedAnimating() const {
  return ui_->RxGIFAnimator_Started->Animating();
}
bool TStateWnd::RunningAnimating() const {
  return ui_->RxGIFAnimator_Running->Animating();
}
void TStateWnd::SetInputModeFrame(int frame) {
  ui_->RxGIFAnimator_InputMode->SetFrame(frame);
}
void TStateWnd::SetSmileyFrame(int frame) {
  ui_->RxGIFAnimator_Smilies->SetFrame(frame);
}
int TStateWnd::InputModeFrame() const {
  return ui_->RxGIFAnimator_InputMode->CurrentFrame();
}
int TStateWnd::SmileyFrame() const {
  return ui_->RxGIFAnimator_Smilies->CurrentFrame();
}

void TStateWnd::StateWndFollow(int x, int y) {
  moving_ = true;
  MoveUnrecorded(QPoint(x + options_.OffsStateWndX, y + options_.OffsStateWndY));
  moving_ = false;
}

void TStateWnd::MainWindowMinimized(bool minimized) {
  if (minimized) {
    // A bar the player had not shown stays hidden when the main window comes back.
    hiddenWithMain_ = hiddenWithMain_ || isVisible();
    hide();
  } else if (hiddenWithMain_) {
    hiddenWithMain_ = false;
    show();
    raise();
  }
}

void TStateWnd::MoveUnrecorded(QPoint p) {
  if (p == pos()) return;
  unrecordedMoves_.push_back(p);
  if (unrecordedMoves_.size() > kMaxUnrecordedMoves) unrecordedMoves_.pop_front();
  move(p);
}

void TStateWnd::closeEvent(QCloseEvent* event) {
  event->ignore();
  owner_.CloseMainWindow();
}

void TStateWnd::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  WMMove(event->pos());
}

void TStateWnd::WMMove(QPoint p) {
  auto it = std::find(unrecordedMoves_.begin(), unrecordedMoves_.end(), p);
  if (it != unrecordedMoves_.end()) {
    unrecordedMoves_.erase(unrecordedMoves_.begin(), it + 1);
    return;
  }
  if (moving_ || !created_) return;
  const QRect main = owner_.MainWindowGeometry();
  options_.OffsStateWndX = p.x() - main.x();
  options_.OffsStateWndY = p.y() - main.y();
}

void TStateWnd::WinProcHookHandledWindow(const TOldWinProc&, QWidget*, TMessage& msg,
                                         bool& handled) {
  switch (msg.Msg) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(msg.Event);
      if (e->button() != Qt::LeftButton) return;
      handled = true;
      msg.Result = 0;
      QWindow* w = windowHandle();
      if (!w || !w->startSystemMove()) {
        dragging_ = true;
        dragOffset_ = e->globalPosition().toPoint() - pos();
      }
      return;
    }
    case QEvent::MouseMove:
      if (dragging_) {
        auto* e = static_cast<QMouseEvent*>(msg.Event);
        if (e->buttons() & Qt::LeftButton)
          move(e->globalPosition().toPoint() - dragOffset_);
        else
          dragging_ = false;
        handled = true;
      }
      return;
    case QEvent::MouseButtonRelease:
      if (dragging_) {
        dragging_ = false;
        handled = true;
      }
      return;
    default:
      return;
  }
}

}  // namespace nb
