#include "engine/engine.h"

#include <climits>
#include <cstdlib>

#include "engine/board.h"
#include "engine/puzzle_string.h"
#include "engine/reducer_search.h"

namespace nb {
namespace {

// Cell of position p in unit u (columns 0..8, rows 9..17, blocks 18..26).
struct UnitTable {
  uint8_t cell[kUnitCount][9];
};

constexpr UnitTable MakeUnitTable() {
  UnitTable t{};
  for (int p = 0; p < 9; ++p) {
    for (int k = 0; k < 9; ++k) {
      t.cell[k][p] = static_cast<uint8_t>(CellIndex(k, p));
      t.cell[9 + k][p] = static_cast<uint8_t>(CellIndex(p, k));
      t.cell[18 + k][p] = static_cast<uint8_t>(CellOfBlockPos(k, p));
    }
  }
  return t;
}
constexpr UnitTable kUnits = MakeUnitTable();

// A set of cells as two words: cells 0..63 and 64..80.
struct CellBits {
  uint64_t w[2] = {0, 0};
  constexpr void Add(int cell) { w[cell >> 6] |= uint64_t{1} << (cell & 63); }
  constexpr void Flip(int cell) { w[cell >> 6] ^= uint64_t{1} << (cell & 63); }
  constexpr bool Test(int cell) const { return (w[cell >> 6] >> (cell & 63)) & 1; }
  constexpr CellBits& operator|=(const CellBits& o) {
    w[0] |= o.w[0];
    w[1] |= o.w[1];
    return *this;
  }
  constexpr CellBits operator&(const CellBits& o) const {
    CellBits r;
    r.w[0] = w[0] & o.w[0];
    r.w[1] = w[1] & o.w[1];
    return r;
  }
  // The lowest cell, or -1 for the empty set.
  int First() const {
    if (w[0]) return __builtin_ctzll(w[0]);
    return w[1] ? 64 + __builtin_ctzll(w[1]) : -1;
  }
  // Calls f(cell) in ascending cell order.
  template <typename F>
  void ForEach(F&& f) const {
    for (uint64_t x = w[0]; x; x &= x - 1) f(__builtin_ctzll(x));
    for (uint64_t x = w[1]; x; x &= x - 1) f(64 + __builtin_ctzll(x));
  }
};

// The 20 other cells of each cell's row, column and block.
struct PeerTable {
  CellBits of[kCellCount];
};

constexpr PeerTable MakePeers() {
  PeerTable t{};
  for (int i = 0; i < kCellCount; ++i)
    for (int j = 0; j < kCellCount; ++j)
      if (j != i && (RowOf(j) == RowOf(i) || ColOf(j) == ColOf(i) || BlockOf(j) == BlockOf(i)))
        t.of[i].Add(j);
  return t;
}
constexpr PeerTable kPeers = MakePeers();

// The cells of each unit, and the units of each cell as bits in unit order.
struct UnitCellsTable {
  CellBits of[kUnitCount];
  uint32_t unitsOf[kCellCount];
};

constexpr UnitCellsTable MakeUnitCells() {
  UnitCellsTable t{};
  for (int u = 0; u < kUnitCount; ++u)
    for (int p = 0; p < 9; ++p) {
      const int cell = kUnits.cell[u][p];
      t.of[u].Add(cell);
      t.unitsOf[cell] |= uint32_t{1} << u;
    }
  return t;
}
constexpr UnitCellsTable kUnitCells = MakeUnitCells();
constexpr uint32_t kAllUnits = (uint32_t{1} << kUnitCount) - 1;
constexpr CellBits kAllCells{{~uint64_t{0}, (uint64_t{1} << (kCellCount - 64)) - 1}};

// Column, row, block and position in the block of each cell.
struct CellPlace {
  uint8_t col, row, block, pos;
};

struct PlaceTable {
  CellPlace of[kCellCount];
};

constexpr PlaceTable MakePlaces() {
  PlaceTable t{};
  for (int i = 0; i < kCellCount; ++i)
    t.of[i] = CellPlace{static_cast<uint8_t>(ColOf(i)), static_cast<uint8_t>(RowOf(i)),
                        static_cast<uint8_t>(BlockOf(i)), static_cast<uint8_t>(PosInBlock(i))};
  return t;
}
constexpr PlaceTable kPlaces = MakePlaces();

// The other two lines of a line's band or stack.
constexpr uint8_t kOther1[9] = {1, 2, 0, 4, 5, 3, 7, 8, 6};
constexpr uint8_t kOther2[9] = {2, 0, 1, 5, 3, 4, 8, 6, 7};

constexpr int32_t kStatusBenachbarte = 1061;

inline int32_t SatAdd(int32_t a, int32_t delta) {
  return a > INT32_MAX - delta ? INT32_MAX : a + delta;
}

// Step units of one change: a change that leaves one digit counts 1, any other the number of
// digits added or removed.
inline int StepDelta(CellMask before, CellMask after) {
  int a = CountDigits(after);
  if (a == 1) return 1;
  int d = CountDigits(before) - a;
  return d < 0 ? -d : d;
}

inline bool SingleBit(uint16_t m) {
  return m != 0 && (m & (m - 1)) == 0;
}
// The mask is exactly one digit 1..9 (what the unit summary counts as placed).
inline bool IsSingleDigit(unsigned m) {
  return m >= 2 && m <= 0x0200 && (m & (m - 1)) == 0;
}
// Step units of the change from A to B, where B is A or a subset of it, without branches.
inline int RemovalDelta(CellMask a, CellMask b) {
  const int pb = CountDigits(b), s = CountDigits(a) - pb;
  const int t = pb == 1 ? 1 : s;
  return s > 0 ? t : 0;
}
inline int LowDigit(uint16_t m) {
  return __builtin_ctz(m);
}
inline int OtherOf3(int k, int n) {
  return (k / 3) * 3 + (k + n) % 3;
}

}  // namespace

// Switches the engine to another run context and back, also when an error passes through.
class Engine::ContextScope {
 public:
  ContextScope(Engine& e, const RunContext& next) : e_(e), saved_(e.run_) { e.run_ = next; }
  ~ContextScope() { e_.run_ = saved_; }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  Engine& e_;
  RunContext saved_;
};

// Marks engine work on the main board, whose counters a nested silent run must not touch.
class Engine::MainOpScope {
 public:
  explicit MainOpScope(Engine& e) : e_(e), active_(!e.run_.silent) {
    if (active_) ++e_.mainDepth_;
  }
  ~MainOpScope() {
    if (active_) --e_.mainDepth_;
  }
  MainOpScope(const MainOpScope&) = delete;
  MainOpScope& operator=(const MainOpScope&) = delete;

 private:
  Engine& e_;
  bool active_;
};

Engine::Engine(GameState& state, EnginePlatform& platform, MainWindowCallbacks* window)
    : g_(state), platform_(platform), window_(window), run_(MainContext()) {}

Engine::~Engine() {
  StopTimeout();
}

// ---------------------------------------------------------------------------------------------
// Run control

bool Engine::IsStopped() const {
  return stopped_;
}

void Engine::RequestStop() {
  stopped_ = true;
  AbortDelay();
}

void Engine::ClearStop() {
  stopped_ = false;
}

// Handlers run with the main board as the current board, whatever run is in progress.
bool Engine::DispatchOne() {
  ContextScope scope(*this, MainContext());
  return platform_.DispatchOneMessage();
}

void Engine::ProcessMessageOrSleep(uint32_t ms) {
  if (!DispatchOne() && ms > 0) platform_.Sleep(ms);
}

void Engine::Delay(uint32_t ms) {
  if (delayActive_) return;
  delayActive_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{delayActive_};
  // The difference survives a wrap of the tick count; a deadline compared directly would not.
  const uint32_t start = platform_.TickCount();
  while (delayActive_ && platform_.TickCount() - start < ms) ProcessMessageOrSleep(1);
}

void Engine::AbortDelay() {
  delayActive_ = false;
}

void Engine::PumpMessages(int32_t n) {
  for (int32_t i = 0; i < n; ++i) DispatchOne();
}

void Engine::StartTimeout(uint32_t ms) {
  StopTimeout();
  g_.TimedOut = false;
  timeoutTimerId_ = platform_.StartTimer(ms, &Engine::TimeoutProc, this);
}

void Engine::TimeoutProc(void* self) {
  auto* e = static_cast<Engine*>(self);
  e->g_.TimedOut = true;
  e->StopTimeout();
}

void Engine::StopTimeout() {
  if (timeoutTimerId_ == 0) return;
  uint32_t id = timeoutTimerId_;
  timeoutTimerId_ = 0;
  platform_.StopTimer(id);
}

// ---------------------------------------------------------------------------------------------
// Cell write path

void Engine::ShowText(int32_t id) {
  if (!run_.silent && g_.ShowSteps && window_) window_->StateShowLastActionId(id);
}

// What a silent run keeps up to date about its record, so that its passes need not rebuild it.
struct SummaryCache {
  // The unit summary, updated with every change that places a digit. Unmaking a single digit
  // (only contradictions do that) marks it for a rebuild.
  TUnitInfo info{};
  bool stale = true;
  // Per digit the cells that list it; the cells that hold a single digit; the clues.
  CellBits cand[10];
  CellBits singleCells;
  CellBits givenCells;
  // Cleaning bookkeeping. A completed cleaning pass leaves no cell without a single digit that
  // shares a candidate with a single digit of its units at the pass's start. Later changes only
  // remove candidates or place digits, so only the peers of the cells that became single since
  // (fresh) can give cleaning new work. Until the first pass every cell counts as fresh.
  CellBits fresh;
  bool allFresh = true;
  // Hidden singles: per unit the digits that one cell allows and none holds alone, as of the
  // last fast pass; the units changed since then are in dirtyUnits.
  uint16_t unique[kUnitCount] = {};
  uint32_t dirtyUnits = kAllUnits;

  // Everything from the record B, after it changed as a whole. The cells outside LOOK are
  // known to be no clues and to list every candidate.
  void Rebuild(const TBoardRecord& b, const CellBits& look = kAllCells) {
    info = TUnitInfo{};
    stale = false;
    CellBits rest;
    rest.w[0] = kAllCells.w[0] & ~look.w[0];
    rest.w[1] = kAllCells.w[1] & ~look.w[1];
    for (auto& c : cand) c = rest;
    singleCells = givenCells = CellBits{};
    look.ForEach([&](int i) {
      const CellMask m = b.Cells[i];
      if (b.Given.Test(i)) givenCells.Add(i);
      for (unsigned x = m & kAllCandidates; x; x &= x - 1) cand[__builtin_ctz(x)].Add(i);
      if (!IsSingleDigit(m)) return;
      singleCells.Add(i);
      AddToInfo(i, m);
    });
    fresh = CellBits{};
    allFresh = true;
    dirtyUnits = kAllUnits;
  }
  // The unit summary of B, the record kept here.
  TUnitInfo& Info(const TBoardRecord& b) {
    if (stale) {
      BuildUnitInfo(b, info);
      stale = false;
    }
    return info;
  }
  // Enters the single digit D of CELL into the unit summary.
  void AddToInfo(int cell, CellMask d) {
    const CellPlace at = kPlaces.of[cell];
    UnitEntry& col = info[at.col];
    UnitEntry& row = info[9 + at.row];
    UnitEntry& blk = info[18 + at.block];
    col.Digits = static_cast<uint16_t>(col.Digits | d);
    col.Positions = static_cast<uint16_t>(col.Positions | (1u << at.row));
    row.Digits = static_cast<uint16_t>(row.Digits | d);
    row.Positions = static_cast<uint16_t>(row.Positions | (1u << at.col));
    blk.Digits = static_cast<uint16_t>(blk.Digits | d);
    blk.Positions = static_cast<uint16_t>(blk.Positions | (1u << at.pos));
  }
};

void Engine::SetCell(int cell, CellMask value) {
  if (!run_.silent) {
    ShownSetCell(cell, value);
    return;
  }
  SilentWrite(cell, value);
}

// Silent runs: no window, no pacing, their own counter and stop flag.
inline void Engine::SilentWrite(int cell, CellMask value) {
  TBoardRecord& b = *run_.board;
  if (run_.stopped || b.Given.Test(cell)) return;
  const CellMask old = b.Cells[cell];
  if (old == value) return;
  SilentCommit(cell, old, value, StepDelta(old, value));
}

// Stores a change the caller has checked (run not stopped, no clue, a new value) with the step
// units it counts. A fast pass may merge the changes it makes to one cell into one commit: the
// bookkeeping below depends only on the values before and after.
inline void Engine::SilentCommit(int cell, CellMask old, CellMask value, int delta) {
  run_.board->Cells[cell] = value;
  ++run_.writes;
  SummaryCache& sc = *run_.summary;
  sc.dirtyUnits |= kUnitCells.unitsOf[cell];
  for (unsigned x = (old ^ value) & kAllCandidates; x; x &= x - 1)
    sc.cand[__builtin_ctz(x)].Flip(cell);
  const bool wasSingle = IsSingleDigit(old);
  const bool isSingle = IsSingleDigit(value);
  if (wasSingle || isSingle) {
    ++run_.singles;
    if (wasSingle != isSingle) sc.singleCells.Flip(cell);
    if (wasSingle) {
      sc.stale = true;
    } else if (!sc.stale) {
      sc.AddToInfo(cell, value);
    }
    if (isSingle) sc.fresh.Add(cell);
  }
  run_.steps = SatAdd(run_.steps, delta);
  if (run_.steps > kSilentStepLimit) run_.stopped = true;
}

// The unit summary of the board being worked on, as it is now.
const TUnitInfo& Engine::CurrentUnitInfo(TUnitInfo& scratch) {
  if (SummaryCache* sc = run_.silent ? run_.summary : nullptr) return sc->Info(*run_.board);
  BuildUnitInfo(*run_.board, scratch);
  return scratch;
}

// A silent pass may make its changes cell by cell instead of unit by unit when the result is
// the same: nothing is shown, and the pass cannot reach the step limit on its way (one pass
// changes each cell by at most nine step units).
bool Engine::FastPassAllowed() const {
  return run_.silent && run_.steps <= kSilentStepLimit - 9 * kCellCount;
}

void Engine::ShownSetCell(int cell, CellMask value) {
  MainOpScope op(*this);
  TBoardRecord& b = g_.Board;
  const CellMask old = b.Cells[cell];
  if (stopped_) return;
  if (b.Given.Test(cell)) return;
  if (!SwapCell(b.Cells[cell], value)) return;
  const int before = CountDigits(old);
  const int after = CountDigits(value);
  const int delta = StepDelta(old, value);
  g_.SolverSteps = SatAdd(g_.SolverSteps, delta);
  g_.AutoSteps = SatAdd(g_.AutoSteps, delta);
  if (window_ && window_->AutoMode() && g_.AutoSteps > kAutoStepCap) RequestStop();
  if (!g_.ShowSteps || !window_) return;

  const uint32_t d = g_.StepDelayMs;
  const uint32_t w1 = g_.SingleStep ? d : d / 2 + 50;
  if (d != 0) {
    // The cursor arrives while the field still shows its old content.
    b.Cells[cell] = old;
    window_->SelectCell(cell);
    b.Cells[cell] = value;
    if (!stopped_) Delay(w1);
  } else {
    window_->SelectCell(cell);
  }
  window_->AfterCellChange(before, after);
  window_->RepaintField(cell);
  if (g_.SingleStep) {
    RequestStop();
    g_.SingleStep = false;
    return;
  }
  if (!stopped_) {
    const int64_t rest = static_cast<int64_t>(d) - static_cast<int64_t>(w1);
    if (rest > 0) Delay(static_cast<uint32_t>(rest));
  }
}

void Engine::PlaceDigit(int cell, int digit) {
  SetCell(cell, static_cast<CellMask>(1u << digit));
}

void Engine::RemoveCandidates(int cell, CellMask mask) {
  SetCell(cell, static_cast<CellMask>(run_.board->Cells[cell] & ~mask));
}

void Engine::RemoveCandidate(int cell, int digit) {
  SetCell(cell, static_cast<CellMask>(run_.board->Cells[cell] & ~(1u << digit)));
}

// ---------------------------------------------------------------------------------------------
// Solver tables (the reference forms; the techniques derive the same decisions with bit
// operations on the pass's snapshot)

void Engine::CountUnitCandidates(UnitCandidateCounts& t) const {
  t = UnitCandidateCounts{};
  const auto& cells = run_.board->Cells;
  for (int i = 0; i < kCellCount; ++i) {
    AddCandidateCounts(t[ColOf(i)], cells[i]);
    AddCandidateCounts(t[9 + RowOf(i)], cells[i]);
    AddCandidateCounts(t[18 + BlockOf(i)], cells[i]);
  }
}

void Engine::CountBlockLines(BlockLineCounts& t) const {
  t = BlockLineCounts{};
  const auto& cells = run_.board->Cells;
  for (int i = 0; i < kCellCount; ++i) {
    auto& block = t[BlockOf(i)];
    AddCandidateCounts(block[ColOf(i) % 3], cells[i]);
    AddCandidateCounts(block[3 + RowOf(i) % 3], cells[i]);
  }
}

void Engine::MakeHiddenSingleFlags(UnitCandidateCounts& t) const {
  TUnitInfo info;
  BuildUnitInfo(*run_.board, info);
  for (int u = 0; u < kUnitCount; ++u)
    for (int d = 1; d <= 9; ++d)
      t[u][d - 1] = (t[u][d - 1] == 1 && !(info[u].Digits & (1u << d))) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Scoped techniques. Each keeps the tables of its pass on the stack: a nested run started by a
// handler during the pass must not overwrite them.

struct Engine::AutoCleanTech {
  static constexpr int32_t kText[3] = {1040, 1041, 1042};
  TUnitInfo info;
  void Prepare(Engine& e) {
    TUnitInfo scratch;
    info = e.CurrentUnitInfo(scratch);
    // The pass cleans every cell; what becomes single from here on is new to the next one.
    if (SummaryCache* sc = e.run_.silent ? e.run_.summary : nullptr) {
      sc->fresh = CellBits{};
      sc->allFresh = false;
    }
  }
  void Unit(Engine& e, int u) {
    const UnitEntry entry = info[u];
    const auto& cells = e.run_.board->Cells;
    for (int p = 0; p < 9; ++p) {
      if (entry.Positions & (1u << p)) continue;
      const int cell = kUnits.cell[u][p];
      if (!(cells[cell] & entry.Digits)) continue;  // nothing to remove
      if (e.RunStopped()) return;
      e.RemoveCandidates(cell, entry.Digits);
    }
  }
  // Each cell's changes depend only on the snapshot and on the cell itself, so the pass can go
  // cell by cell: for each, its row, then its column, then its block, as the units would.
  void FastPass(Engine& e) {
    SummaryCache& sc = *e.run_.summary;
    auto& cells = e.run_.board->Cells;
    const TUnitInfo& now = sc.Info(*e.run_.board);
    const CellBits fresh = sc.allFresh ? sc.singleCells : sc.fresh;
    sc.fresh = CellBits{};
    sc.allFresh = false;
    // Only a cell that is open (no single digit, no clue) and lists the digit of a fresh peer
    // can change, and it loses just the digits of its fresh peers: the others it lacks
    // already. So the candidate sets can be brought up to date here, digit by digit.
    CellBits open = sc.singleCells;
    open |= sc.givenCells;
    open.w[0] = ~open.w[0];
    open.w[1] = ~open.w[1];
    CellBits visit;
    fresh.ForEach([&](int y) {
      const CellMask d = cells[y];
      if (!IsSingleDigit(d)) return;
      CellBits& cand = sc.cand[__builtin_ctz(d)];
      const CellBits lose = kPeers.of[y] & cand & open;
      visit |= lose;
      cand.w[0] &= ~lose.w[0];
      cand.w[1] &= ~lose.w[1];
    });
    // Each visited cell changes. Its three removals make one change with the step units of
    // all three; none unmakes a single digit, so the bookkeeping needs no branches. The unit
    // summary takes the new single digits after the loop: the pass reads it as it began.
    int32_t steps = 0;
    uint32_t writes = 0, singles = 0;
    visit.ForEach([&](int i) {
      const CellMask m = cells[i];
      const CellPlace at = kPlaces.of[i];
      const CellMask v1 = static_cast<CellMask>(m & ~now[9 + at.row].Digits);
      const CellMask v2 = static_cast<CellMask>(v1 & ~now[at.col].Digits);
      const CellMask v3 = static_cast<CellMask>(v2 & ~now[18 + at.block].Digits);
      cells[i] = v3;
      steps += RemovalDelta(m, v1) + RemovalDelta(v1, v2) + RemovalDelta(v2, v3);
      ++writes;
      const unsigned single = IsSingleDigit(v3);
      singles += single;
      const uint64_t bit = uint64_t{single} << (i & 63);
      sc.fresh.w[i >> 6] |= bit;
      sc.singleCells.w[i >> 6] |= bit;
      sc.dirtyUnits |= kUnitCells.unitsOf[i];
    });
    sc.fresh.ForEach([&](int i) { sc.AddToInfo(i, cells[i]); });
    e.run_.writes += writes;
    e.run_.singles += singles;
    e.run_.steps = SatAdd(e.run_.steps, steps);
    if (e.run_.steps > kSilentStepLimit) e.run_.stopped = true;
  }
};

struct Engine::SeekUniqueTech {
  static constexpr int32_t kText[3] = {1037, 1038, 1039};
  uint16_t flags[kUnitCount];
  void Prepare(Engine& e) {
    const auto& cells = e.run_.board->Cells;
    // Digits seen at least once and at least twice per unit, three cells at a time.
    unsigned once[kUnitCount] = {}, twice[kUnitCount] = {};
    for (int band = 0; band < 3; ++band) {
      unsigned bo[3] = {}, bt[3] = {};
      for (int r = 3 * band; r < 3 * band + 3; ++r) {
        const CellMask* row = &cells[r * 9];
        unsigned ro = 0, rt = 0;
        for (int j = 0; j < 3; ++j) {
          const unsigned a = row[3 * j], b = row[3 * j + 1], c = row[3 * j + 2];
          const unsigned so = a | b | c, st = (a & b) | (c & (a | b));
          rt |= (ro & so) | st;
          ro |= so;
          bt[j] |= (bo[j] & so) | st;
          bo[j] |= so;
          twice[3 * j] |= once[3 * j] & a;
          once[3 * j] |= a;
          twice[3 * j + 1] |= once[3 * j + 1] & b;
          once[3 * j + 1] |= b;
          twice[3 * j + 2] |= once[3 * j + 2] & c;
          once[3 * j + 2] |= c;
        }
        once[9 + r] = ro;
        twice[9 + r] = rt;
      }
      for (int j = 0; j < 3; ++j) {
        once[18 + 3 * band + j] = bo[j];
        twice[18 + 3 * band + j] = bt[j];
      }
    }
    TUnitInfo scratch;
    const TUnitInfo& info = e.CurrentUnitInfo(scratch);
    // Exactly one cell allows the digit and no cell holds it alone.
    for (int u = 0; u < kUnitCount; ++u)
      flags[u] = static_cast<uint16_t>(once[u] & ~twice[u] & ~info[u].Digits & kAllCandidates);
  }
  // The same pass with the flags kept from the last fast pass: only the units changed since
  // are counted again. The first cell of a unit that still lists a flagged digit is the first
  // of the unit in that digit's candidate set, since positions run in cell order in every unit.
  void FastPass(Engine& e) {
    SummaryCache& sc = *e.run_.summary;
    const auto& cells = e.run_.board->Cells;
    const TUnitInfo& info = sc.Info(*e.run_.board);
    for (uint32_t x = sc.dirtyUnits; x; x &= x - 1) {
      const int u = __builtin_ctz(x);
      const uint8_t* unit = kUnits.cell[u];
      unsigned once = 0, twice = 0;
      for (int p = 0; p < 9; ++p) {
        const unsigned m = cells[unit[p]];
        twice |= once & m;
        once |= m;
      }
      sc.unique[u] = static_cast<uint16_t>(once & ~twice & ~info[u].Digits & kAllCandidates);
    }
    sc.dirtyUnits = 0;
    auto unit = [&](int u) {
      for (unsigned f = sc.unique[u]; f; f &= f - 1) {
        const int d = __builtin_ctz(f);
        const int cell = (sc.cand[d] & kUnitCells.of[u]).First();
        if (cell >= 0) e.SilentWrite(cell, static_cast<CellMask>(1u << d));
      }
    };
    for (int r = 0; r < 9; ++r) unit(9 + r);
    for (int c = 0; c < 9; ++c) unit(c);
    for (int b = 0; b < 9; ++b) unit(18 + b);
  }
  void Unit(Engine& e, int u) {
    unsigned f = flags[u];
    const auto& cells = e.run_.board->Cells;
    while (f) {
      const int d = LowDigit(static_cast<uint16_t>(f));
      f &= f - 1;
      for (int p = 0; p < 9; ++p) {
        const int cell = kUnits.cell[u][p];
        if (cells[cell] & (1u << d)) {
          if (e.RunStopped()) return;
          e.PlaceDigit(cell, d);
          break;
        }
      }
    }
  }
};

struct Engine::SeekUnmistakableTech {
  static constexpr int32_t kText[3] = {1034, 1035, 1036};
  // Digits confined to the part of a line inside one block, with at least two cells there:
  // row r within block stack k, column c within band k, and per block its columns and rows.
  uint16_t rowQ[9][3];
  uint16_t colQ[9][3];
  uint16_t blockColQ[9][3];
  uint16_t blockRowQ[9][3];

  // Every change removes one candidate that is there, which counts one step unit; removals
  // commute, so each cell takes all of its removals at once.
  void FastPass(Engine& e) {
    Prepare(e);
    unsigned any = 0;
    for (int i = 0; i < 9; ++i)
      for (int k = 0; k < 3; ++k)
        any |= rowQ[i][k] | colQ[i][k] | blockColQ[i][k] | blockRowQ[i][k];
    if (!any) return;
    uint16_t remove[kCellCount] = {};
    for (int line = 0; line < 9; ++line) {
      for (int k = 0; k < 3; ++k) {
        if (const uint16_t q = rowQ[line][k]) {
          const int b = (line / 3) * 3 + k;
          for (int p = 0; p < 9; ++p) {
            const int cell = CellOfBlockPos(b, p);
            if (RowOf(cell) != line) remove[cell] |= q;
          }
        }
        if (const uint16_t q = colQ[line][k]) {
          const int b = line / 3 + 3 * k;
          for (int p = 0; p < 9; ++p) {
            const int cell = CellOfBlockPos(b, p);
            if (ColOf(cell) != line) remove[cell] |= q;
          }
        }
      }
    }
    for (int b = 0; b < 9; ++b) {
      const int r0 = (b / 3) * 3, c0 = (b % 3) * 3;
      for (int k = 0; k < 3; ++k) {
        if (const uint16_t q = blockColQ[b][k])
          for (int i = 0; i < 9; ++i)
            if (i < r0 || i >= r0 + 3) remove[CellIndex(c0 + k, i)] |= q;
        if (const uint16_t q = blockRowQ[b][k])
          for (int j = 0; j < 9; ++j)
            if (j < c0 || j >= c0 + 3) remove[CellIndex(j, r0 + k)] |= q;
      }
    }
    const TBoardRecord& board = *e.run_.board;
    for (int i = 0; i < kCellCount; ++i) {
      const CellMask m = board.Cells[i];
      const unsigned gone = m & remove[i];
      if (!gone || board.Given.Test(i)) continue;
      e.SilentCommit(i, m, static_cast<CellMask>(m & ~gone),
                     CountCandidates(static_cast<CellMask>(gone)));
    }
  }

  void Prepare(Engine& e) {
    const auto& cells = e.run_.board->Cells;
    uint16_t rOnce[9][3], rTwice[9][3], cOnce[9][3], cTwice[9][3];
    for (int line = 0; line < 9; ++line) {
      for (int k = 0; k < 3; ++k) {
        const unsigned a = cells[line * 9 + 3 * k], b = cells[line * 9 + 3 * k + 1],
                       c = cells[line * 9 + 3 * k + 2];
        rOnce[line][k] = static_cast<uint16_t>((a | b | c) & kAllCandidates);
        rTwice[line][k] = static_cast<uint16_t>(((a & b) | (a & c) | (b & c)) & kAllCandidates);
        const unsigned x = cells[line + 27 * k], y = cells[line + 27 * k + 9],
                       z = cells[line + 27 * k + 18];
        cOnce[line][k] = static_cast<uint16_t>((x | y | z) & kAllCandidates);
        cTwice[line][k] = static_cast<uint16_t>(((x & y) | (x & z) | (y & z)) & kAllCandidates);
      }
    }
    for (int line = 0; line < 9; ++line) {
      for (int k = 0; k < 3; ++k) {
        const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
        rowQ[line][k] =
            static_cast<uint16_t>(rTwice[line][k] & ~(rOnce[line][k1] | rOnce[line][k2]));
        colQ[line][k] =
            static_cast<uint16_t>(cTwice[line][k] & ~(cOnce[line][k1] | cOnce[line][k2]));
      }
    }
    for (int b = 0; b < 9; ++b) {
      const int band = b / 3, stack = b % 3;
      for (int k = 0; k < 3; ++k) {
        const int col = 3 * stack + k;
        blockColQ[b][k] = static_cast<uint16_t>(
            cTwice[col][band] & ~(cOnce[OtherOf3(col, 1)][band] | cOnce[OtherOf3(col, 2)][band]));
        const int row = 3 * band + k;
        blockRowQ[b][k] =
            static_cast<uint16_t>(rTwice[row][stack] & ~(rOnce[OtherOf3(row, 1)][stack] |
                                                         rOnce[OtherOf3(row, 2)][stack]));
      }
    }
  }

  void Unit(Engine& e, int u) {
    if (u >= 18) {
      BlockUnit(e, u - 18);
    } else if (u >= 9) {
      RowUnit(e, u - 9);
    } else {
      ColUnit(e, u);
    }
  }

  void RowUnit(Engine& e, int r) {
    if (!(rowQ[r][0] | rowQ[r][1] | rowQ[r][2])) return;
    const auto& cells = e.run_.board->Cells;
    for (int d = 1; d <= 9; ++d) {
      for (int k = 0; k < 3; ++k) {
        if (!(rowQ[r][k] & (1u << d))) continue;
        const int b = (r / 3) * 3 + k;
        for (int p = 0; p < 9; ++p) {
          const int cell = CellOfBlockPos(b, p);
          if (RowOf(cell) == r || !(cells[cell] & (1u << d))) continue;
          if (e.RunStopped()) return;
          e.RemoveCandidate(cell, d);
        }
      }
    }
  }

  void ColUnit(Engine& e, int c) {
    if (!(colQ[c][0] | colQ[c][1] | colQ[c][2])) return;
    const auto& cells = e.run_.board->Cells;
    for (int d = 1; d <= 9; ++d) {
      for (int k = 0; k < 3; ++k) {
        if (!(colQ[c][k] & (1u << d))) continue;
        const int b = c / 3 + 3 * k;
        for (int p = 0; p < 9; ++p) {
          const int cell = CellOfBlockPos(b, p);
          if (ColOf(cell) == c || !(cells[cell] & (1u << d))) continue;
          if (e.RunStopped()) return;
          e.RemoveCandidate(cell, d);
        }
      }
    }
  }

  void BlockUnit(Engine& e, int b) {
    if (!(blockColQ[b][0] | blockColQ[b][1] | blockColQ[b][2] | blockRowQ[b][0] | blockRowQ[b][1] |
          blockRowQ[b][2]))
      return;
    const auto& cells = e.run_.board->Cells;
    const int r0 = (b / 3) * 3, c0 = (b % 3) * 3;
    for (int d = 1; d <= 9; ++d) {
      for (int k = 0; k < 3; ++k) {
        if (blockColQ[b][k] & (1u << d)) {
          const int col = c0 + k;
          for (int i = 0; i < 9; ++i) {
            if ((i >= r0 && i < r0 + 3) || !(cells[CellIndex(col, i)] & (1u << d))) continue;
            if (e.RunStopped()) return;
            e.RemoveCandidate(CellIndex(col, i), d);
          }
        }
        if (blockRowQ[b][k] & (1u << d)) {
          const int row = r0 + k;
          for (int j = 0; j < 9; ++j) {
            if ((j >= c0 && j < c0 + 3) || !(cells[CellIndex(j, row)] & (1u << d))) continue;
            if (e.RunStopped()) return;
            e.RemoveCandidate(CellIndex(j, row), d);
          }
        }
      }
    }
  }
};

struct Engine::SameNumSetTech {
  static constexpr int32_t kText[3] = {1031, 1032, 1033};
  void Prepare(Engine&) {}
  // Reads and writes live cells only, so it keeps its order; the run cannot stop on the way.
  void FastPass(Engine& e) {
    for (int r = 0; r < 9; ++r) Unit(e, 9 + r);
    for (int c = 0; c < 9; ++c) Unit(e, c);
    for (int b = 0; b < 9; ++b) Unit(e, 18 + b);
  }
  void Unit(Engine& e, int u) {
    const auto& cells = e.run_.board->Cells;
    const uint8_t* unit = kUnits.cell[u];
    for (int i = 0; i < 9; ++i) {
      const CellMask m = cells[unit[i]];
      const int n = CountCandidates(m);
      if (n <= 1) continue;
      int same = 0;
      for (int j = 0; j < 9; ++j) same += cells[unit[j]] == m;
      if (same != n) continue;
      for (int j = 0; j < 9; ++j) {
        if (cells[unit[j]] == m || !(cells[unit[j]] & m)) continue;
        if (e.RunStopped()) return;
        e.RemoveCandidates(unit[j], m);
      }
    }
  }
};

template <typename Tech>
bool Engine::Drive(TechniqueScope scope) {
  MainOpScope op(*this);
  if ((scope & 0x47) != 0x47) scope = static_cast<TechniqueScope>(scope & ~128);
  bool changed = false;
  Tech tech;
  for (;;) {
    if (RunStopped()) return changed;
    // A silent pass changes its record exactly when it writes (no pass writes a cell back to
    // its value at the pass's start); shown work compares the masks, since handlers run
    // meanwhile.
    const uint32_t writesBefore = run_.writes;
    std::array<CellMask, kCellCount> snapshot{};
    if (!run_.silent) snapshot = run_.board->Cells;
    tech.Prepare(*this);
    if (scope & 64) {
      for (int r = 0; r < 9; ++r) {
        if (RunStopped()) return changed;
        if (scope & 1) {
          ShowText(Tech::kText[0]);
          tech.Unit(*this, 9 + r);
        }
      }
      for (int c = 0; c < 9; ++c) {
        if (RunStopped()) return changed;
        if (scope & 2) {
          ShowText(Tech::kText[1]);
          tech.Unit(*this, c);
        }
      }
      for (int b = 0; b < 9; ++b) {
        if (RunStopped()) return changed;
        if (scope & 4) {
          ShowText(Tech::kText[2]);
          tech.Unit(*this, 18 + b);
        }
      }
    } else if (g_.SelIndex >= 0 && g_.SelIndex < kCellCount) {
      // Each procedure reads the selection as it starts: a shown change moves it.
      auto selected = [this] { return g_.SelIndex >= 0 && g_.SelIndex < kCellCount; };
      if (RunStopped()) return changed;
      if ((scope & 1) && selected()) {
        ShowText(Tech::kText[0]);
        tech.Unit(*this, 9 + RowOf(g_.SelIndex));
      }
      if (RunStopped()) return changed;
      if ((scope & 2) && selected()) {
        ShowText(Tech::kText[1]);
        tech.Unit(*this, ColOf(g_.SelIndex));
      }
      if (RunStopped()) return changed;
      if ((scope & 4) && selected()) {
        ShowText(Tech::kText[2]);
        tech.Unit(*this, 18 + BlockOf(g_.SelIndex));
      }
    }
    if (run_.silent ? run_.writes == writesBefore : run_.board->Cells == snapshot) return changed;
    ProcessMessageOrSleep(0);
    changed = true;
    if (!(scope & 128)) return changed;
  }
}

bool Engine::AutoClean(TechniqueScope scope) {
  return Drive<AutoCleanTech>(scope);
}
bool Engine::SeekUniqueValues(TechniqueScope scope) {
  return Drive<SeekUniqueTech>(scope);
}
bool Engine::SeekUnmistakableValuesIn3x3Group(TechniqueScope scope) {
  return Drive<SeekUnmistakableTech>(scope);
}
bool Engine::SameNumSetInDiffFields(TechniqueScope scope) {
  return Drive<SameNumSetTech>(scope);
}

bool Engine::BenachbarteSpaltenZeilenDesBlocks() {
  MainOpScope op(*this);
  bool changed = false;
  while (!RunStopped()) {
    const uint32_t writesBefore = run_.writes;
    std::array<CellMask, kCellCount> snapshot{};
    if (!run_.silent) snapshot = run_.board->Cells;
    TUnitInfo scratch;
    const TUnitInfo info = CurrentUnitInfo(scratch);
    ShowText(kStatusBenachbarte);
    uint16_t rowBand[9], colBand[9];
    for (int k = 0; k < 9; ++k) {
      rowBand[k] = info[9 + OtherOf3(k, 1)].Digits & info[9 + OtherOf3(k, 2)].Digits;
      colBand[k] = info[OtherOf3(k, 1)].Digits & info[OtherOf3(k, 2)].Digits;
    }
    // Digits that a row test or a column test could place, per line and block.
    uint16_t rowCand[9][3], colCand[9][3];
    for (int k = 0; k < 9; ++k) {
      for (int j = 0; j < 3; ++j) {
        rowCand[k][j] = rowBand[k] & ~info[18 + (k / 3) * 3 + j].Digits;
        colCand[k][j] = colBand[k] & ~info[18 + j * 3 + k / 3].Digits;
      }
    }
    CellBits visit;
    for (int k = 0; k < 9; ++k) {
      for (int j = 0; j < 3; ++j) {
        if (SingleBit(rowCand[k][j]))
          for (int t = 0; t < 3; ++t) visit.Add(CellIndex(3 * j + t, k));
        if (SingleBit(colCand[k][j]))
          for (int t = 0; t < 3; ++t) visit.Add(CellIndex(k, 3 * j + t));
      }
    }
    // Row-major order, as a full scan would meet them.
    visit.ForEach([&](int cell) {
      const int r = RowOf(cell), c = ColOf(cell);
      {
        if (DigitOfMask(run_.board->Cells[cell]) >= 1) return;
        const uint16_t bd = info[18 + BlockOfColRow(c, r)].Digits;
        uint16_t m = rowBand[r] & ~bd;
        if (SingleBit(m)) {
          const int d = LowDigit(m);
          auto excluded = [&](int col) {
            return (info[col].Digits & m) || (info[col].Positions & (1u << r));
          };
          if (excluded(OtherOf3(c, 1)) && excluded(OtherOf3(c, 2))) {
            PlaceDigit(cell, d);
            return;
          }
        }
        m = colBand[c] & ~bd;
        if (SingleBit(m)) {
          const int d = LowDigit(m);
          auto excluded = [&](int row) {
            return (info[9 + row].Digits & m) || (info[9 + row].Positions & (1u << c));
          };
          if (excluded(OtherOf3(r, 1)) && excluded(OtherOf3(r, 2))) PlaceDigit(cell, d);
        }
      }
    });
    if (run_.silent ? run_.writes == writesBefore : run_.board->Cells == snapshot) return changed;
    ProcessMessageOrSleep(0);
    changed = true;
  }
  return changed;
}

// The drivers of a silent run with the solver's scope: what Drive and
// BenachbarteSpaltenZeilenDesBlocks do with scope 199 on a silent record, without the parts
// that only shown work needs.
template <typename Tech>
bool Engine::SilentDrive() {
  bool changed = false;
  Tech tech;
  while (!run_.stopped) {
    const uint32_t writesBefore = run_.writes;
    if (FastPassAllowed()) {
      tech.FastPass(*this);
    } else {
      tech.Prepare(*this);
      for (int r = 0; r < 9; ++r) {
        if (run_.stopped) return changed;
        tech.Unit(*this, 9 + r);
      }
      for (int c = 0; c < 9; ++c) {
        if (run_.stopped) return changed;
        tech.Unit(*this, c);
      }
      for (int b = 0; b < 9; ++b) {
        if (run_.stopped) return changed;
        tech.Unit(*this, 18 + b);
      }
    }
    if (run_.writes == writesBefore) return changed;
    ProcessMessageOrSleep(0);
    changed = true;
  }
  return changed;
}

namespace {

// Three 16-bit lanes of a word, each a mask of digits 1..9: bit 15 of lane j is set when lane j
// holds exactly one digit. Lanes cannot carry into each other: no lane exceeds 0x03FE.
inline uint64_t SingleDigitLanes(uint64_t x) {
  constexpr uint64_t kOne = 0x0000000100010001, kHigh = kOne << 15, kLow = kHigh - kOne;
  const uint64_t nonZero = (x + kLow) & kHigh;
  const uint64_t rest = ((x | kHigh) - kOne) & x;  // each lane without its lowest digit
  return nonZero & ~((rest + kLow) & kHigh);
}
inline uint32_t LaneBits(uint64_t lanes) {
  return static_cast<uint32_t>(((lanes >> 15) & 1) | ((lanes >> 30) & 2) | ((lanes >> 45) & 4));
}
inline uint64_t Lanes(uint16_t a, uint16_t b, uint16_t c) {
  return a | (uint64_t{b} << 16) | (uint64_t{c} << 32);
}
// Of three cells of a line segment, those whose two partners are both excluded.
constexpr uint8_t kBothPartners[8] = {0, 0, 0, 4, 0, 2, 1, 7};
constexpr uint8_t kDiv3[27] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4,
                               4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8};

}  // namespace

// Each cell's placement depends only on the pass's unit summary, so the pass first finds all
// of them and then writes them in row-major order, as the scan does.
bool Engine::SilentBenachbarte() {
  bool changed = false;
  while (!run_.stopped) {
    const uint32_t writesBefore = run_.writes;
    const TUnitInfo& info = run_.summary->Info(*run_.board);
    auto digits = [&](int u) { return info[u].Digits; };
    auto positions = [&](int u) { return info[u].Positions; };
    uint16_t rowBand[9], colBand[9];
    for (int k = 0; k < 9; ++k) {
      rowBand[k] = digits(9 + kOther1[k]) & digits(9 + kOther2[k]);
      colBand[k] = digits(kOther1[k]) & digits(kOther2[k]);
    }
    // The line segments inside one block for which the band leaves exactly one digit: bit
    // 3 * line + j for the block in stack j (rows) or band j (columns).
    constexpr uint64_t kBroadcast = 0x0000000100010001;
    uint32_t rowSegs = 0, colSegs = 0;
    for (int k = 0; k < 3; ++k) {
      const uint64_t bandBlocks =
          ~Lanes(digits(18 + 3 * k), digits(19 + 3 * k), digits(20 + 3 * k));
      const uint64_t stackBlocks = ~Lanes(digits(18 + k), digits(21 + k), digits(24 + k));
      for (int t = 3 * k; t < 3 * k + 3; ++t) {
        rowSegs |= LaneBits(SingleDigitLanes(rowBand[t] * kBroadcast & bandBlocks)) << (3 * t);
        colSegs |= LaneBits(SingleDigitLanes(colBand[t] * kBroadcast & stackBlocks)) << (3 * t);
      }
    }
    if (!(rowSegs | colSegs)) return changed;
    CellBits rowHit, hit;
    uint8_t digit[kCellCount];
    // Row tests: a partner column is excluded by the digit or by a single digit in this row.
    for (uint32_t x = rowSegs; x; x &= x - 1) {
      const int bit = __builtin_ctz(x), r = kDiv3[bit], j = bit - 3 * r, c0 = 3 * j;
      const uint16_t m = rowBand[r] & ~digits(18 + (r / 3) * 3 + j);
      unsigned excluded = 0;
      for (int t = 0; t < 3; ++t)
        excluded |=
            static_cast<unsigned>(((digits(c0 + t) & m) != 0) | ((positions(c0 + t) >> r) & 1))
            << t;
      const unsigned open = ~(positions(9 + r) >> c0) & 7;
      for (unsigned y = kBothPartners[excluded] & open; y; y &= y - 1) {
        const int cell = CellIndex(c0 + __builtin_ctz(y), r);
        rowHit.Add(cell);
        digit[cell] = static_cast<uint8_t>(LowDigit(m));
      }
    }
    hit = rowHit;
    // Column tests, for the cells the row test did not take.
    for (uint32_t x = colSegs; x; x &= x - 1) {
      const int bit = __builtin_ctz(x), c = kDiv3[bit], j = bit - 3 * c, r0 = 3 * j;
      const uint16_t m = colBand[c] & ~digits(18 + j * 3 + c / 3);
      unsigned excluded = 0, taken = 0;
      for (int t = 0; t < 3; ++t) {
        excluded |= static_cast<unsigned>(((digits(9 + r0 + t) & m) != 0) |
                                          ((positions(9 + r0 + t) >> c) & 1))
                    << t;
        taken |= static_cast<unsigned>(rowHit.Test(CellIndex(c, r0 + t))) << t;
      }
      const unsigned open = ~(positions(c) >> r0) & ~taken & 7;
      for (unsigned y = kBothPartners[excluded] & open; y; y &= y - 1) {
        const int cell = CellIndex(c, r0 + __builtin_ctz(y));
        hit.Add(cell);
        digit[cell] = static_cast<uint8_t>(LowDigit(m));
      }
    }
    hit.ForEach([&](int cell) { SilentWrite(cell, static_cast<CellMask>(1u << digit[cell])); });
    if (run_.writes == writesBefore) return changed;
    ProcessMessageOrSleep(0);
    changed = true;
  }
  return changed;
}

// ---------------------------------------------------------------------------------------------
// Solver loop and candidate filling

bool Engine::SetFieldsTo1upto9(uint8_t mode) {
  MainOpScope op(*this);
  TBoardRecord& board = *run_.board;
  std::array<CellMask, kCellCount> copy = board.Cells;
  const int32_t stepsBefore = run_.silent ? run_.steps : g_.SolverSteps;
  const bool shown = !run_.silent && g_.ShowSteps && window_;
  if (shown) {
    if (mode == 0) ShowText(1043);
    if (mode == 1) ShowText(1044);
    if (mode == 2) ShowText(1045);
  }
  bool changed = false;
  if (mode == 2) {
    const int32_t sel = window_ ? window_->GetSelIndex() : g_.SelIndex;
    if (sel >= 0 && sel < kCellCount && !board.Given.Test(sel))
      changed = SwapCell(copy[sel], kAllCandidates);
  } else {
    for (int i = 0; i < kCellCount; ++i) {
      if (board.Given.Test(i)) continue;
      if ((mode == 1 || copy[i] == 0) && SwapCell(copy[i], kAllCandidates)) changed = true;
    }
  }
  if (!changed) return false;
  if (shown) {
    window_->ApplyCells(copy, window_->GetSelIndex(), false);
    window_->AfterCellChange(0, 1);
    if (g_.SingleStep) RequestStop();
    if (mode == 0 || mode == 1) window_->SetInputMode(4);
  } else {
    board.Cells = copy;
    if (run_.silent) {
      ++run_.writes;
      ++run_.singles;
      if (run_.summary) run_.summary->Rebuild(board);
    }
  }
  // The whole filling is one step.
  (run_.silent ? run_.steps : g_.SolverSteps) = SatAdd(stepsBefore, 1);
  return true;
}

void Engine::SolverLoop() {
  if (run_.silent) {
    SilentSolverLoop();
    return;
  }
  while (!RunStopped()) {
    if (BenachbarteSpaltenZeilenDesBlocks()) continue;
    if (AutoClean(kSolverScope)) continue;
    if (SeekUniqueValues(kSolverScope)) continue;
    if (SeekUnmistakableValuesIn3x3Group(kSolverScope)) continue;
    if (SameNumSetInDiffFields(kSolverScope)) continue;
    break;
  }
}

// A silent run skips a technique that is known to find nothing: its last call ended with a
// pass that changed nothing, and the board has not changed since in anything that technique
// reads. Cross-hatching and cleaning read only the single digits, and every other change only
// removes candidates, which cannot give them new work; the other three read every candidate.
// Skipping is invisible: such a pass shows, counts and dispatches nothing in a silent run.
void Engine::SilentSolverLoop() {
  constexpr uint32_t kNever = UINT32_MAX;
  uint32_t seen[5] = {kNever, kNever, kNever, kNever, kNever};
  while (!run_.stopped) {
    if (seen[0] != run_.singles) {
      const bool changed = SilentBenachbarte();
      seen[0] = run_.singles;
      if (changed) continue;
    }
    if (seen[1] != run_.singles) {
      const bool changed = SilentDrive<AutoCleanTech>();
      seen[1] = run_.singles;
      if (changed) continue;
    }
    if (seen[2] != run_.writes) {
      const bool changed = SilentDrive<SeekUniqueTech>();
      seen[2] = run_.writes;
      if (changed) continue;
    }
    if (seen[3] != run_.writes) {
      const bool changed = SilentDrive<SeekUnmistakableTech>();
      seen[3] = run_.writes;
      if (changed) continue;
    }
    if (seen[4] != run_.writes) {
      const bool changed = SilentDrive<SameNumSetTech>();
      seen[4] = run_.writes;
      if (changed) continue;
    }
    break;
  }
}

// SetFieldsTo1upto9(1) on a silent record, which also sets up the record's summary.
void Engine::SilentFill() {
  TBoardRecord& b = *run_.board;
  bool changed = false;
  for (int i = 0; i < kCellCount; ++i) {
    const bool given = b.Given.Test(i);
    changed |= !given & (b.Cells[i] != kAllCandidates);
    b.Cells[i] = given ? b.Cells[i] : kAllCandidates;
  }
  if (changed) {
    ++run_.writes;
    ++run_.singles;
    run_.steps = SatAdd(run_.steps, 1);
  }
  // All cells but the clues now list every candidate.
  CellBits clues;
  for (int k = 0; k < 11; ++k) clues.w[k >> 3] |= uint64_t{b.Given.bytes[k]} << (8 * (k & 7));
  clues = clues & kAllCells;
  run_.summary->Rebuild(b, clues);
}

bool Engine::SilentSolve(TBoardRecord& b, int32_t& steps) {
  SummaryCache summary;
  RunContext ctx;
  ctx.board = &b;
  ctx.silent = true;
  ctx.summary = &summary;
  ContextScope scope(*this, ctx);
  SilentFill();
  SolverLoop();
  steps = run_.steps;
  // A run stopped by the step limit was cycling on a contradiction.
  if (run_.stopped) return false;
  TUnitInfo scratch;
  return CurrentUnitInfo(scratch) == FullUnitInfo;
}

bool Engine::RunLogicSolver(TBoardRecord& b) {
  if (&b != &g_.Board) {
    int32_t steps = 0;
    const bool solved = SilentSolve(b, steps);
    if (mainDepth_ == 0) g_.SolverSteps = steps;
    return solved;
  }
  ContextScope scope(*this, MainContext());
  MainOpScope op(*this);
  ClearStop();
  struct RestoreShowSteps {
    bool& flag;
    bool saved;
    ~RestoreShowSteps() { flag = saved; }
  } restore{g_.ShowSteps, g_.ShowSteps};
  g_.ShowSteps = true;
  g_.SolverSteps = 0;
  if (!stopped_) SetFieldsTo1upto9(0);
  SolverLoop();
  return window_ ? window_->CheckSolved(false) : IsSolved(g_.Board);
}

bool Engine::SolveFromGivens(TBoardRecord& b) {
  ClearNonGiven(b);
  return SolveBoard(b);
}

bool Engine::SudokuToRecord(TBoardRecord& b, std::string_view s, bool check) {
  if (!nb::SudokuToRecord(b, s)) return false;
  return check ? SolveBoard(b) : true;
}

// ---------------------------------------------------------------------------------------------
// Grid generator

bool Engine::GenerateSolutionGrid(TBoardRecord& board) {
  platform_.Randomize();
  board = TBoardRecord{};
  TUnitInfo units{};
  auto& cells = board.Cells;
  auto clear = [&](int cell, int d) {
    const uint16_t bit = static_cast<uint16_t>(1u << d);
    const int r = RowOf(cell), c = ColOf(cell), b = BlockOf(cell);
    cells[cell] = 0;
    units[c].Digits &= static_cast<uint16_t>(~bit);
    units[c].Positions &= static_cast<uint16_t>(~(1u << r));
    units[9 + r].Digits &= static_cast<uint16_t>(~bit);
    units[9 + r].Positions &= static_cast<uint16_t>(~(1u << c));
    units[18 + b].Digits &= static_cast<uint16_t>(~bit);
    units[18 + b].Positions &= static_cast<uint16_t>(~(1u << PosInBlock(cell)));
  };
  auto displace = [&](int unit, int d) {
    const uint16_t bit = static_cast<uint16_t>(1u << d);
    if (!(units[unit].Digits & bit)) return;
    for (int p = 0; p < 9; ++p) {
      const int cell = kUnits.cell[unit][p];
      if (cells[cell] == bit) {
        clear(cell, d);
        return;
      }
    }
  };

  StartTimeout(1000);
  const uint32_t start = platform_.TickCount();
  bool complete = false;
  for (;;) {
    for (int i = 0; i < kCellCount; ++i) {
      if (cells[i]) continue;
      const int r = RowOf(i), c = ColOf(i), b = BlockOf(i);
      for (int t = 0; t < 8; ++t) {
        // Relaxation: bit 1 ignores the block, bit 2 the column, bit 4 the row.
        const uint32_t relax = t == 0 ? 0 : platform_.Random(7) + 1;
        uint16_t used = 0;
        if (!(relax & 1)) used |= units[18 + b].Digits;
        if (!(relax & 2)) used |= units[c].Digits;
        if (!(relax & 4)) used |= units[9 + r].Digits;
        const uint16_t allowed = static_cast<uint16_t>(kAllCandidates & ~used);
        if (!allowed) continue;
        const int n = __builtin_popcount(allowed);
        const int d = NthCandidate(allowed, static_cast<int>(platform_.Random(n)) + 1);
        if (relax & 1) displace(18 + b, d);
        if (relax & 2) displace(c, d);
        if (relax & 4) displace(9 + r, d);
        const uint16_t bit = static_cast<uint16_t>(1u << d);
        cells[i] = bit;
        units[c].Digits |= bit;
        units[c].Positions |= static_cast<uint16_t>(1u << r);
        units[9 + r].Digits |= bit;
        units[9 + r].Positions |= static_cast<uint16_t>(1u << c);
        units[18 + b].Digits |= bit;
        units[18 + b].Positions |= static_cast<uint16_t>(1u << PosInBlock(i));
        break;
      }
    }
    // No messages are dispatched here, so the time is read directly.
    if (g_.TimedOut || platform_.TickCount() - start >= 1000) {
      g_.TimedOut = true;
      break;
    }
    if (units == FullUnitInfo) {
      complete = true;
      break;
    }
  }
  StopTimeout();
  return complete;
}

// ---------------------------------------------------------------------------------------------
// Puzzle reducer

bool Engine::TestPrefix(const std::array<uint8_t, kCellCount>& order, const TBoardRecord& solution,
                        int k, int32_t& steps) {
  TBoardRecord rec{};
  for (int j = 0; j <= k; ++j) {
    const int cell = order[j];
    rec.Cells[cell] = solution.Cells[cell];
    rec.Given.Set(cell);
  }
  const bool solved = SilentSolve(rec, steps);
  if (mainDepth_ == 0) g_.SolverSteps = steps;
  return solved;
}

void Engine::FindBestGivens(bool noTimeLimit, const TBoardRecord& solution,
                            std::array<uint8_t, kCellCount>& bestOrder, int32_t& bestCount,
                            ReducerProgress* label) {
  // A search stopped before its first attempt still hands back a permutation.
  for (int i = 0; i < kCellCount; ++i) bestOrder[i] = static_cast<uint8_t>(i);
  reducerAttempts_ = 0;
  reducerBestSteps_ = 0;
  if (label) label->ShowBest(81, 0);
  if (noTimeLimit) {
    StopTimeout();
    g_.TimedOut = false;
  } else {
    StartTimeout(2000);
  }
  PumpMessages(100);
  bestCount = 81;
  int32_t bestSteps = 0;
  const uint8_t target = g_.OptimizeTarget;
  std::array<uint8_t, kCellCount> order;
  auto test = [&](int k, int32_t& steps) { return TestPrefix(order, solution, k, steps); };

  while (!g_.TimedOut) {
    // Random order: cell i goes into the (r + 1)-th free slot.
    std::array<uint8_t, kCellCount> freeSlots;
    for (int i = 0; i < kCellCount; ++i) freeSlots[i] = static_cast<uint8_t>(i);
    for (int i = 0; i < kCellCount; ++i) {
      const int left = kCellCount - i;
      const int r = static_cast<int>(platform_.Random(static_cast<uint32_t>(left)));
      order[freeSlots[r]] = static_cast<uint8_t>(i);
      for (int j = r; j < left - 1; ++j) freeSlots[j] = freeSlots[j + 1];
    }

    PrefixSearch search = BisectPrefix(test);
    DropPass(order, search, test);
    ++reducerAttempts_;

    const int32_t count = search.hi + 1;
    if (IsBetterAttempt(target, count, search.steps, bestCount, bestSteps)) {
      bestCount = count;
      bestSteps = search.steps;
      bestOrder = order;
      reducerBestSteps_ = bestSteps;
      if (label) label->ShowBest(bestCount, bestSteps);
      PumpMessages(50);
    }
    PumpMessages(5);
  }
  StopTimeout();
}

// ---------------------------------------------------------------------------------------------

void GetUnitInfo(const GameState& g, TUnitInfo& info) {
  BuildUnitInfo(g.Board, info);
}

void InitGlobals(GameState& g, KeyboardLayer& keyboard, const std::string& version) {
  for (int n = 1; n <= 9; ++n) {
    NumPadKey& key = g.NumPadKeyTable[n - 1];
    key.Vk = 0x60 + n;
    key.Scan = keyboard.ScanCodeOfVk(key.Vk);
    key.VkFromScan = keyboard.VkOfScanCode(key.Scan);
  }
  g.VersionString = version;
}

}  // namespace nb
