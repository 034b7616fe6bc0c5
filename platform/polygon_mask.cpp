#include "platform/polygon_mask.h"

#include <algorithm>

namespace nb {
namespace {

// b > 0.
int64_t CeilDiv(int64_t a, int64_t b) {
  return a >= 0 ? (a + b - 1) / b : -(-a / b);
}
int64_t FloorDiv(int64_t a, int64_t b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// A polygon edge that is not horizontal, from its top end downwards.
struct Edge {
  int32_t X0 = 0, Y0 = 0, Dx = 0, Dy = 0;
  int32_t Polygon = 0;
  int32_t Dir = 0;
  int32_t XAt(int32_t y) const {
    return static_cast<int32_t>(X0 + CeilDiv(int64_t{y - Y0} * Dx, Dy));
  }
};

// A change of a polygon's winding number by Dir: at column At of a row where an edge crosses
// it, or from row At on where an edge lies left of the picture (Dir) or no longer does (-Dir).
struct WindingStep {
  int32_t At = 0;
  int32_t Polygon = 0;
  int32_t Dir = 0;
};

// The rows From..To - 1 on which an edge crosses the picture.
struct InsideRun {
  int32_t From = 0, To = 0;
  int32_t Edge = 0;
};

// An edge's x from row to row without a division: (y - Y0) * Dx = Q * Dy + R, 0 <= R < Dy.
struct EdgeStepper {
  int32_t To = 0, Polygon = 0, Dir = 0;
  int64_t X0 = 0, Q = 0, R = 0, StepQ = 0, StepR = 0, Dy = 0;

  EdgeStepper(const Edge& e, int32_t from, int32_t to)
      : To(to), Polygon(e.Polygon), Dir(e.Dir), X0(e.X0), Dy(e.Dy) {
    const int64_t n = int64_t{from - e.Y0} * e.Dx;
    Q = FloorDiv(n, e.Dy);
    R = n - Q * e.Dy;
    StepQ = FloorDiv(e.Dx, e.Dy);
    StepR = e.Dx - StepQ * e.Dy;
  }
  int32_t X() const { return static_cast<int32_t>(X0 + Q + (R > 0 ? 1 : 0)); }
  void Step() {
    Q += StepQ;
    R += StepR;
    if (R >= Dy) R -= Dy, ++Q;
  }
};

struct Span {
  int32_t Left = 0, Right = 0;
  friend bool operator==(const Span&, const Span&) = default;
};

// Sorts by a key in 0..limit in one pass over the items and one over the keys.
template <class T, class Key>
void CountingSort(std::vector<T>& items, std::vector<T>& scratch, std::vector<size_t>& start,
                  size_t limit, Key key) {
  start.assign(limit + 2, 0);
  for (const T& t : items) ++start[static_cast<size_t>(key(t)) + 1];
  for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  scratch.resize(items.size());
  for (const T& t : items) scratch[start[static_cast<size_t>(key(t))]++] = t;
  items.swap(scratch);
}

// The first row in [from, to) for which pred holds; pred turns from false to true once.
template <class Pred>
int32_t FirstRow(int32_t from, int32_t to, Pred pred) {
  while (from < to) {
    const int32_t mid = from + (to - from) / 2;
    if (pred(mid))
      to = mid;
    else
      from = mid + 1;
  }
  return from;
}

// One pass over the picture's rows. An edge left of the picture only shifts its polygon's
// winding number for the whole row, and one right of it changes nothing there, so only the
// rows on which an edge crosses the picture cost anything per row.
// One builder serves mask after mask and keeps its buffers: fresh pages for them cost more
// than the sweep itself.
class MaskBuilder {
 public:
  // Starts a new mask; one edge a point at the most.
  void Reset(int32_t width, int32_t height, bool addWhole, size_t points) {
    width_ = width;
    height_ = height;
    addWhole_ = addWhole;
    subtracted_.clear();
    edges_.clear();
    leftChanges_.clear();
    insideRuns_.clear();
    active_.clear();
    rects_.clear();
    leftAdded_ = leftSubtracted_ = 0;
    bandTop_ = bandBottom_ = 0;
    bandOpen_ = false;
    edges_.reserve(points);
    insideRuns_.reserve(points);
  }

  // Gives the buffers back once a mask of a large project has made them large.
  void ReleaseIfLarge() {
    const size_t bytes =
        edges_.capacity() * sizeof(Edge) + insideRuns_.capacity() * sizeof(InsideRun) * 2 +
        (leftChanges_.capacity() + crossings_.capacity() + sortedSteps_.capacity()) *
            sizeof(WindingStep) +
        active_.capacity() * sizeof(EdgeStepper) + keyStart_.capacity() * sizeof(size_t) +
        rects_.capacity() * sizeof(MaskRect);
    if (bytes > kKeptBytes) *this = MaskBuilder();
  }

  void AddPolygon(const MaskPolygon& polygon, bool subtracted) {
    const auto id = static_cast<int32_t>(subtracted_.size());
    subtracted_.push_back(subtracted);
    if (polygon.empty()) return;
    MaskPoint prev = polygon.back();
    for (const MaskPoint& p : polygon) {
      AddEdge(prev, p, id);
      prev = p;
    }
  }

  std::vector<MaskRect> Run() {
    const auto rows = static_cast<size_t>(height_);
    CountingSort(leftChanges_, sortedSteps_, keyStart_, rows,
                 [](const WindingStep& c) { return c.At; });
    CountingSort(insideRuns_, runScratch_, keyStart_, rows,
                 [](const InsideRun& r) { return r.From; });
    leftWinding_.assign(subtracted_.size(), 0);
    winding_.assign(subtracted_.size(), 0);
    size_t nextChange = 0, nextRun = 0;
    for (int32_t y = 0; y < height_; ++y) {
      for (; nextChange < leftChanges_.size() && leftChanges_[nextChange].At == y; ++nextChange) {
        const WindingStep& c = leftChanges_[nextChange];
        Wind(leftWinding_[c.Polygon], c.Polygon, c.Dir, leftAdded_, leftSubtracted_);
      }
      for (; nextRun < insideRuns_.size() && insideRuns_[nextRun].From == y; ++nextRun) {
        const InsideRun& r = insideRuns_[nextRun];
        active_.emplace_back(edges_[static_cast<size_t>(r.Edge)], r.From, r.To);
      }
      std::erase_if(active_, [y](const EdgeStepper& e) { return e.To <= y; });
      RowSpans();
      AddRow(y);
    }
    CloseBand();
    return rects_;  // a copy of its size: the buffer stays for the next mask
  }

 private:
  void AddEdge(MaskPoint a, MaskPoint b, int32_t polygon) {
    if (a.Y == b.Y) return;
    const bool down = a.Y < b.Y;
    const MaskPoint top = down ? a : b, bottom = down ? b : a;
    const Edge e{top.X, top.Y, bottom.X - top.X, bottom.Y - top.Y, polygon, down ? 1 : -1};
    const int32_t from = std::max<int32_t>(top.Y, 0), to = std::min<int32_t>(bottom.Y, height_);
    if (from >= to) return;
    // x moves one way along the edge: the rows left of the picture, inside and right of it
    // are three runs.
    int32_t inFrom = 0, inTo = 0, leftFrom = 0, leftTo = 0;
    const int32_t first = e.XAt(from), last = e.XAt(to - 1);
    if (std::min(first, last) > 0 && std::max(first, last) < width_) {
      inFrom = from;
      inTo = to;
    } else if (e.Dx >= 0) {
      leftFrom = from;
      leftTo = inFrom = FirstRow(from, to, [&](int32_t y) { return e.XAt(y) > 0; });
      inTo = FirstRow(inFrom, to, [&](int32_t y) { return e.XAt(y) >= width_; });
    } else {
      inFrom = FirstRow(from, to, [&](int32_t y) { return e.XAt(y) < width_; });
      inTo = leftFrom = FirstRow(inFrom, to, [&](int32_t y) { return e.XAt(y) <= 0; });
      leftTo = to;
    }
    if (leftFrom < leftTo) {
      leftChanges_.push_back({leftFrom, polygon, e.Dir});
      leftChanges_.push_back({leftTo, polygon, -e.Dir});
    }
    if (inFrom < inTo) {
      insideRuns_.push_back({inFrom, inTo, static_cast<int32_t>(edges_.size())});
      edges_.push_back(e);
    }
  }

  // Adds dir to a polygon's winding number and keeps the counts of added and subtracted
  // polygons with a winding number other than 0.
  void Wind(int32_t& winding, int32_t polygon, int32_t dir, int32_t& added,
            int32_t& subtracted) const {
    const bool was = winding != 0;
    winding += dir;
    const bool is = winding != 0;
    if (was == is) return;
    int32_t& count = subtracted_[static_cast<size_t>(polygon)] ? subtracted : added;
    count += is ? 1 : -1;
  }

  // Active edges keep their order from row to row except where they cross, so an insertion
  // sort costs one look per edge; false when edges cross so much that it gave up.
  bool SortActive() {
    const size_t budget = 8 * active_.size() + 64;
    size_t moves = 0;
    for (size_t i = 1; i < active_.size(); ++i) {
      const EdgeStepper e = active_[i];
      const int32_t x = e.X();
      size_t j = i;
      for (; j > 0 && active_[j - 1].X() > x && moves <= budget; --j, ++moves)
        active_[j] = active_[j - 1];
      active_[j] = e;
      if (moves > budget) return false;
    }
    return true;
  }

  void SortCrossings() {
    // Many crossings on a narrow picture are counted into columns instead of compared.
    if (crossings_.size() < 64 || crossings_.size() * 8 < static_cast<size_t>(width_)) {
      std::sort(crossings_.begin(), crossings_.end(),
                [](const WindingStep& a, const WindingStep& b) { return a.At < b.At; });
      return;
    }
    CountingSort(crossings_, sortedSteps_, keyStart_, static_cast<size_t>(width_),
                 [](const WindingStep& c) { return c.At; });
  }

  void RowSpans() {
    crossings_.clear();
    const bool sorted = SortActive();
    for (EdgeStepper& e : active_) {
      crossings_.push_back({e.X(), e.Polygon, e.Dir});
      e.Step();
    }
    if (!sorted) SortCrossings();
    for (const WindingStep& c : crossings_) winding_[c.Polygon] = leftWinding_[c.Polygon];
    int32_t added = leftAdded_, subtracted = leftSubtracted_;
    const auto covered = [&] { return (addWhole_ || added > 0) && subtracted == 0; };
    spans_.clear();
    bool inside = covered();
    int32_t start = 0;
    for (size_t i = 0; i < crossings_.size();) {
      const int32_t x = crossings_[i].At;
      for (; i < crossings_.size() && crossings_[i].At == x; ++i)
        Wind(winding_[crossings_[i].Polygon], crossings_[i].Polygon, crossings_[i].Dir, added,
             subtracted);
      const bool now = covered();
      if (now == inside) continue;
      if (now)
        start = x;
      else
        spans_.push_back({start, x});
      inside = now;
    }
    if (inside) spans_.push_back({start, width_});
  }

  // Rows alike follow each other in one band.
  void AddRow(int32_t y) {
    if (bandOpen_ && spans_ == bandSpans_) {
      bandBottom_ = y + 1;
      return;
    }
    CloseBand();
    if (spans_.empty()) return;
    bandSpans_ = spans_;
    bandTop_ = y;
    bandBottom_ = y + 1;
    bandOpen_ = true;
  }

  void CloseBand() {
    if (!bandOpen_) return;
    for (const Span& s : bandSpans_) rects_.push_back({s.Left, bandTop_, s.Right, bandBottom_});
    bandOpen_ = false;
  }

  static constexpr size_t kKeptBytes = 8u << 20;

  int32_t width_ = 0, height_ = 0;
  bool addWhole_ = false;
  std::vector<uint8_t> subtracted_;
  std::vector<Edge> edges_;
  std::vector<WindingStep> leftChanges_;
  std::vector<InsideRun> insideRuns_, runScratch_;
  std::vector<EdgeStepper> active_;
  // By polygon: the winding number left of the picture, and that of the row being swept.
  std::vector<int32_t> leftWinding_, winding_;
  int32_t leftAdded_ = 0, leftSubtracted_ = 0;
  std::vector<WindingStep> crossings_, sortedSteps_;
  std::vector<size_t> keyStart_;
  std::vector<Span> spans_, bandSpans_;
  int32_t bandTop_ = 0, bandBottom_ = 0;
  bool bandOpen_ = false;
  std::vector<MaskRect> rects_;
};

}  // namespace

std::vector<MaskRect> BuildPolygonMask(const std::vector<MaskPolygon>* added,
                                       const std::vector<MaskPolygon>& subtracted, int32_t width,
                                       int32_t height) {
  if (width <= 0 || height <= 0) return {};
  thread_local MaskBuilder builder;
  size_t points = 0;
  for (const MaskPolygon& p : subtracted) points += p.size();
  if (added)
    for (const MaskPolygon& p : *added) points += p.size();
  builder.Reset(width, height, added == nullptr, points);
  if (added)
    for (const MaskPolygon& p : *added) builder.AddPolygon(p, false);
  for (const MaskPolygon& p : subtracted) builder.AddPolygon(p, true);
  std::vector<MaskRect> rects = builder.Run();
  builder.ReleaseIfLarge();
  return rects;
}

}  // namespace nb
