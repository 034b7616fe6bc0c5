// The engine's platform on Qt: one pass of Qt's event processing stands for one dispatched
// message, and the windowless timers are QTimers, so their call-backs run only while events
// are processed.
#pragma once

#include <QObject>

#include <chrono>
#include <cstdint>
#include <map>

#include "engine/interfaces.h"
#include "engine/random.h"

class QTimer;

namespace nb {

class QtEnginePlatform : public QObject, public EnginePlatform {
  Q_OBJECT

 public:
  explicit QtEnginePlatform(QObject* parent = nullptr);
  ~QtEnginePlatform() override;

  // Processes the events that are waiting, without waiting for more; True when there were any.
  bool DispatchOneMessage() override;
  // Held input stays in the window system's queue, in its order, for the next processing
  // without the hold.
  void HoldBackInput(bool on) override;
  // Milliseconds of a steady clock, wrapped to 32 bits.
  uint32_t TickCount() override;
  void Sleep(uint32_t ms) override;
  uint32_t StartTimer(uint32_t periodMs, TimerCallback callback, void* context) override;
  void StopTimer(uint32_t id) override;
  void Randomize() override;
  uint32_t Random(uint32_t n) override { return rng_.Below(n); }

 private:
  std::chrono::steady_clock::time_point origin_;
  std::map<uint32_t, QTimer*> timers_;
  uint32_t nextId_ = 1;
  bool holdBackInput_ = false;
  FastRandom rng_;
};

}  // namespace nb
