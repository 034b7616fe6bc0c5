// The state word of the running game with what it enables, automatic mode with the work that
// waits for its end, the smiley state and the input mode with its icon.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/engine.h"
#include "engine/game_state.h"
#include "foundation/option_settings.h"
#include "foundation/play/after_auto_run_queue.h"
#include "foundation/play/play_clock.h"
#include "foundation/play/play_interfaces.h"
#include "foundation/play/state_word.h"

namespace nb {

// The modifier keys as the window's key handling sees them. The input owns them; the input-mode
// icon shows what a digit does while they are held.
struct ModifierKeys {
  bool CtrlDown = false;
  bool ShiftDown = false;
};

class PlayStateWord {
 public:
  // The menu buttons are drawn on Canvas; Window enables the commands.
  PlayStateWord(GameState& g, Engine& engine, const OptionSettings& options, PlayCanvas& canvas,
                PlayWindow& window, PlayStatus& status, PlayClock& clock);

  uint16_t StateWord() const { return stateWord_; }
  bool TestStateBit(int bit) const { return TestBit(stateWord_, bit); }
  void SetStateBit(int bit, bool on);
  void ApplyState(uint16_t w);
  void UpdateEditActions();
  void SetMenuButtonEnabled(int button, bool on);
  uint16_t EnabledButtons() const { return enabledButtons_; }

  bool AutoMode() const { return autoMode_; }
  void SetAutoMode(bool on);
  // Work that may not change the board under a running solver: done now, or queued until the
  // automatic run ends. A new run discards what an old one left.
  void RunAfterAutoRun(std::function<void()> work);
  const AfterAutoRunQueue& AfterAutoRun() const { return afterAutoRun_; }

  uint8_t SmileyState() const { return smileyState_; }
  void SetSmileyState(uint8_t s);
  // SmileyState := kNoWarnings, then the warning level is applied again.
  void ResetSmileyState();
  // Smiley state kWatching while a warning level is active, else kNoWarnings.
  void ApplyWarningLevel();

  uint8_t InputMode() const { return inputMode_; }
  void SetInputMode(int32_t mode);
  // The held modifier keys the icon follows; none while no input is attached.
  void ShowModifiersOf(const ModifierKeys* keys) { keys_ = keys; }

 private:
  GameState& g_;
  Engine& engine_;
  const OptionSettings& options_;
  PlayCanvas& canvas_;
  PlayWindow& window_;
  PlayStatus& status_;
  PlayClock& clock_;
  const ModifierKeys* keys_ = nullptr;

  uint16_t stateWord_ = 0;
  uint16_t enabledButtons_ = kAllMenuButtons;
  bool autoMode_ = false;
  AfterAutoRunQueue afterAutoRun_;
  uint8_t smileyState_ = smiley::kNoWarnings;
  uint8_t inputMode_ = 0;
};

}  // namespace nb
