// The game clock, the blinking separators and the step counter on the LCD display.
#include <algorithm>
#include <cstdio>

#include "game/play/play_controller.h"
#include "game/texts.h"

namespace nb {

namespace {

constexpr uint32_t kMaxShownMs = 35999900;  // 9:59:59.9
// LCD positions of the time's digits, which are also their places in the time text.
constexpr int kTimeDigitPositions[] = {0, 2, 3, 5, 6, 8};

}  // namespace

void PlayController::SetClockRunning(bool on) {
  if (clockRunning_ == on) return;
  clockRunning_ = on;
  ShowLcdSeparators(true);
  status_.StateAnimateStarted(on);
  if (on && TestStateBit(sw::kNotStarted)) {
    // The game's first start: its time runs from here to the first stop.
    SetStateBit(sw::kNotStarted, false);
    blinkTimerEnabled_ = true;
    blinkTimer_.SetBlinkTimerEnabled(true);
    ComputeSolution();
    startTick_ = clock_.TickCount();  // after the solve, so that it is not counted
  } else if (!on && blinkTimerEnabled_) {
    blinkTimerEnabled_ = false;
    blinkTimer_.SetBlinkTimerEnabled(false);
    if (!TestStateBit(sw::kNoValidTime)) SetElapsed(clock_.TickCount() - startTick_);
    EndOfGame();
  }
  SetStateBit(sw::kClockRunning, on);
}

void PlayController::ComputeSolution() {
  // The engine pumps messages while it solves. The player's clicks and keys wait until the
  // copy is done and then act in their order on the game as it stands; handled in the middle,
  // they would land on a half set-up game (a field click before the selection exists) or be
  // refused and lost.
  ++hiddenSolve_;
  clock_.HoldBackInput(true);
  struct Unlock {
    int& n;
    EnginePlatform& platform;
    ~Unlock() { platform.HoldBackInput(--n > 0); }
  } unlock{hiddenSolve_, clock_};
  g_.SolutionBoard = g_.Board;
  engine_.RunLogicSolver(g_.SolutionBoard);
}

uint32_t PlayController::GetElapsed() const {
  return TestStateBit(sw::kNoValidTime) ? kNoValidTime : elapsedMs_;
}

void PlayController::SetElapsed(uint32_t ms) {
  if (ms == elapsedMs_) return;
  elapsedMs_ = ms;
  const uint32_t shown = (ms > kMaxShownMs && ms != kNoValidTime) ? kMaxShownMs : ms;
  const std::string text = FormatDuration(shown);
  if (text.size() < 9) return;
  for (int pos : kTimeDigitPositions) view_.DrawLcdChar(pos, text[static_cast<size_t>(pos)]);
}

void PlayController::SetStepCount(int32_t n) {
  if (n == g_.StepCount) return;
  if (n < 0) n = 0;
  g_.StepCount = n;
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", std::min(n, 999));
  for (int i = 0; i < 3; ++i) view_.DrawLcdChar(9 + i, digits[i]);
}

void PlayController::ShowLcdSeparators(bool on) {
  if (on == colonsOn_) return;
  colonsOn_ = on;
  view_.DrawLcdChar(1, on ? ':' : ' ');
  view_.DrawLcdChar(4, on ? ':' : ' ');
  view_.DrawLcdChar(7, on ? ',' : ' ');
}

void PlayController::BlinkTimerTimer() {
  if (TestStateBit(sw::kNoValidTime)) {
    ShowLcdSeparators(true);
    SetElapsed(kNoValidTime);
  } else {
    ShowLcdSeparators(!colonsOn_);
    SetElapsed((clock_.TickCount() - startTick_) / 1000 * 1000);
  }
}

void PlayController::EndOfGame() {
  if (OnEndOfGame) OnEndOfGame();
}

}  // namespace nb
