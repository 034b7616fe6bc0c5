#include "foundation/play/after_auto_run_queue.h"

#include <exception>
#include <utility>

namespace nb {

void AfterAutoRunQueue::Add(std::function<void()> action) {
  if (action) actions_.push_back(std::move(action));
}

void AfterAutoRunQueue::RunAll() {
  // Taken out before they run: one that ends in another run does not call itself again.
  std::vector<std::function<void()>> now;
  now.swap(actions_);
  std::exception_ptr first;
  for (auto& action : now) {
    try {
      action();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

}  // namespace nb
