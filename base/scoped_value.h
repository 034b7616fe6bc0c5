// A variable set for the lifetime of a guard and put back on every way out, exceptions included:
// a busy flag, a mode switched for one run, a nesting depth.
#pragma once

#include <utility>

namespace nb {

template <class T>
class ScopedValue {
 public:
  ScopedValue(T& variable, T value) : variable_(variable), old_(std::exchange(variable, value)) {}
  ~ScopedValue() { variable_ = std::move(old_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& variable_;
  T old_;
};

}  // namespace nb
