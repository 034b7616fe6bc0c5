// The median of a benchmark's timed rounds, for ratios measured against a floor in the same
// run, and the puzzles of the corpus `make bench` hands its suites.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace nb::bench {

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The median of the ratios of rounds measured in turn, a[i] / b[i]: each pair shared the
// machine's load of its moment, which a ratio of two medians mixes up.
inline double MedianRatio(const std::vector<double>& a, const std::vector<double>& b) {
  std::vector<double> r;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(a[i] / b[i]);
  return r.empty() ? 0 : Median(r);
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

// The calling thread's processor time in milliseconds, page faults included: on a shared
// machine a single-threaded step measured this way does not take the other programs' turns.
inline double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The process's processor time in milliseconds, all its threads together: for work that Qt
// hands to its thread pool.
inline double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

using CpuClock = double (*)();

// Runs fn and adds its wall and processor time in milliseconds.
template <class Fn>
void Timed(Fn&& fn, std::vector<double>& wall, std::vector<double>& cpu,
           CpuClock cpuMs = ThreadCpuMs) {
  using Clock = std::chrono::steady_clock;
  const double c0 = cpuMs();
  const auto t0 = Clock::now();
  fn();
  const auto t1 = Clock::now();
  cpu.push_back(cpuMs() - c0);
  wall.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
}

// Times fn and its floor one after the other, taking turns at going first, so that neither
// always finds the caches the other left.
template <class Fn, class Floor>
void TimedInTurn(Fn&& fn, std::vector<double>& wall, std::vector<double>& cpu, Floor&& floor,
                 std::vector<double>& floorWall, std::vector<double>& floorCpu,
                 CpuClock cpuMs = ThreadCpuMs) {
  if (wall.size() % 2 == 0) {
    Timed(fn, wall, cpu, cpuMs);
    Timed(floor, floorWall, floorCpu, cpuMs);
  } else {
    Timed(floor, floorWall, floorCpu, cpuMs);
    Timed(fn, wall, cpu, cpuMs);
  }
}

}  // namespace nb::bench
