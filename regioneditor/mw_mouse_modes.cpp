#include "regioneditor/mw_mouse_modes.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QWindow>

#include <algorithm>

#include "platform/error_box.h"
#include "regioneditor/edit_session.h"
#include "regioneditor/mw_bitmap.h"
#include "regioneditor/mw_cursor.h"
#include "regioneditor/mw_display.h"
#include "regioneditor/mw_main.h"
#include "ui_mw_main.h"

namespace mw {

MouseModes::MouseModes(TMainForm& owner)
    : owner_(owner), savedWidth_(owner.width()), savedHeight_(owner.height()) {
  qApp->installEventFilter(this);
}

MouseModes::~MouseModes() {
  qApp->removeEventFilter(this);
}

void MouseModes::Button_AddMouseClick() {
  addByMouse_ = true;
  EnterMouseMode();
}

void MouseModes::Button_MoveMouseClick() {
  moveByMouse_ = true;
  EnterMouseMode();
}

// X11 has no zero-sized window and no capture for a vanished one: the window shrinks to
// nothing visible and grabs pointer and keyboard, so every mouse event of the program reaches
// the hook and the keys still reach this window. The shrunk window is unmapped, and a window
// manager then gives the focus away; so the server's keyboard grab goes to another shown
// window of the program, and Qt hands the keys it gets to this window, the grabber.
void MouseModes::EnterMouseMode() {
  owner_.setMinimumSize(0, 0);
  owner_.setFixedSize(0, 0);
  owner_.grabMouse();
  owner_.grabKeyboard();
  keyWindow_ = nullptr;
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (w != owner_.windowHandle() && w->isExposed() && w->setKeyboardGrabEnabled(true)) {
      keyWindow_ = w;
      break;
    }
  UpdateCursorVisibility();
}

void MouseModes::LeaveMouseMode() {
  owner_.releaseMouse();
  owner_.releaseKeyboard();
  if (keyWindow_) keyWindow_->setKeyboardGrabEnabled(false);
  keyWindow_ = nullptr;
  addByMouse_ = false;
  moveByMouse_ = false;
  SetDragging(false);
  stepping_ = false;
  owner_.setFixedSize(savedWidth_, savedHeight_);
  owner_.UpdateControls();
}

void MouseModes::SetDragging(bool v) {
  dragging_ = v;
  UpdateCursorVisibility();
}

void MouseModes::UpdateCursorVisibility() {
  TCursorForm* cursor = owner_.Display().CursorForm();
  if (!cursor) return;
  const Ui::TMainForm& u = owner_.Controls();
  TRegionPoint p;
  const bool visible = stepping_ || (u.CheckBox_ShowCursor->isChecked() &&
                                     !(dragging_ && u.CheckBox_HideByMoving->isChecked()) &&
                                     !(addByMouse_ && u.CheckBox_HideByAdding->isChecked()) &&
                                     owner_.Session().GetSelectedPoint(p));
  if (cursor->isVisible() != visible) cursor->setVisible(visible);
}

TRegionPoint MouseModes::PanelPoint(QPoint global) const {
  const TBitmapForm* bitmap = owner_.Display().BitmapForm();
  if (!bitmap) return {};
  const QPoint p = bitmap->Panel_Image()->mapFromGlobal(global);
  return TRegionPoint::FromInts(p.x(), p.y());
}

bool MouseModes::AppMessage(QWindow* receiver, const QMouseEvent& e) {
  // A modal dialog or a popup of the program gets every message as usual.
  if (!owner_.isEnabled() || QApplication::activeModalWidget() || QApplication::activePopupWidget())
    return false;
  const QPoint global = e.globalPosition().toPoint();
  if (addByMouse_) return MouseAddMode(e);
  if (moveByMouse_) return MouseMoveMode(e, owner_.mapFromGlobal(global));
  return NormalMode(receiver, e);
}

// Qt follows the second press of a double click with a double-click event of its own; the
// press has been handled, so that event is consumed without an action.
bool MouseModes::MouseAddMode(const QMouseEvent& e) {
  if (e.type() == QEvent::MouseButtonPress) {
    if (e.button() == Qt::LeftButton)
      owner_.InsertPointAfterSelection(PanelPoint(e.globalPosition().toPoint()));
    else if (e.button() == Qt::RightButton)
      LeaveMouseMode();
  }
  return true;
}

// The point goes by the pointer's motion divided by the sensitivity, from where it stood when
// the drag began; it never jumps to the pointer.
bool MouseModes::MouseMoveMode(const QMouseEvent& e, QPoint pos) {
  const EditSession& session = owner_.Session();
  Ui::TMainForm& u = owner_.Controls();
  TRegionPoint p;
  switch (e.type()) {
    case QEvent::MouseButtonPress:
      if (e.button() == Qt::LeftButton) {
        if (!session.GetSelectedPoint(p)) break;
        dragPoint_ = QPoint(p.x, p.y);
        dragOrigin_ = pos;
        SetDragging(true);
      } else if (e.button() == Qt::RightButton) {
        if (!(e.buttons() & Qt::LeftButton)) {
          LeaveMouseMode();
          break;
        }
        stepping_ = true;
        const int32_t next = session.SelectedPointIndex() + 1;
        owner_.SelectPoint(next >= session.PointCount() ? 0 : next);
        if (session.GetSelectedPoint(p)) dragPoint_ = QPoint(p.x, p.y);
        dragOrigin_ = pos;
        UpdateCursorVisibility();
      }
      break;
    case QEvent::MouseMove:
      if (dragging_ && (e.buttons() & (Qt::LeftButton | Qt::RightButton)) == Qt::LeftButton) {
        const int s = std::clamp(u.SpinEdit_MouseSensitivity->value(), 1, 32);
        // Both edits first, then the point once: a move draws the shape once, never with the
        // new X and the old Y.
        const int x = u.SpinEdit_X->value(), y = u.SpinEdit_Y->value();
        {
          const QSignalBlocker blockX(u.SpinEdit_X), blockY(u.SpinEdit_Y);
          u.SpinEdit_X->setValue((pos.x() - dragOrigin_.x()) / s + dragPoint_.x());
          u.SpinEdit_Y->setValue((pos.y() - dragOrigin_.y()) / s + dragPoint_.y());
        }
        if (u.SpinEdit_X->value() != x || u.SpinEdit_Y->value() != y) owner_.SpinEdit_XYChange();
      }
      break;
    case QEvent::MouseButtonRelease:
      if (e.button() == Qt::LeftButton) {
        SetDragging(false);
      } else if (e.button() == Qt::RightButton && stepping_) {
        stepping_ = false;
        UpdateCursorVisibility();
      }
      break;
    default:
      break;
  }
  return true;
}

bool MouseModes::NormalMode(QWindow* receiver, const QMouseEvent& e) {
  const bool press =
      e.type() == QEvent::MouseButtonPress || e.type() == QEvent::MouseButtonDblClick;
  if (press && (e.button() == Qt::LeftButton || e.button() == Qt::RightButton)) {
    if (receiver == owner_.windowHandle()) return false;
    const QPoint global = e.globalPosition().toPoint();
    if (owner_.rect().contains(owner_.mapFromGlobal(global))) return false;
    if (e.type() == QEvent::MouseButtonDblClick) return true;
    const Ui::TMainForm& u = owner_.Controls();
    if (e.button() == Qt::LeftButton) {
      if (u.Button_AddMouse->isEnabled()) owner_.InsertPointAfterSelection(PanelPoint(global));
      owner_.activateWindow();
    } else if (u.Button_MoveMouse->isEnabled()) {
      Button_MoveMouseClick();
    }
    return true;
  }
  if (e.type() == QEvent::MouseButtonRelease && e.button() == Qt::RightButton)
    owner_.activateWindow();
  return false;
}

bool MouseModes::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type type = e->type();
  const bool mouse = type == QEvent::MouseMove || type == QEvent::MouseButtonPress ||
                     type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
  // At the window level each physical mouse event passes exactly once.
  if (mouse && watched->isWindowType()) {
    bool handled = false;
    nb::Guarded(&owner_, [&] {
      handled = AppMessage(static_cast<QWindow*>(watched), *static_cast<QMouseEvent*>(e));
    });
    if (handled) return true;
  }
  return QObject::eventFilter(watched, e);
}

}  // namespace mw
