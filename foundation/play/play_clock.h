// The game clock with its blinking separators, and the step counter, on the LCD display.
#pragma once

#include <cstdint>

#include "engine/game_state.h"
#include "engine/interfaces.h"
#include "foundation/play/play_interfaces.h"

namespace nb {

// The time of a game without a valid time; the display shows dashes for it.
constexpr uint32_t kNoValidTime = 0xFFFFFFFFu;

class PlayClock {
 public:
  // What the clock reads and changes of the game around it.
  class Host {
   public:
    virtual ~Host() = default;
    virtual bool TestStateBit(int bit) const = 0;
    virtual void SetStateBit(int bit, bool on) = 0;
    // Solves a hidden copy of the board; the game's first start does it before its time runs.
    virtual void ComputeSolution() = 0;
    // At every stop of a running clock.
    virtual void EndOfGame() = 0;
  };

  // The display is drawn on Canvas; Window runs the display timer.
  PlayClock(GameState& g, EnginePlatform& ticks, PlayCanvas& canvas, PlayWindow& window,
            PlayStatus& status, Host& host);

  bool ClockRunning() const { return clockRunning_; }
  uint32_t StartTick() const { return startTick_; }
  uint32_t ElapsedMs() const { return elapsedMs_; }

  void SetClockRunning(bool on);
  // The elapsed time, or kNoValidTime while the game has none.
  uint32_t GetElapsed() const;
  void SetElapsed(uint32_t ms);
  // The clock goes on from Ms: shown now, counted from the current tick.
  void ContinueFrom(uint32_t ms);
  void SetStepCount(int32_t n);
  void ShowLcdSeparators(bool on);
  // The 500 ms display tick.
  void BlinkTimerTimer();

 private:
  GameState& g_;
  EnginePlatform& ticks_;
  PlayCanvas& canvas_;
  PlayWindow& window_;
  PlayStatus& status_;
  Host& host_;

  bool clockRunning_ = false;
  bool blinkTimerEnabled_ = false;
  bool colonsOn_ = false;
  uint32_t startTick_ = 0;
  uint32_t elapsedMs_ = 0;
};

}  // namespace nb
