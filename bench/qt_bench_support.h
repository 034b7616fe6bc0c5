// The Qt application and the main function of the benchmark suites that need Qt (offscreen
// unless QT_QPA_PLATFORM says otherwise).
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>

#include "bench/bench_support.h"

namespace nb::bench {

inline QApplication& QtApp() {
  static int argc = 1;
  static char name[] = "numbra-bench";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

inline int QtBenchmarkMain(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}

}  // namespace nb::bench
