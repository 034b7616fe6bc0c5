// TWinProcHook: sees every event of one widget before the widget itself. A handler before the
// widget's own handling may consume the event and set its result; otherwise the widget handles
// it and a handler after that sees the widget's result.
#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace nb {

// One event as the hook passes it on. Result is 0 unless a handler sets it; after the
// widget's own handling it is 1 when the widget recognised the event, else 0.
struct TMessage {
  QEvent* Event = nullptr;
  QEvent::Type Msg = QEvent::None;
  int64_t Result = 0;
};

// The widget's own handling of an event; True when the widget recognised it.
using TOldWinProc = std::function<bool(QEvent*)>;
using TOnHandledWindow = std::function<void(const TOldWinProc& oldWinProc, QWidget* handle,
                                            TMessage& msg, bool& handled)>;
using TOnPostHandler = std::function<void(QWidget* handle, TMessage& msg)>;

class TWinProcHook : public QObject {
  Q_OBJECT

 public:
  explicit TWinProcHook(QObject* owner = nullptr);
  ~TWinProcHook() override;

  // The hooked widget; none after the widget was destroyed.
  QWidget* WinControl() const { return winControl_; }
  // Detaches from any widget, then hooks Value (none: stays detached). Setting the widget that
  // is already hooked hooks it again.
  void SetWinControl(QWidget* value);

  void SetOnHandledWindow(TOnHandledWindow handler) { onHandledWindow_ = std::move(handler); }
  void SetOnPostHandler(TOnPostHandler handler) { onPostHandler_ = std::move(handler); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Hook(QWidget* handle);

  QPointer<QWidget> window_;
  QWidget* winControl_ = nullptr;
  QMetaObject::Connection destroyedConnection_;
  TOnHandledWindow onHandledWindow_;
  TOnPostHandler onPostHandler_;
};

}  // namespace nb
