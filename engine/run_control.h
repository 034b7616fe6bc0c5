// Run control: the stop flag, the paced pause, the message pumps and the one-shot time-out that
// every engine run shares, and whether work on the main board is in progress.
#pragma once

#include <cstdint>

#include "base/scoped_value.h"
#include "engine/game_state.h"
#include "engine/interfaces.h"

namespace nb {

class RunControl {
 public:
  RunControl(GameState& state, EnginePlatform& platform) : g_(state), platform_(platform) {}
  ~RunControl() { StopTimeout(); }
  RunControl(const RunControl&) = delete;
  RunControl& operator=(const RunControl&) = delete;

  EnginePlatform& Platform() { return platform_; }

  bool IsStopped() const { return stopped_; }
  void RequestStop();
  void ClearStop() { stopped_ = false; }

  // Dispatches one waiting message, or sleeps ms when there was none.
  void ProcessMessageOrSleep(uint32_t ms);
  // Waits ms while dispatching messages; a nested call returns at once.
  void Delay(uint32_t ms);
  void AbortDelay() { delayActive_ = false; }
  // Dispatches at most n waiting messages without waiting.
  void PumpMessages(int32_t n);
  bool DelayActive() const { return delayActive_; }

  // Clears TimedOut and sets it again once ms have passed and messages are dispatched.
  void StartTimeout(uint32_t ms);
  void StopTimeout();
  bool TimeoutPending() const { return timeoutTimerId_ != 0; }

  // Work on the main board in progress: its counters are live, and a silent run nested in it
  // (started by a handler) must leave SolverSteps alone.
  bool MainBoardBusy() const { return mainDepth_ != 0; }
  class MainBoardScope {
   public:
    explicit MainBoardScope(RunControl& run) : depth_(run.mainDepth_, run.mainDepth_ + 1) {}

   private:
    ScopedValue<int> depth_;
  };

 private:
  static void TimeoutProc(void* self);

  GameState& g_;
  EnginePlatform& platform_;
  bool stopped_ = false;
  bool delayActive_ = false;
  uint32_t timeoutTimerId_ = 0;
  int mainDepth_ = 0;
};

}  // namespace nb
