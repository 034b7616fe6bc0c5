// The game clock, the blinking separators and the step counter on the LCD display.
#include "foundation/play/play_clock.h"

#include <algorithm>
#include <cstdio>

#include "foundation/play/state_word.h"
#include "foundation/texts.h"

namespace nb {

namespace {

constexpr uint32_t kMaxShownMs = 35999900;  // 9:59:59.9
// LCD positions of the time's digits, which are also their places in the time text.
constexpr int kTimeDigitPositions[] = {0, 2, 3, 5, 6, 8};

}  // namespace

PlayClock::PlayClock(GameState& g, EnginePlatform& ticks, PlayCanvas& canvas, PlayWindow& window,
                     PlayStatus& status, Host& host)
    : g_(g), ticks_(ticks), canvas_(canvas), window_(window), status_(status), host_(host) {}

void PlayClock::SetClockRunning(bool on) {
  if (clockRunning_ == on) return;
  clockRunning_ = on;
  ShowLcdSeparators(true);
  status_.StateAnimateStarted(on);
  if (on && host_.TestStateBit(StateBit::NotStarted)) {
    // The game's first start: its time runs from here to the first stop.
    host_.SetStateBit(StateBit::NotStarted, false);
    blinkTimerEnabled_ = true;
    window_.SetBlinkTimerEnabled(true);
    host_.ComputeSolution();
    startTick_ = ticks_.TickCount();  // after the solve, so that it is not counted
  } else if (!on && blinkTimerEnabled_) {
    blinkTimerEnabled_ = false;
    window_.SetBlinkTimerEnabled(false);
    if (!host_.TestStateBit(StateBit::NoValidTime)) SetElapsed(ticks_.TickCount() - startTick_);
    host_.EndOfGame();
  }
  host_.SetStateBit(StateBit::ClockRunning, on);
}

uint32_t PlayClock::GetElapsed() const {
  return host_.TestStateBit(StateBit::NoValidTime) ? kNoValidTime : elapsedMs_;
}

void PlayClock::SetElapsed(uint32_t ms) {
  if (ms == elapsedMs_) return;
  elapsedMs_ = ms;
  const uint32_t shown = (ms > kMaxShownMs && ms != kNoValidTime) ? kMaxShownMs : ms;
  const std::string text = FormatDuration(shown);
  if (text.size() < 9) return;
  for (int pos : kTimeDigitPositions) canvas_.DrawLcdChar(pos, text[static_cast<size_t>(pos)]);
}

void PlayClock::ContinueFrom(uint32_t ms) {
  startTick_ = ticks_.TickCount() - ms;
  SetElapsed(ms);
}

void PlayClock::SetStepCount(int32_t n) {
  if (n == g_.StepCount) return;
  if (n < 0) n = 0;
  g_.StepCount = n;
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", std::min(n, 999));
  for (int i = 0; i < 3; ++i) canvas_.DrawLcdChar(9 + i, digits[i]);
}

void PlayClock::ShowLcdSeparators(bool on) {
  if (on == colonsOn_) return;
  colonsOn_ = on;
  canvas_.DrawLcdChar(1, on ? ':' : ' ');
  canvas_.DrawLcdChar(4, on ? ':' : ' ');
  canvas_.DrawLcdChar(7, on ? ',' : ' ');
}

void PlayClock::BlinkTimerTimer() {
  if (host_.TestStateBit(StateBit::NoValidTime)) {
    ShowLcdSeparators(true);
    SetElapsed(kNoValidTime);
  } else {
    ShowLcdSeparators(!colonsOn_);
    SetElapsed((ticks_.TickCount() - startTick_) / 1000 * 1000);
  }
}

}  // namespace nb
