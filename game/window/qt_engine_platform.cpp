#include "game/window/qt_engine_platform.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include "platform/shortcut_suppressor.h"

namespace nb {

QtEnginePlatform::QtEnginePlatform(QObject* parent)
    : QObject(parent), origin_(std::chrono::steady_clock::now()) {
  Randomize();
}

QtEnginePlatform::~QtEnginePlatform() {
  for (auto& [id, timer] : timers_) delete timer;
}

bool QtEnginePlatform::DispatchOneMessage() {
  // What the engine dispatches itself goes past the action shortcuts, all but Start/Stop.
  ShortcutSuppressor::PumpScope pump;
  QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents;
  if (holdBackInput_) flags |= QEventLoop::ExcludeUserInputEvents;
  QAbstractEventDispatcher* dispatcher =
      QAbstractEventDispatcher::instance(QThread::currentThread());
  if (!dispatcher) {
    QCoreApplication::processEvents(flags);
    return false;
  }
  return dispatcher->processEvents(flags);
}

void QtEnginePlatform::HoldBackInput(bool on) {
  const bool released = holdBackInput_ && !on;
  holdBackInput_ = on;
  if (!released) return;
  // The event loop looks at the input it left waiting only once it is woken up; the next
  // event from the server would be too late, as it may never come.
  if (QAbstractEventDispatcher* dispatcher =
          QAbstractEventDispatcher::instance(QThread::currentThread()))
    dispatcher->wakeUp();
}

uint32_t QtEnginePlatform::TickCount() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - origin_);
  return static_cast<uint32_t>(ms.count());
}

void QtEnginePlatform::Sleep(uint32_t ms) {
  QThread::msleep(ms);
}

uint32_t QtEnginePlatform::StartTimer(uint32_t periodMs, TimerCallback callback, void* context) {
  const uint32_t id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  auto* timer = new QTimer(this);
  timer->setInterval(static_cast<int>(std::min<uint32_t>(periodMs, INT32_MAX)));
  connect(timer, &QTimer::timeout, this, [callback, context] { callback(context); });
  timers_[id] = timer;
  timer->start();
  return id;
}

void QtEnginePlatform::StopTimer(uint32_t id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  // The call-back may stop its own timer while it runs.
  it->second->stop();
  it->second->deleteLater();
  timers_.erase(it);
}

void QtEnginePlatform::Randomize() {
  rng_.Seed(
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

}  // namespace nb
