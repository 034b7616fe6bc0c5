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
TRegionList RegionsOfSize(size_t regions, size_t points) {
  TRegionList list;
  for (size_t i = 0; i < regions; ++i) list.Add(Region(kKindAdd));
  for (size_t k = 0; k < points; ++k) list[0].AddPoint(TRegionPoint::FromInts(k, 0));
  return list;
}

TEST(RegionList, GrowsOnlyWithinWhatASkinCanUse) {
  using nb::kMaxMaskPoints, nb::kMaxMaskPolygons;
  struct Case {
    const char* what;
    size_t regions, points, moreRegions, morePoints;
    bool allowed;
  } cases[] = {
      {"a region up to the most", kMaxMaskPolygons - 1, 0, 1, 0, true},
      {"a region past the most", kMaxMaskPolygons, 0, 1, 0, false},
      {"a point up to the most", 1, kMaxMaskPoints - 1, 0, 1, true},
      {"a point past the most", 1, kMaxMaskPoints, 0, 1, false},
      {"a clone up to the most points", 1, kMaxMaskPoints / 2, 1, kMaxMaskPoints / 2, true},
      {"a clone past the most points", 1, kMaxMaskPoints / 2 + 1, 1, kMaxMaskPoints / 2 + 1, false},
      {"an empty clone past the most regions", kMaxMaskPolygons, 0, 1, 0, false},
      {"nothing more at both limits", kMaxMaskPolygons, kMaxMaskPoints, 0, 0, true},
  };
  for (const Case& c : cases) {
    const TRegionList list = RegionsOfSize(c.regions, c.points);
    EXPECT_EQ(list.PointCount(), c.points) << c.what;
    EXPECT_EQ(CanGrow(list, c.moreRegions, c.morePoints), c.allowed) << c.what;
  }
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
