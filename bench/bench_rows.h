// One line per measured row: the figure, the target it is meant to meet and whether it did.
// `make bench` (bench/run.sh) collects the rows marked MISSED, lists them at its end and fails.
#pragma once

#include <cstdio>
#include <string>

namespace nb::bench {

enum class Bound { AtMost, AtLeast };

// Prints "row <name>: <value><unit> (target <= <target><unit>) ok" or the same line ending in
// "MISSED"; returns whether the target was met.
inline bool ReportRow(const std::string& name, double value, double target,
                      Bound bound = Bound::AtMost, const std::string& unit = "") {
  const bool met = bound == Bound::AtMost ? value <= target : value >= target;
  std::printf("row %s: %.3f%s (target %s %.3f%s) %s\n", name.c_str(), value, unit.c_str(),
              bound == Bound::AtMost ? "<=" : ">=", target, unit.c_str(), met ? "ok" : "MISSED");
  std::fflush(stdout);
  return met;
}

}  // namespace nb::bench
