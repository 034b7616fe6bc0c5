// An EnginePlatform without a user interface, for the command-line tool and the benchmarks:
// there are no messages, timers fire when a dispatch is asked for after their period, and a
// dispatch with no timer pending costs nothing.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "engine/interfaces.h"
#include "engine/random.h"

namespace nb {

class HeadlessPlatform : public EnginePlatform {
 public:
  // With a seed the random sequence is reproducible and Randomize keeps it.
  explicit HeadlessPlatform(std::optional<uint64_t> seed = std::nullopt);

  bool DispatchOneMessage() override;
  uint32_t TickCount() override;
  void Sleep(uint32_t ms) override;
  uint32_t StartTimer(uint32_t periodMs, TimerCallback callback, void* context) override;
  void StopTimer(uint32_t id) override;
  void Randomize() override;
  uint32_t Random(uint32_t n) override { return rng_.Below(n); }

 private:
  struct Timer {
    uint32_t id = 0;  // 0: slot free
    uint32_t period = 0;
    uint32_t start = 0;
    TimerCallback callback = nullptr;
    void* context = nullptr;
  };
  static constexpr int kMaxTimers = 16;

  std::chrono::steady_clock::time_point origin_;
  std::array<Timer, kMaxTimers> timers_{};
  int active_ = 0;
  uint32_t nextId_ = 1;
  bool seeded_;
  FastRandom rng_;
};

}  // namespace nb
