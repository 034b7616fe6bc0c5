// numbra-tool: the puzzle engine on the command line, without a window. Puzzles are 81-digit
// lines on standard input; every input line gives one output line.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/board.h"
#include "engine/conv_tab.h"
#include "engine/engine.h"
#include "engine/headless_platform.h"
#include "engine/puzzle_index.h"
#include "engine/puzzle_string.h"
#include "engine/reducer_search.h"

namespace {

using namespace nb;

constexpr const char* kUsage =
    "usage: numbra-tool solve\n"
    "       numbra-tool generate N [--seed S]\n"
    "       numbra-tool reduce N [--target 0|1|2] [--seed S]\n"
    "       numbra-tool corpus N [--seed S]\n"
    "       numbra-tool transform D S\n"
    "       numbra-tool find FILE\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

template <typename T>
std::optional<T> ParseNumber(std::string_view s) {
  T v{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Lines of a text; a final line without a line break counts, a CR before the break is dropped.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = end + 1;
  }
  return lines;
}

std::string ReadAll(std::istream& in) {
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Standard input in large blocks: a stream read goes through the C library character by
// character, which costs more than solving a puzzle.
std::string ReadStdin() {
  std::string text;
  constexpr size_t kBlock = size_t{1} << 20;
  size_t used = 0;
  for (;;) {
    text.resize(used + kBlock);
    const size_t n = std::fread(text.data() + used, 1, kBlock, stdin);
    used += n;
    if (n < kBlock) break;
  }
  text.resize(used);
  return text;
}

// Calls f(line) for every line of a text, with the rules of SplitLines.
template <typename F>
void ForEachLine(std::string_view text, F&& f) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    f(line);
    pos = end + 1;
  }
}

std::string BoardText(const TBoardRecord& b) {
  std::string s(kCellCount, '0');
  for (int i = 0; i < kCellCount; ++i) s[static_cast<size_t>(i)] = DigitChar(b.Cells[i]);
  return s;
}

// Output is collected and written in large pieces: the tool is run over big corpora.
class Output {
 public:
  Output() { buf_.reserve(kFlushAt + 256); }
  ~Output() { Flush(); }
  void Line(std::string_view s) {
    buf_.append(s);
    EndLine();
  }
  // A line built piece by piece: Append, then EndLine.
  void Append(std::string_view s) { buf_.append(s); }
  void Append(char c) { buf_.push_back(c); }
  void AppendNumber(int64_t v) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
    buf_.append(digits, end);
  }
  void EndLine() {
    buf_.push_back('\n');
    if (buf_.size() > kFlushAt) Flush();
  }
  void Flush() {
    std::fwrite(buf_.data(), 1, buf_.size(), stdout);
    std::fflush(stdout);
    buf_.clear();
  }

 private:
  static constexpr size_t kFlushAt = size_t{1} << 16;
  std::string buf_;
};

struct Options {
  std::vector<std::string_view> positional;
  std::optional<uint64_t> seed;
  std::optional<int> target;
  bool ok = true;
};

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 2; i < argc; ++i) {
    std::string_view a = argv[i];
    if ((a == "--seed" || a == "--target") && i + 1 < argc) {
      std::string_view v = argv[++i];
      if (a == "--seed") {
        o.seed = ParseNumber<uint64_t>(v);
        if (!o.seed) o.ok = false;
      } else {
        o.target = ParseNumber<int>(v);
        if (!o.target || *o.target < 0 || *o.target > 2) o.ok = false;
      }
    } else if (a.starts_with("--")) {
      o.ok = false;
    } else {
      o.positional.push_back(a);
    }
  }
  return o;
}

// With a seed the reducer's search is reproducible: its clock advances one millisecond per
// kDispatchesPerMs message dispatches (the techniques dispatch once per pass) instead of running
// on the wall clock, so the time-out ends the search after the same number of attempts on every
// machine and in every build, a few hundred within the reducer's 2000 ms. The grid generator,
// which dispatches nothing, then never times out; it completes within a few passes.
class CountedClockPlatform : public HeadlessPlatform {
 public:
  explicit CountedClockPlatform(uint64_t seed) : HeadlessPlatform(seed) {}
  bool DispatchOneMessage() override {
    ++dispatches_;
    return HeadlessPlatform::DispatchOneMessage();
  }
  uint32_t TickCount() override { return static_cast<uint32_t>(dispatches_ / kDispatchesPerMs); }
  void Sleep(uint32_t ms) override { dispatches_ += uint64_t{ms} * kDispatchesPerMs; }

 private:
  static constexpr uint64_t kDispatchesPerMs = 128;
  uint64_t dispatches_ = 0;
};

class LastBest : public ReducerProgress {
 public:
  void ShowBest(int32_t givens, int32_t steps) override {
    givens_ = givens;
    steps_ = steps;
  }
  int32_t givens_ = 81;
  int32_t steps_ = 0;
};

bool Generate(Engine& engine, TBoardRecord& grid) {
  for (int tries = 0; tries < 10; ++tries)
    if (engine.GenerateSolutionGrid(grid)) return true;
  return false;
}

int Solve() {
  GameState g;
  HeadlessPlatform platform;
  Engine engine(g, platform, nullptr);
  Output out;
  const std::string input = ReadStdin();
  ForEachLine(input, [&](std::string_view p) {
    if (!IsValidSudokuString(p)) {
      out.Line("error");
      return;
    }
    TBoardRecord b;
    SudokuToRecord(b, p);
    const bool solved = engine.SolveBoard(b);
    char text[kCellCount + 1];
    for (int i = 0; i < kCellCount; ++i) text[i] = DigitChar(b.Cells[i]);
    text[kCellCount] = ' ';
    out.Append(std::string_view(text, sizeof text));
    if (solved) {
      out.AppendNumber(g.SolverSteps);
    } else {
      out.Append('?');
    }
    out.EndLine();
  });
  return 0;
}

int GenerateGrids(int64_t n, std::optional<uint64_t> seed) {
  GameState g;
  HeadlessPlatform platform(seed);
  Engine engine(g, platform, nullptr);
  Output out;
  for (int64_t i = 0; i < n; ++i) {
    TBoardRecord grid;
    out.Line(Generate(engine, grid) ? BoardText(grid) : "error");
  }
  return 0;
}

std::string PuzzleText(const TBoardRecord& grid, const std::array<uint8_t, kCellCount>& order,
                       int count) {
  std::string s(kCellCount, '0');
  for (int j = 0; j < count; ++j) s[order[j]] = DigitChar(grid.Cells[order[j]]);
  return s;
}

int Reduce(int64_t n, int target, std::optional<uint64_t> seed) {
  GameState g;
  g.OptimizeTarget = static_cast<uint8_t>(target);
  HeadlessPlatform wallClock;
  std::optional<CountedClockPlatform> countedClock;
  if (seed) countedClock.emplace(*seed);
  EnginePlatform& platform = countedClock ? static_cast<EnginePlatform&>(*countedClock) : wallClock;
  Engine engine(g, platform, nullptr);
  Output out;
  for (int64_t i = 0; i < n; ++i) {
    TBoardRecord grid;
    if (!Generate(engine, grid)) {
      out.Line("error");
      continue;
    }
    std::array<uint8_t, kCellCount> order;
    int32_t count = 81;
    LastBest label;
    engine.FindBestGivens(false, grid, order, count, &label);
    out.Line(PuzzleText(grid, order, count) + ' ' + std::to_string(count) + ' ' +
             std::to_string(label.steps_));
  }
  return 0;
}

// Puzzles for benchmarks: one reducer-style attempt per grid, so each is solvable by logic and
// has no given that logic could do without.
int Corpus(int64_t n, std::optional<uint64_t> seed) {
  GameState g;
  HeadlessPlatform platform(seed);
  Engine engine(g, platform, nullptr);
  Output out;
  for (int64_t i = 0; i < n; ++i) {
    TBoardRecord grid;
    if (!Generate(engine, grid)) {
      out.Line("error");
      continue;
    }
    std::array<uint8_t, kCellCount> order;
    for (int j = 0; j < kCellCount; ++j) order[j] = static_cast<uint8_t>(j);
    for (int j = kCellCount - 1; j > 0; --j)
      std::swap(order[j], order[platform.Random(static_cast<uint32_t>(j + 1))]);
    const int givens = ReduceAlongOrder(engine, grid, order);
    out.Line(PuzzleText(grid, order, givens));
  }
  return 0;
}

int Transform(std::string_view dirText, std::string_view shiftText) {
  auto dir = ParseNumber<int>(dirText);
  auto shift = ParseNumber<int32_t>(shiftText);
  if (!dir || *dir < 0 || *dir >= kDirectionCount || !shift) return Usage();
  Output out;
  for (const std::string& p : SplitLines(ReadStdin())) {
    if (!IsValidSudokuString(p)) {
      out.Line("error");
      continue;
    }
    out.Line(TransformSudoku(p, *shift, static_cast<uint8_t>(*dir)));
  }
  return 0;
}

int Find(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "numbra-tool: cannot read %s\n", file.c_str());
    return 1;
  }
  const PuzzleIndex list(SplitLines(ReadAll(in)));
  Output out;
  for (const std::string& p : SplitLines(ReadStdin())) {
    if (!IsValidSudokuString(p)) {
      out.Line("error");
      continue;
    }
    int32_t index = -1, givens = 0;
    list.NotInList(p, false, index, givens);
    out.Line(std::to_string(index));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view cmd = argv[1];
  const Options o = ParseOptions(argc, argv);
  if (!o.ok) return Usage();
  auto count = [&]() -> std::optional<int64_t> {
    if (o.positional.size() != 1) return std::nullopt;
    auto n = ParseNumber<int64_t>(o.positional[0]);
    if (!n || *n < 0) return std::nullopt;
    return n;
  };
  if (cmd == "solve" && o.positional.empty() && !o.seed && !o.target) return Solve();
  if (cmd == "generate" && !o.target) {
    if (auto n = count()) return GenerateGrids(*n, o.seed);
  }
  if (cmd == "reduce") {
    if (auto n = count()) return Reduce(*n, o.target.value_or(0), o.seed);
  }
  if (cmd == "corpus" && !o.target) {
    if (auto n = count()) return Corpus(*n, o.seed);
  }
  if (cmd == "transform" && o.positional.size() == 2 && !o.seed && !o.target)
    return Transform(o.positional[0], o.positional[1]);
  if (cmd == "find" && o.positional.size() == 1 && !o.seed && !o.target)
    return Find(std::string(o.positional[0]));
  return Usage();
}
