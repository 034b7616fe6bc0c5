// The engine's platform for tests: a virtual clock that moves only when the test or the code
// under test makes it, scripted messages, and timers that fire during a dispatch once their
// period has passed. It allocates nothing while the engine runs, so the allocation test can run
// the engine on it too.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/interfaces.h"
#include "engine/random.h"

namespace nb::test {

class FakePlatform : public EnginePlatform {
 public:
  uint32_t now = 0;
  uint32_t tickPerDispatch = 0;     // the clock moves on at every dispatch try
  uint32_t tickPerRead = 0;         // the clock moves on at every reading
  uint64_t runawayMs = 10'000'000;  // a pause longer than this is a fault of the code under test
  std::deque<std::function<void()>> messages;
  // Runs at every dispatch try, as a message handler would.
  std::function<void()> onDispatch;
  // Whether the player's input is left waiting by the dispatches now.
  bool inputHeldBack = false;
  int dispatchTries = 0;
  int dispatched = 0;
  uint64_t slept = 0;
  int randomizeCalls = 0;
  std::vector<uint32_t> startedTimers;
  std::vector<uint32_t> stoppedTimers;
  FastRandom rng{12345};

  struct Timer {
    uint32_t id;
    uint32_t period;
    uint32_t start;
    TimerCallback callback;
    void* context;
  };
  std::vector<Timer> timers;

  FakePlatform() {
    // Room enough that starting a timer allocates nothing.
    startedTimers.reserve(1024);
    stoppedTimers.reserve(1024);
    timers.reserve(16);
  }

  void Post(std::function<void()> handler) { messages.push_back(std::move(handler)); }

  bool DispatchOneMessage() override {
    ++dispatchTries;
    if (onDispatch) onDispatch();
    now += tickPerDispatch;
    for (Timer& t : timers) {
      if (now - t.start >= t.period) {
        t.start = now;
        TimerCallback cb = t.callback;
        void* ctx = t.context;
        ++dispatched;
        cb(ctx);
        return true;
      }
    }
    if (messages.empty()) return false;
    auto handler = std::move(messages.front());
    messages.pop_front();
    ++dispatched;
    handler();
    return true;
  }
  void HoldBackInput(bool on) override { inputHeldBack = on; }
  uint32_t TickCount() override {
    now += tickPerRead;
    return now;
  }
  void Sleep(uint32_t ms) override {
    slept += ms;
    if (slept > runawayMs) throw std::runtime_error("runaway pause");
    now += ms;
  }
  uint32_t StartTimer(uint32_t periodMs, TimerCallback callback, void* context) override {
    const uint32_t id = nextId_++;
    timers.push_back({id, periodMs, now, callback, context});
    startedTimers.push_back(id);
    return id;
  }
  void StopTimer(uint32_t id) override {
    stoppedTimers.push_back(id);
    for (size_t i = 0; i < timers.size(); ++i) {
      if (timers[i].id == id) {
        timers.erase(timers.begin() + static_cast<long>(i));
        return;
      }
    }
  }
  void Randomize() override { ++randomizeCalls; }
  uint32_t Random(uint32_t n) override { return rng.Below(n); }

 private:
  uint32_t nextId_ = 100;
};

}  // namespace nb::test
