/*
 * Applies option changes made after start-up. Each write sets the OptionSettings field, runs the
 * matching OptionTargets callback and then stores the value through the single guarded Store.
 * Store does nothing until SetStoring(true), and it hands any std::exception to the reporter.
 * Speed-slider drags defer the store: BeginVelocityDrag, then any number of WriteVelocity calls,
 * then EndVelocityDrag, which stores only the last position.
 */
#include "foundation/option_writes.h"

#include <utility>

#include "foundation/nb_registry.h"

namespace nb {

OptionWrites::OptionWrites(OptionSettings& options, NbRegistry& registry, OptionTargets targets,
                           Reporter report)
    : options_(options),
      registry_(registry),
      targets_(std::move(targets)),
      report_(std::move(report)) {}

void OptionWrites::Store(const char* name, int32_t value) {
  // While storing is off, the option is applied and nothing is written.
  if (!storing_) return;
  try {
    registry_.WriteRegInteger(name, value);
  } catch (const std::exception& e) {
    if (report_) report_(e);
  }
}

void OptionWrites::WriteVelocity(int32_t position) {
  options_.VelocityPos = position;
  if (targets_.StepDelay) targets_.StepDelay(position, StepDelayOfVelocity(position));
  if (dragging_) {
    // Only marks a store as pending if storing was on for one of the drag's positions. Example: a
    // drag from 3 to 10 applies eight positions and then writes 10 once.
    velocityPending_ = velocityPending_ || storing_;
    return;
  }
  Store(reg::kVelocity.Name, position);
}

void OptionWrites::EndVelocityDrag() {
  dragging_ = false;
  // Stores VelocityPos, the last position that was applied, only if a write during the drag was
  // deferred.
  if (!velocityPending_) return;
  velocityPending_ = false;
  Store(reg::kVelocity.Name, options_.VelocityPos);
}

void OptionWrites::WriteWarningLevel(int32_t level) {
  options_.WarningLevel = level;
  if (targets_.WarningLevel) targets_.WarningLevel();
  Store(reg::kWarningLevel.Name, level);
}

bool OptionWrites::WriteShowStateWnd(bool show) {
  // options_.ShowStateWnd is left unchanged. Without a target, false is stored.
  const bool visible = targets_.StateWndShown && targets_.StateWndShown(show);
  Store(reg::kShowStateWnd.Name, visible);
  return visible;
}

void OptionWrites::WriteDockingStateWnd(bool dock) {
  // The docking target runs while DockingStateWnd still holds its old value.
  if (targets_.StateWndDocking) targets_.StateWndDocking();
  options_.DockingStateWnd = dock;
  Store(reg::kDockingStateWnd.Name, dock);
}

void OptionWrites::WriteRememberWndPos(bool remember) {
  // Read at the next start and when the windows are destroyed: nothing runs now.
  options_.RememberWndPos = remember;
  Store(reg::kRememberWndPos.Name, remember);
}

void OptionWrites::WriteGlobalShowHint(bool show) {
  options_.GlobalShowHint = show;
  if (targets_.Hints) targets_.Hints(show);
  Store(reg::kGlobalShowHint.Name, show);
}

void OptionWrites::WriteShowInvNumBlock(bool inverted) {
  options_.ShowInvNumBlock = inverted;
  if (targets_.CandidateLayout) targets_.CandidateLayout();
  Store(reg::kShowInvNumBlock.Name, inverted);
}

}  // namespace nb
