// A flag set for the lifetime of a guard and put back on every way out, exceptions included.
#pragma once

#include <utility>

namespace nb {

class ScopedFlag {
 public:
  ScopedFlag(bool& flag, bool value) : flag_(flag), old_(std::exchange(flag, value)) {}
  ~ScopedFlag() { flag_ = old_; }
  ScopedFlag(const ScopedFlag&) = delete;
  ScopedFlag& operator=(const ScopedFlag&) = delete;

 private:
  bool& flag_;
  bool old_;
};

}  // namespace nb
