// Test doubles for the engine: the tests' platform with its virtual clock, scripted messages
// and timers that fire on dispatch (tests/support/fake_platform.h), and a main window that logs
// every call the engine makes.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/board.h"
#include "engine/engine.h"
#include "engine/game_state.h"
#include "engine/interfaces.h"
#include "engine/puzzle_string.h"
#include "engine/random.h"
#include "tests/engine/engine_testing.h"
#include "tests/support/fake_platform.h"

namespace nb::test {

// Logs every call with the virtual time; implements the board operations on the game state the
// way the main window does.
class RecordingWindow : public MainWindowCallbacks {
 public:
  // The window keeps references to the game state and the fake platform, whose now gives the
  // virtual time in the log; both must outlive it.
  RecordingWindow(GameState& g, FakePlatform& clock) : g_(g), clock_(clock) {}

  // The value AutoMode returns; every read is logged as "AutoMode", which Calls filters out.
  bool autoMode = false;
  // GetSelIndex reads are logged only when this is set.
  bool logSelIndexReads = false;
  std::vector<std::string> log;
  // Runs after each AfterCellChange, once the step count has gone up, so a test can act in the
  // middle of an engine run.
  std::function<void()> onAfterCellChange;

  bool AutoMode() const override {
    // AutoMode is const in the interface but still logs, hence the cast.
    const_cast<RecordingWindow*>(this)->Log("AutoMode");
    return autoMode;
  }
  int32_t GetSelIndex() override {
    if (logSelIndexReads) Log("GetSelIndex");
    return g_.SelIndex;
  }
  void SelectCell(int32_t index) override {
    // Entries carry the cell mask as three hex digits plus the virtual time; for example, digit 4
    // alone shows as 010.
    Log(Fmt("SelectCell(%d) shows %03X at %u", index, g_.Board.Cells[index], clock_.now));
    g_.SelIndex = index;
  }
  void AfterCellChange(int32_t before, int32_t after) override {
    Log(Fmt("AfterCellChange(%d,%d) at %u", before, after, clock_.now));
    // Each cell change counts one step.
    ++g_.StepCount;
    if (onAfterCellChange) onAfterCellChange();
  }
  void RepaintField(int32_t index) override {
    Log(Fmt("RepaintField(%d) shows %03X at %u", index, g_.Board.Cells[index], clock_.now));
  }
  void StateShowLastActionId(TextId id) override { Log(Fmt("Text(%d)", TextNumber(id))); }
  void ApplyCells(const std::array<CellMask, kCellCount>& cells, int32_t cursor,
                  bool forceAll) override {
    Log(Fmt("ApplyCells(%d,%d)", cursor, forceAll ? 1 : 0));
    // Replaces the whole board and the cursor at once.
    g_.Board.Cells = cells;
    g_.SelIndex = cursor;
  }
  void SetInputMode(int32_t mode) override { Log(Fmt("SetInputMode(%d)", mode)); }
  bool CheckSolved(bool display) override {
    Log(Fmt("CheckSolved(%d)", display ? 1 : 0));
    // The answer comes from the state's board, whatever display is.
    return IsSolved(g_.Board);
  }

  // The log without the AutoMode reads.
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    for (const auto& s : log)
      if (s != "AutoMode") out.push_back(s);
    return out;
  }
  int CountPrefix(const std::string& prefix) const {
    int n = 0;
    // rfind from position 0 is a starts-with test; unlike Calls, this also counts AutoMode
    // entries.
    for (const auto& s : log) n += s.rfind(prefix, 0) == 0;
    return n;
  }
  int Count(const std::string& entry) const {
    int n = 0;
    for (const auto& s : log) n += s == entry;
    return n;
  }

  static std::string Fmt(const char* fmt, ...) __attribute__((format(printf, 1, 2))) {
    char buf[160];
    va_list ap;
    va_start(ap, fmt);
    // Output longer than 159 characters is cut off; the format attribute lets the compiler check
    // the arguments.
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
  }

 private:
  void Log(std::string s) { log.push_back(std::move(s)); }
  GameState& g_;
  FakePlatform& clock_;
};

// Board helpers.
inline TBoardRecord Puzzle(std::string_view s) {
  TBoardRecord b;
  // A text that SudokuToRecord rejects throws, so a bad fixture string fails at once.
  if (!SudokuToRecord(b, s)) throw std::invalid_argument("not a puzzle text");
  return b;
}
inline CellMask Bit(int d) {
  // Bit(4) is 0x0010.
  return static_cast<CellMask>(1u << d);
}
// Mask({6, 9}) is 0x0240.
inline CellMask Mask(std::initializer_list<int> digits) {
  CellMask m = 0;
  for (int d : digits) m = static_cast<CellMask>(m | Bit(d));
  return m;
}

}  // namespace nb::test
