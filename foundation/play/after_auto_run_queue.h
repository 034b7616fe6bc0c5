// What waits for the end of an automatic run: a puzzle chosen, a file opened, a number changed
// meanwhile. The running solver keeps its board, so each of them waits its turn and then runs
// in the order it came.
#pragma once

#include <functional>
#include <vector>

namespace nb {

class AfterAutoRunQueue {
 public:
  bool Empty() const { return actions_.empty(); }
  void Add(std::function<void()> action);
  // A new run starts with nothing waiting.
  void Discard() { actions_.clear(); }
  // Runs what waits, in order, each once. When one throws, the others still run and the first
  // exception goes on afterwards.
  void RunAll();

 private:
  std::vector<std::function<void()>> actions_;
};

}  // namespace nb
