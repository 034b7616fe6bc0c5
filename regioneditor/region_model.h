// The data the region editor works on: points, the point list of one region with its kind,
// the ordered list of all regions, the placement rule and the region captions. Plain C++.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/polygon_mask.h"

namespace mw {

// One point in picture pixels. Made from wider integers, each coordinate keeps its low 16 bits.
struct TRegionPoint {
  int16_t x = 0;
  int16_t y = 0;

  static TRegionPoint FromInts(int64_t x, int64_t y) {
    return {static_cast<int16_t>(static_cast<uint16_t>(x & 0xFFFF)),
            static_cast<int16_t>(static_cast<uint16_t>(y & 0xFFFF))};
  }
  // x in the low 16 bits, y in the high 16 bits.
  uint32_t Packed() const {
    return static_cast<uint32_t>(static_cast<uint16_t>(x)) |
           (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
  }
  static TRegionPoint FromPacked(uint32_t w) {
    return {static_cast<int16_t>(static_cast<uint16_t>(w & 0xFFFF)),
            static_cast<int16_t>(static_cast<uint16_t>(w >> 16))};
  }
  friend bool operator==(const TRegionPoint&, const TRegionPoint&) = default;
};

enum : uint8_t { kKindAdd = 0, kKindSub = 1 };

// "Add Region", "Sub Region".
const char* KindName(uint8_t kind);

// An index outside a list's range: "Listenindex überschreitet das Maximum (%d)".
class ListIndexError : public std::out_of_range {
 public:
  explicit ListIndexError(int32_t index);
};

class TCoordList;

// Told when a point is inserted into or deleted from a list that sits in an observed region
// list; the editor keeps its point list box in step through it.
class CoordListObserver {
 public:
  virtual ~CoordListObserver() = default;
  virtual void Notify(const TCoordList& list) = 0;
};

// The points of one region in polygon order; Kind is fixed at creation.
class TCoordList {
 public:
  explicit TCoordList(uint8_t kind) : Kind(kind) {}

  const uint8_t Kind;

  int32_t Count() const { return static_cast<int32_t>(points_.size()); }
  void AddPoint(TRegionPoint p);
  // Index 0..Count; Count appends.
  void InsertPoint(int32_t index, TRegionPoint p);
  TRegionPoint GetPoint(int32_t index) const;
  // Replacing and exchanging do not notify: the callers repaint themselves.
  void SetPoint(int32_t index, TRegionPoint p);
  void Delete(int32_t index);
  void Exchange(int32_t index1, int32_t index2);
  const std::vector<TRegionPoint>& Points() const { return points_; }

  void SetObserver(CoordListObserver* observer) { observer_ = observer; }

 private:
  void Notify() {
    if (observer_) observer_->Notify(*this);
  }
  void CheckIndex(int32_t index, int32_t last) const;

  std::vector<TRegionPoint> points_;
  CoordListObserver* observer_ = nullptr;
};

// All regions of the picture, in order; owns them. The observer is handed to every region
// that enters the list.
class TRegionList {
 public:
  explicit TRegionList(CoordListObserver* observer = nullptr) : observer_(observer) {}

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  TCoordList& operator[](int32_t index) const;
  void Insert(int32_t index, std::unique_ptr<TCoordList> region);
  void Add(std::unique_ptr<TCoordList> region) { Insert(Count(), std::move(region)); }
  // The region is destroyed.
  void Delete(int32_t index);
  void Clear() { items_.clear(); }
  int32_t IndexOf(const TCoordList* region) const;
  // The points of all regions together.
  size_t PointCount() const;

 private:
  std::vector<std::unique_ptr<TCoordList>> items_;
  CoordListObserver* observer_;
};

// The two polygon lists the script of a project holds, counted as the game counts a skin's
// lists (nb::MaskListSize): the additive and the subtractive regions apart, each of at least
// nb::kMinMaskPolygonPoints points.
struct ProjectMaskSize {
  nb::MaskListSize Add;
  nb::MaskListSize Sub;

  void AddRegion(uint8_t kind, size_t points) { (kind == kKindSub ? Sub : Add).AddPolygon(points); }
  // Whether a skin's window shape can hold both lists; the loader refuses any other project.
  bool WithinLimits() const { return Add.WithinLimits() && Sub.WithinLimits(); }
};
ProjectMaskSize MaskSizeOf(const TRegionList& regions);

// Whether Region, one of Regions, may take MorePoints more points, and whether a new region of
// Kind with Points points may join them: the editor refuses an edit past the limits, so every
// project it saves opens again.
bool CanAddPoints(const TRegionList& regions, const TCoordList& region, size_t morePoints);
bool CanAddRegion(const TRegionList& regions, uint8_t kind, size_t points);

// Where a new region goes: a subtractive one to the end, an additive one before the first
// subtractive one (or to the end when there is none).
int32_t PlacementIndex(const TRegionList& regions, uint8_t kind);

// Entry Index's caption: "Add Region 1", "Sub Region 3" (counted over the whole list).
std::string RegionCaption(const TRegionList& regions, int32_t index);

}  // namespace mw
