/*
 * The time-out keeps at most one timer: starting one stops the previous one, and the callback sets
 * TimedOut and then stops its own timer.
 */
#include "engine/run_control.h"

namespace nb {

void RunControl::RequestStop() {
  stopped_ = true;
  // This also ends a running Delay, whose loop watches delayActive_.
  AbortDelay();
}

void RunControl::ProcessMessageOrSleep(uint32_t ms) {
  if (!platform_.DispatchOneMessage() && ms > 0) platform_.Sleep(ms);
}

void RunControl::Delay(uint32_t ms) {
  if (delayActive_) return;
  const ScopedValue active(delayActive_, true);
  // The difference survives a wrap of the tick count; a deadline compared directly would not.
  const uint32_t start = platform_.TickCount();
  while (delayActive_ && platform_.TickCount() - start < ms) ProcessMessageOrSleep(1);
}

void RunControl::PumpMessages(int32_t n) {
  for (int32_t i = 0; i < n; ++i) platform_.DispatchOneMessage();
}

void RunControl::StartTimeout(uint32_t ms) {
  StopTimeout();
  g_.TimedOut = false;
  timeoutTimerId_ = platform_.StartTimer(ms, &RunControl::TimeoutProc, this);
}

void RunControl::TimeoutProc(void* self) {
  auto* run = static_cast<RunControl*>(self);
  run->g_.TimedOut = true;
  run->StopTimeout();
}

void RunControl::StopTimeout() {
  if (timeoutTimerId_ == 0) return;
  uint32_t id = timeoutTimerId_;
  // The id is cleared before StopTimer, so a call that reenters during it sees no timer and
  // returns.
  timeoutTimerId_ = 0;
  platform_.StopTimer(id);
}

}  // namespace nb
