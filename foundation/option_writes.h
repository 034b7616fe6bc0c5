// The one way an option changes after start-up: each write sets the option, applies it to the
// running game and only then stores it, so a store that cannot save changes nothing of the game
// and its failure goes to the reporter instead of leaving the write.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>

#include "foundation/option_settings.h"

namespace nb {

class NbRegistry;

// What the options change in the running game. Each runs after the option's field is set and
// before it is stored; an unset one has nothing to change.
struct OptionTargets {
  // The engine's pause per automatic change, for the slider position.
  std::function<void(int32_t position, uint32_t delayMs)> StepDelay;
  // The state word's smiley follows OptionSettings::WarningLevel.
  std::function<void()> WarningLevel;
  // Shows or hides the status window; whether it is visible afterwards.
  std::function<bool(bool show)> StateWndShown;
  // Takes the status window's place relative to the main window into the offsets.
  std::function<void()> StateWndDocking;
  // The hints of the options window itself.
  std::function<void(bool show)> Hints;
  // The board's candidates change their places.
  std::function<void()> CandidateLayout;
};

class OptionWrites {
 public:
  using Reporter = std::function<void(const std::exception& error)>;

  OptionWrites(OptionSettings& options, NbRegistry& registry, OptionTargets targets,
               Reporter report);

  // Until set, the writes apply their options and store nothing: the options window sets its
  // controls from the options that way.
  void SetStoring(bool on) { storing_ = on; }
  bool Storing() const { return storing_; }

  void WriteVelocity(int32_t position);
  // While the player drags the speed slider, every position applies at once and only the
  // last is stored, when the drag ends: a drag over the whole range is one write, and the
  // game answers each step without waiting for the disk.
  void BeginVelocityDrag() { dragging_ = true; }
  void EndVelocityDrag();
  void WriteWarningLevel(int32_t level);
  // ShowStateWnd itself keeps its value from the start; what is stored is whether the status
  // window is visible now. Returns that.
  bool WriteShowStateWnd(bool show);
  void WriteDockingStateWnd(bool dock);
  void WriteRememberWndPos(bool remember);
  void WriteGlobalShowHint(bool show);
  void WriteShowInvNumBlock(bool inverted);

 private:
  // The one guarded store: a failure is reported and goes no further.
  void Store(const char* name, int32_t value);

  OptionSettings& options_;
  NbRegistry& registry_;
  OptionTargets targets_;
  Reporter report_;
  bool storing_ = false;
  bool dragging_ = false;
  bool velocityPending_ = false;  // a position of the drag waits to be stored
};

}  // namespace nb
