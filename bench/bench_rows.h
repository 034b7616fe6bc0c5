// One line per measured row: the figure, the target it is meant to meet and whether it did.
// `make bench` (bench/run.sh) collects the rows marked MISSED, lists them at its end and fails.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// A row read from one counter of one benchmark run (its name with its arguments, as
// "BM_Export9999/1") once the suite has run.
struct CounterRow {
  CounterRow(std::string benchmark, std::string counter, std::string name, double target,
             Bound limit = Bound::AtMost, std::string unit = "")
      : Benchmark(std::move(benchmark)),
        Counter(std::move(counter)),
        Name(std::move(name)),
        Target(target),
        Limit(limit),
        Unit(std::move(unit)) {}
  std::string Benchmark;
  std::string Counter;
  std::string Name;
  double Target;
  Bound Limit;
  std::string Unit;
};

// Shows the runs through the reporter the format asks for and keeps the counters of every run
// and whether one failed.
class RowCollector : public benchmark::BenchmarkReporter {
 public:
  explicit RowCollector(std::unique_ptr<benchmark::BenchmarkReporter> shown)
      : shown_(std::move(shown)) {}
  bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    shown_->ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.error_occurred) {
        Failed = true;
        continue;
      }
      // With repetitions the median stands for the row.
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median")
        Counters[r.run_name.args.empty() ? r.run_name.function_name
                                         : r.run_name.function_name + "/" + r.run_name.args] =
            r.counters;
    }
  }
  void Finalize() override { shown_->Finalize(); }

  std::map<std::string, benchmark::UserCounters> Counters;
  bool Failed = false;

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> shown_;
};

// Prints the rows whose benchmarks ran; returns 1 when a benchmark failed or, in a run without
// a filter, a row has no value to print, else 0. A missed target is the row's verdict, not a
// failure of the program.
inline int ReportCounterRows(const RowCollector& runs, const std::vector<CounterRow>& rows,
                             bool filtered) {
  int status = runs.Failed ? 1 : 0;
  for (const CounterRow& row : rows) {
    const auto run = runs.Counters.find(row.Benchmark);
    if (run == runs.Counters.end()) {
      if (!filtered) {
        std::fprintf(stderr, "row %s: %s has no result\n", row.Name.c_str(), row.Benchmark.c_str());
        status = 1;
      }
      continue;
    }
    const auto counter = run->second.find(row.Counter);
    if (counter == run->second.end()) {
      std::fprintf(stderr, "row %s: %s has no counter %s\n", row.Name.c_str(),
                   row.Benchmark.c_str(), row.Counter.c_str());
      status = 1;
      continue;
    }
    ReportRow(row.Name, counter->second.value, row.Target, row.Limit, row.Unit);
  }
  return status;
}

// What the command line asks for, read before Google Benchmark takes its flags out of it.
struct RowOptions {
  RowOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg.rfind("--benchmark_filter", 0) == 0) Filtered = true;
      if (arg.rfind("--benchmark_format=", 0) == 0) Format = arg.substr(19);
    }
  }
  // The table as JSON when asked for, else on the console, in colour only on a terminal so
  // that a log stays plain text.
  std::unique_ptr<benchmark::BenchmarkReporter> Reporter() const {
    if (Format == "json") return std::make_unique<benchmark::JSONReporter>();
    return std::make_unique<benchmark::ConsoleReporter>(
        ::isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                : benchmark::ConsoleReporter::OO_Tabular);
  }
  // Rows follow the console's table only: they would spoil a JSON document.
  bool PrintsRows() const { return Format != "json"; }

  bool Filtered = false;
  std::string Format = "console";
};

// Runs the suite and, below the console's table, prints the rows. Returns 1 when a benchmark
// failed or, on the console, a row has no value (ReportCounterRows), else 0.
inline int RunSuiteWithRows(const RowOptions& options, const std::vector<CounterRow>& rows) {
  RowCollector collector(options.Reporter());
  benchmark::RunSpecifiedBenchmarks(&collector);
  if (!options.PrintsRows()) return collector.Failed ? 1 : 0;
  return ReportCounterRows(collector, rows, options.Filtered);
}

// A benchmark program's main: the suite, then its rows.
inline int RunWithRows(int argc, char** argv, const std::vector<CounterRow>& rows) {
  const RowOptions options(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const int status = RunSuiteWithRows(options, rows);
  benchmark::Shutdown();
  return status;
}

}  // namespace nb::bench
