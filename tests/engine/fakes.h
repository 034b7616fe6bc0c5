// Test doubles for the engine: a platform with a virtual clock, scripted messages and timers
// that fire on dispatch, and a main window that logs every call the engine makes.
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

namespace nb::test {

class FakePlatform : public EnginePlatform {
 public:
  uint32_t now = 0;
  uint32_t tickPerDispatch = 0;     // the clock moves on at every dispatch try
  uint32_t tickPerRead = 0;         // the clock moves on at every reading
  uint64_t runawayMs = 10'000'000;  // a pause longer than this is a fault of the code under test
  std::deque<std::function<void()>> messages;
  int dispatchTries = 0;
  int dispatched = 0;
  uint64_t slept = 0;
  int randomizeCalls = 0;
  std::vector<uint32_t> startedTimers;
  std::vector<uint32_t> stoppedTimers;
  FastRandom rng{12345};

  struct Timer {
    uint32_t id;
    uint32_t period;
    uint32_t start;
    TimerCallback callback;
    void* context;
  };
  std::vector<Timer> timers;

  void Post(std::function<void()> handler) { messages.push_back(std::move(handler)); }

  bool DispatchOneMessage() override {
    ++dispatchTries;
    now += tickPerDispatch;
    for (Timer& t : timers) {
      if (now - t.start >= t.period) {
        t.start = now;
        TimerCallback cb = t.callback;
        void* ctx = t.context;
        ++dispatched;
        cb(ctx);
        return true;
      }
    }
    if (messages.empty()) return false;
    auto handler = std::move(messages.front());
    messages.pop_front();
    ++dispatched;
    handler();
    return true;
  }
  uint32_t TickCount() override {
    now += tickPerRead;
    return now;
  }
  void Sleep(uint32_t ms) override {
    slept += ms;
    if (slept > runawayMs) throw std::runtime_error("runaway pause");
    now += ms;
  }
  uint32_t StartTimer(uint32_t periodMs, TimerCallback callback, void* context) override {
    const uint32_t id = nextId_++;
    timers.push_back({id, periodMs, now, callback, context});
    startedTimers.push_back(id);
    return id;
  }
  void StopTimer(uint32_t id) override {
    stoppedTimers.push_back(id);
    for (size_t i = 0; i < timers.size(); ++i) {
      if (timers[i].id == id) {
        timers.erase(timers.begin() + static_cast<long>(i));
        return;
      }
    }
  }
  void Randomize() override { ++randomizeCalls; }
  uint32_t Random(uint32_t n) override { return rng.Below(n); }

 private:
  uint32_t nextId_ = 100;
};

// Logs every call with the virtual time; implements the board operations on the game state the
// way the main window does.
class RecordingWindow : public MainWindowCallbacks {
 public:
  RecordingWindow(GameState& g, FakePlatform& clock) : g_(g), clock_(clock) {}

  bool autoMode = false;
  bool logSelIndexReads = false;
  std::vector<std::string> log;
  std::function<void()> onAfterCellChange;

  bool AutoMode() const override {
    const_cast<RecordingWindow*>(this)->Log("AutoMode");
    return autoMode;
  }
  int32_t GetSelIndex() override {
    if (logSelIndexReads) Log("GetSelIndex");
    return g_.SelIndex;
  }
  void SelectCell(int32_t index) override {
    Log(Fmt("SelectCell(%d) shows %03X at %u", index, g_.Board.Cells[index], clock_.now));
    g_.SelIndex = index;
  }
  void AfterCellChange(int32_t before, int32_t after) override {
    Log(Fmt("AfterCellChange(%d,%d) at %u", before, after, clock_.now));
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
    g_.Board.Cells = cells;
    g_.SelIndex = cursor;
  }
  void SetInputMode(int32_t mode) override { Log(Fmt("SetInputMode(%d)", mode)); }
  bool CheckSolved(bool display) override {
    Log(Fmt("CheckSolved(%d)", display ? 1 : 0));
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
  if (!SudokuToRecord(b, s)) throw std::invalid_argument("not a puzzle text");
  return b;
}
inline CellMask Bit(int d) {
  return static_cast<CellMask>(1u << d);
}
inline CellMask Mask(std::initializer_list<int> digits) {
  CellMask m = 0;
  for (int d : digits) m = static_cast<CellMask>(m | Bit(d));
  return m;
}

}  // namespace nb::test
