// The median of a benchmark's timed rounds, for ratios measured against a floor in the same
// run.
#pragma once

#include <algorithm>
#include <vector>

namespace nb::bench {

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace nb::bench
