// What the engine needs of the platform and of the main window. The game supplies the real
// ones; tests and the command-line tool supply fakes.
#pragma once

#include <array>
#include <cstdint>

#include "engine/types.h"
#include "resources/text_ids.h"

namespace nb {

class EnginePlatform {
 public:
  virtual ~EnginePlatform() = default;
  // Takes one waiting message of the UI thread without waiting, translates and dispatches it.
  // True when there was one. Timer call-backs run only from here (or the program's own loop).
  virtual bool DispatchOneMessage() = 0;
  // While on, DispatchOneMessage leaves the player's input (mouse, keys, close requests)
  // waiting in the queue; it is dispatched in its order once it is off again. A platform
  // without input has nothing to hold.
  virtual void HoldBackInput(bool /*on*/) {}
  // Millisecond tick count; wraps around at 2^32.
  virtual uint32_t TickCount() = 0;
  virtual void Sleep(uint32_t ms) = 0;
  // Starts a timer that belongs to no window and calls Callback(Context) each time its period
  // has passed and messages are dispatched. Returns a non-zero identifier.
  using TimerCallback = void (*)(void* context);
  virtual uint32_t StartTimer(uint32_t periodMs, TimerCallback callback, void* context) = 0;
  virtual void StopTimer(uint32_t id) = 0;
  // Seeds the random generator from the clock.
  virtual void Randomize() = 0;
  // Uniform over 0..n-1 (n >= 1).
  virtual uint32_t Random(uint32_t n) = 0;
};

// The input mode the candidate filling switches the player's input to: removing digits, locked.
constexpr int32_t kInputModeRemoveLocked = 4;

// The main window operations the engine calls while it works on the shown board.
class MainWindowCallbacks {
 public:
  virtual ~MainWindowCallbacks() = default;
  virtual bool AutoMode() const = 0;
  virtual int32_t GetSelIndex() = 0;
  virtual void SelectCell(int32_t index) = 0;
  virtual void AfterCellChange(int32_t before, int32_t after) = 0;
  virtual void RepaintField(int32_t index) = 0;
  virtual void StateShowLastActionId(TextId id) = 0;
  virtual void ApplyCells(const std::array<CellMask, kCellCount>& cells, int32_t cursor,
                          bool forceAll) = 0;
  virtual void SetInputMode(int32_t mode) = 0;
  virtual bool CheckSolved(bool display) = 0;
};

// The label in which the reducer shows its best result so far.
class ReducerProgress {
 public:
  virtual ~ReducerProgress() = default;
  // Shows TextId::ReducerProgress formatted with the two numbers.
  virtual void ShowBest(int32_t givens, int32_t steps) = 0;
};

}  // namespace nb
