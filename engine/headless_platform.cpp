#include "engine/headless_platform.h"

#include <thread>

namespace nb {

HeadlessPlatform::HeadlessPlatform(std::optional<uint64_t> seed)
    : origin_(std::chrono::steady_clock::now()), seeded_(seed.has_value()) {
  if (seed) rng_.Seed(*seed);
}

bool HeadlessPlatform::DispatchOneMessage() {
  if (active_ == 0) return false;
  const uint32_t now = TickCount();
  for (Timer& t : timers_) {
    if (t.id == 0 || now - t.start < t.period) continue;
    t.start = now;
    // The call-back may stop this timer or start another one.
    TimerCallback cb = t.callback;
    void* ctx = t.context;
    cb(ctx);
    return true;
  }
  return false;
}

uint32_t HeadlessPlatform::TickCount() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - origin_);
  return static_cast<uint32_t>(ms.count());
}

void HeadlessPlatform::Sleep(uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

uint32_t HeadlessPlatform::StartTimer(uint32_t periodMs, TimerCallback callback, void* context) {
  for (Timer& t : timers_) {
    if (t.id != 0) continue;
    t = Timer{nextId_++, periodMs, TickCount(), callback, context};
    if (nextId_ == 0) nextId_ = 1;
    ++active_;
    return t.id;
  }
  return 0;
}

void HeadlessPlatform::StopTimer(uint32_t id) {
  if (id == 0) return;
  for (Timer& t : timers_) {
    if (t.id == id) {
      t = Timer{};
      --active_;
      return;
    }
  }
}

void HeadlessPlatform::Randomize() {
  if (seeded_) return;
  rng_.Seed(
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

}  // namespace nb
