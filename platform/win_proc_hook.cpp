#include "platform/win_proc_hook.h"

namespace nb {

namespace {

bool OwnHandling(QWidget* widget, QEvent* event) {
  // Straight to the widget's event handling, past the event filters, so the hook does not see
  // the event a second time.
  return static_cast<QObject*>(widget)->event(event);
}

}  // namespace

TWinProcHook::TWinProcHook(QObject* owner) : QObject(owner) {}

TWinProcHook::~TWinProcHook() {
  SetWinControl(nullptr);
}

void TWinProcHook::Hook(QWidget* handle) {
  if (window_) window_->removeEventFilter(this);
  QObject::disconnect(destroyedConnection_);
  window_ = nullptr;
  winControl_ = nullptr;
  if (handle) {
    window_ = handle;
    handle->installEventFilter(this);
    // The widget going away detaches the hook; by then the filter is gone with it.
    destroyedConnection_ =
        connect(handle, &QObject::destroyed, this, [this] { SetWinControl(nullptr); });
  }
}

void TWinProcHook::SetWinControl(QWidget* value) {
  Hook(nullptr);
  if (!value) return;
  Hook(value);
  winControl_ = value;
}

bool TWinProcHook::eventFilter(QObject* watched, QEvent* event) {
  if (!window_ || watched != window_.data()) return QObject::eventFilter(watched, event);
  QPointer<TWinProcHook> self(this);
  QPointer<QWidget> widget(window_);
  TMessage msg{event, event->type(), 0};
  bool handled = false;
  if (onHandledWindow_) {
    const TOldWinProc oldWinProc = [widget](QEvent* e) {
      return widget ? OwnHandling(widget, e) : false;
    };
    TOnHandledWindow handler = onHandledWindow_;  // the handler may replace itself
    handler(oldWinProc, widget, msg, handled);
  }
  // Without the hook any more, a widget still there gets the event the normal way.
  if (!self) return handled || !widget;
  if (!handled && widget) {
    msg.Result = OwnHandling(widget, event) ? 1 : 0;
    if (self && widget && onPostHandler_) {
      TOnPostHandler post = onPostHandler_;
      post(widget, msg);
    }
  }
  // The event was handled here, by the handler or by the widget itself.
  return true;
}

}  // namespace nb
