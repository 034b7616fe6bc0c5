// The region model: points, point lists with their observer, the region list, the placement
// rule and the captions.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "regioneditor/region_model.h"

namespace mw {
namespace {

std::unique_ptr<TCoordList> Region(uint8_t kind, std::vector<TRegionPoint> points = {}) {
  auto r = std::make_unique<TCoordList>(kind);
  for (auto p : points) r->AddPoint(p);
  return r;
}

std::vector<std::string> Captions(const TRegionList& regions) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < regions.Count(); ++i) out.push_back(RegionCaption(regions, i));
  return out;
}

TEST(RegionPoint, WidePointsKeepTheirLow16Bits) {
  struct Case {
    int64_t x, y;
    int16_t ex, ey;
  } cases[] = {{32767 + 1, -32768 - 1, -32768, 32767},
               {65536 + 5, 0, 5, 0},
               {-1, -5, -1, -5},
               {0x12345678, 70000, 0x5678, 70000 - 65536}};
  for (const auto& c : cases) {
    const auto p = TRegionPoint::FromInts(c.x, c.y);
    EXPECT_EQ(p.x, c.ex) << c.x;
    EXPECT_EQ(p.y, c.ey) << c.y;
  }
}

TEST(RegionPoint, PackedFormHasXInTheLowWord) {
  const TRegionPoint p{-3, -7};
  EXPECT_EQ(p.Packed(), 0xFFF9FFFDu);
  EXPECT_EQ(TRegionPoint::FromPacked(0x000C'FFFBu), (TRegionPoint{-5, 12}));
  EXPECT_EQ(TRegionPoint::FromPacked(p.Packed()), p);
}

TEST(CoordList, PointsReadBackAsTheyWereAdded) {
  TCoordList list(kKindAdd);
  list.AddPoint({0, 0});
  list.AddPoint({10, -3});
  list.AddPoint({-7, 4});
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetPoint(0), (TRegionPoint{0, 0}));
  EXPECT_EQ(list.GetPoint(1), (TRegionPoint{10, -3}));
  EXPECT_EQ(list.GetPoint(2), (TRegionPoint{-7, 4}));
}

TEST(CoordList, InsertAtTheEndsAndExchange) {
  TCoordList list(kKindSub);
  list.InsertPoint(0, {1, 1});
  list.InsertPoint(1, {3, 3});
  list.InsertPoint(1, {2, 2});
  list.Exchange(0, 2);
  EXPECT_EQ(list.Points(), (std::vector<TRegionPoint>{{3, 3}, {2, 2}, {1, 1}}));
  list.SetPoint(1, {9, 9});
  list.Delete(0);
  EXPECT_EQ(list.Points(), (std::vector<TRegionPoint>{{9, 9}, {1, 1}}));
}

TEST(CoordList, IndexOutsideTheRangeFailsAndChangesNothing) {
  TCoordList list(kKindAdd);
  list.AddPoint({1, 2});
  EXPECT_THROW(list.InsertPoint(2, {0, 0}), ListIndexError);
  EXPECT_THROW(list.InsertPoint(-1, {0, 0}), ListIndexError);
  EXPECT_THROW(list.GetPoint(1), ListIndexError);
  EXPECT_THROW(list.SetPoint(1, {0, 0}), ListIndexError);
  EXPECT_THROW(list.Delete(-1), ListIndexError);
  EXPECT_THROW(list.Exchange(0, 1), ListIndexError);
  EXPECT_EQ(list.Points(), (std::vector<TRegionPoint>{{1, 2}}));
  try {
    list.GetPoint(5);
  } catch (const ListIndexError& e) {
    EXPECT_STREQ(e.what(), "Listenindex überschreitet das Maximum (5)");
  }
}

struct CountingObserver : CoordListObserver {
  std::vector<int32_t> counts;
  void Notify(const TCoordList& list) override { counts.push_back(list.Count()); }
};

TEST(CoordList, InsertAndDeleteNotifyReplaceAndExchangeDoNot) {
  CountingObserver observer;
  TRegionList regions(&observer);
  regions.Add(Region(kKindAdd));
  TCoordList& list = regions[0];
  list.InsertPoint(0, {0, 0});
  list.AddPoint({5, 5});
  list.SetPoint(0, {1, 1});
  list.Exchange(0, 1);
  list.Delete(1);
  EXPECT_EQ(observer.counts, (std::vector<int32_t>{1, 2, 1}));
}

TEST(RegionList, PlacementKeepsAdditiveRegionsBeforeSubtractiveOnes) {
  TRegionList regions;
  EXPECT_EQ(PlacementIndex(regions, kKindAdd), 0);
  EXPECT_EQ(PlacementIndex(regions, kKindSub), 0);
  regions.Add(Region(kKindAdd));
  regions.Add(Region(kKindSub));
  EXPECT_EQ(Captions(regions), (std::vector<std::string>{"Add Region 1", "Sub Region 2"}));
  const int32_t at = PlacementIndex(regions, kKindAdd);
  EXPECT_EQ(at, 1);
  regions.Insert(at, Region(kKindAdd));
  EXPECT_EQ(Captions(regions),
            (std::vector<std::string>{"Add Region 1", "Add Region 2", "Sub Region 3"}));
  EXPECT_EQ(PlacementIndex(regions, kKindSub), 3);
  regions.Delete(0);
  EXPECT_EQ(Captions(regions), (std::vector<std::string>{"Add Region 1", "Sub Region 2"}));
}

TEST(RegionList, DeletedRegionsAreDestroyed) {
  TRegionList regions;
  auto region = Region(kKindAdd, {{1, 1}});
  const TCoordList* raw = region.get();
  regions.Add(std::move(region));
  EXPECT_EQ(regions.IndexOf(raw), 0);
  regions.Delete(0);
  EXPECT_EQ(regions.Count(), 0);
  EXPECT_EQ(regions.IndexOf(raw), -1);
  EXPECT_THROW(regions[0], ListIndexError);
}

// Regions regions, the first of them holding Points points.
// Regions of Kind: Count regions of Points points each.
struct Group {
  uint8_t kind;
  size_t count, points;
};
TRegionList RegionsOf(const std::vector<Group>& groups) {
  TRegionList list;
  for (const Group& g : groups)
    for (size_t i = 0; i < g.count; ++i) {
      auto r = Region(g.kind);
      for (size_t k = 0; k < g.points; ++k) r->AddPoint(TRegionPoint::FromInts(k, i));
      list.Add(std::move(r));
    }
  return list;
}

// Each kind of region counts apart, and a region of fewer than 3 points not at all, as the game
// counts the two lists of the script.
TEST(RegionList, GrowsOnlyWithinWhatASkinCanUse) {
  using nb::kMaxMaskPoints, nb::kMaxMaskPolygons;
  constexpr size_t kMost = kMaxMaskPolygons;
  enum Edit { kNewRegion, kNewPointInFirst, kNewPointInLast };
  struct Case {
    const char* what;
    std::vector<Group> regions;
    Edit edit;
    uint8_t kind;   // of a new region
    size_t points;  // of a new region, or new points
    bool allowed;
  } cases[] = {
      {"a region up to the most", {{kKindAdd, kMost - 1, 3}}, kNewRegion, kKindAdd, 3, true},
      {"a region past the most", {{kKindAdd, kMost, 3}}, kNewRegion, kKindAdd, 3, false},
      {"a subtractive region beside the most additive ones",
       {{kKindAdd, kMost, 3}, {kKindSub, kMost - 1, 3}},
       kNewRegion,
       kKindSub,
       3,
       true},
      {"a subtractive region past the most",
       {{kKindSub, kMost, 3}},
       kNewRegion,
       kKindSub,
       3,
       false},
      {"an empty region past the most", {{kKindAdd, kMost, 3}}, kNewRegion, kKindAdd, 0, true},
      {"a region of two points past the most",
       {{kKindAdd, kMost, 3}},
       kNewRegion,
       kKindAdd,
       2,
       true},
      {"the second point of a region past the most",
       {{kKindAdd, kMost, 3}, {kKindAdd, 1, 1}},
       kNewPointInLast,
       kKindAdd,
       1,
       true},
      {"the third point of a region past the most",
       {{kKindAdd, kMost, 3}, {kKindAdd, 1, 2}},
       kNewPointInLast,
       kKindAdd,
       1,
       false},
      {"a point up to the most",
       {{kKindAdd, 1, kMaxMaskPoints - 1}},
       kNewPointInFirst,
       kKindAdd,
       1,
       true},
      {"a point past the most",
       {{kKindAdd, 1, kMaxMaskPoints}},
       kNewPointInFirst,
       kKindAdd,
       1,
       false},
      {"a point of the other kind beside the most",
       {{kKindAdd, 1, kMaxMaskPoints}, {kKindSub, 1, 3}},
       kNewPointInLast,
       kKindAdd,
       1,
       true},
      {"a clone up to the most points",
       {{kKindAdd, 1, kMaxMaskPoints / 2}},
       kNewRegion,
       kKindAdd,
       kMaxMaskPoints / 2,
       true},
      {"a clone past the most points",
       {{kKindAdd, 1, kMaxMaskPoints / 2 + 1}},
       kNewRegion,
       kKindAdd,
       kMaxMaskPoints / 2 + 1,
       false},
  };
  for (const Case& c : cases) {
    const TRegionList list = RegionsOf(c.regions);
    bool allowed = false;
    switch (c.edit) {
      case kNewRegion:
        allowed = CanAddRegion(list, c.kind, c.points);
        break;
      case kNewPointInFirst:
        allowed = CanAddPoints(list, list[0], c.points);
        break;
      case kNewPointInLast:
        allowed = CanAddPoints(list, list[list.Count() - 1], c.points);
        break;
    }
    EXPECT_EQ(allowed, c.allowed) << c.what;
  }
}

TEST(RegionList, MaskSizeCountsEachKindApart) {
  const TRegionList list =
      RegionsOf({{kKindAdd, 2, 3}, {kKindAdd, 1, 2}, {kKindSub, 1, 5}, {kKindSub, 3, 0}});
  const ProjectMaskSize size = MaskSizeOf(list);
  EXPECT_EQ(size.Add.Polygons, 2u);
  EXPECT_EQ(size.Add.Points, 6u);
  EXPECT_EQ(size.Sub.Polygons, 1u);
  EXPECT_EQ(size.Sub.Points, 5u);
}

TEST(RegionList, PointCountCoversEveryRegion) {
  TRegionList list;
  list.Add(Region(kKindAdd, {{0, 0}, {1, 1}}));
  list.Add(Region(kKindSub));
  list.Add(Region(kKindSub, {{0, 0}, {0, 0}, {5, -5}}));
  EXPECT_EQ(list.PointCount(), 5u);
  list.Delete(0);
  EXPECT_EQ(list.PointCount(), 3u);
}

}  // namespace
}  // namespace mw
