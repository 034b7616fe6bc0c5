// The Qt application and the main function of the benchmark suites that need Qt (offscreen
// unless QT_QPA_PLATFORM says otherwise).
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cassert>
#include <cstdlib>
#include <vector>

#include "bench/bench_rows.h"
#include "bench/bench_support.h"

namespace nb::bench {

// The application lives on QtBenchmarkMain's stack: a static one would be destroyed after the
// statics of Qt's plugins and fonts it still uses, and crash the program at its end.
inline QApplication*& QtAppSlot() {
  static QApplication* app = nullptr;
  return app;
}

inline QApplication& QtApp() {
  assert(QtAppSlot() && "QtApp() is only for suites started by QtBenchmarkMain");
  return *QtAppSlot();
}

// Runs the suite inside a Qt application, then prints its rows (bench_rows.h).
inline int QtBenchmarkMain(int argc, char** argv, const std::vector<CounterRow>& rows = {}) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const RowOptions options(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  static char name[] = "numbra-bench";
  int app_argc = 1;
  char* app_argv[] = {name, nullptr};
  QApplication app(app_argc, app_argv);
  QtAppSlot() = &app;
  const int status = RunSuiteWithRows(options, rows);
  benchmark::Shutdown();
  QtAppSlot() = nullptr;
  return status;
}

}  // namespace nb::bench
