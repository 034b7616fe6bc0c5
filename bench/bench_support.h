// The median of a benchmark's timed rounds, for ratios measured against a floor in the same
// run, and the puzzles of the corpus `make bench` hands its suites.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace nb::bench {

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The lines of the file NUMBRA_BENCH_CORPUS names (one puzzle each); none without it. The
// caller checks each line.
inline std::vector<std::string> CorpusLines() {
  std::vector<std::string> out;
  const char* file = std::getenv("NUMBRA_BENCH_CORPUS");
  if (!file) return out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

}  // namespace nb::bench
