// The editing session without a window: the point and region commands, what they select, the
// captions after them, and the edits refused past what a skin can use.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/polygon_mask.h"
#include "regioneditor/edit_session.h"

namespace mw {
namespace {

using Points = std::vector<TRegionPoint>;

// A session of one additive region holding Points with point Selected selected.
EditSession WithPoints(const Points& points, int32_t selected) {
  EditSession s;
  EXPECT_EQ(s.NewRegion(kKindAdd), EditResult::Done);
  // After NewRegion no point is selected, so the first insertion goes to index 0. Each later
  // insertion goes behind the one just inserted and becomes selected, so the points keep their
  // given order. Passing -1 for Selected leaves no point selected.
  for (const TRegionPoint& p : points) EXPECT_EQ(s.InsertPointAfterSelection(p), EditResult::Done);
  EXPECT_TRUE(s.SelectPoint(selected));
  return s;
}

std::vector<std::string> Captions(const EditSession& s) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < s.Regions().Count(); ++i) out.push_back(s.Caption(i));
  return out;
}

TEST(EditSessionPoints, CommandsAndWhatTheySelect) {
  const Points three = {{1, 1}, {2, 2}, {3, 3}};
  // Moving swaps the selected point with its neighbour and wraps at the ends, so it is not a
  // rotation. For example, moving point 0 of {1,2,3} up swaps it with the last point, giving
  // {3,2,1} with index 2 selected.
  struct Case {
    const char* what;
    Points points;
    int32_t selected;
    std::function<bool(EditSession&)> command;
    bool done;
    Points after;
    int32_t selectedAfter;
  } cases[] = {
      {"up on the first point goes to the end",
       three,
       0,
       [](EditSession& s) { return s.MoveSelectedPointUp(); },
       true,
       {{3, 3}, {2, 2}, {1, 1}},
       2},
      {"up in the middle",
       three,
       1,
       [](EditSession& s) { return s.MoveSelectedPointUp(); },
       true,
       {{2, 2}, {1, 1}, {3, 3}},
       0},
      {"down on the last point goes to the start",
       three,
       2,
       [](EditSession& s) { return s.MoveSelectedPointDown(); },
       true,
       {{3, 3}, {2, 2}, {1, 1}},
       0},
      {"up on a single point",
       {{7, 7}},
       0,
       [](EditSession& s) { return s.MoveSelectedPointUp(); },
       true,
       {{7, 7}},
       0},
      {"down on a single point",
       {{7, 7}},
       0,
       [](EditSession& s) { return s.MoveSelectedPointDown(); },
       true,
       {{7, 7}},
       0},
      {"deleting the first selects the next",
       {{1, 1}, {2, 2}},
       0,
       [](EditSession& s) { return s.DeleteSelectedPoint(); },
       true,
       {{2, 2}},
       0},
      {"deleting the last selects the new last",
       three,
       2,
       [](EditSession& s) { return s.DeleteSelectedPoint(); },
       true,
       {{1, 1}, {2, 2}},
       1},
      {"deleting the only point selects none",
       {{4, 9}},
       0,
       [](EditSession& s) { return s.DeleteSelectedPoint(); },
       true,
       {},
       -1},
      {"a point with none selected goes to the start",
       three,
       -1,
       [](EditSession& s) {
         // With no point selected, a new point goes to index 0 and becomes the selected point.
         return s.InsertPointAfterSelection({0, 0}) == EditResult::Done;
       },
       true,
       {{0, 0}, {1, 1}, {2, 2}, {3, 3}},
       0},
      {"a point goes behind the selected one",
       three,
       1,
       [](EditSession& s) {
         // The new point goes behind index 1 and becomes selected. In {1,2,3} that gives {1,2,9,3}
         // with index 2 selected.
         return s.InsertPointAfterSelection({9, 9}) == EditResult::Done;
       },
       true,
       {{1, 1}, {2, 2}, {9, 9}, {3, 3}},
       2},
      {"the selected point replaced",
       three,
       1,
       [](EditSession& s) {
         return s.SetSelectedPoint({-5, 7});
       },
       true,
       {{1, 1}, {-5, 7}, {3, 3}},
       1},
      {"nothing to replace without a selected point", three, -1,
       [](EditSession& s) {
         return s.SetSelectedPoint({-5, 7});
       },
       false, three, -1},
      {"nothing to delete without a selected point", three, -1,
       [](EditSession& s) { return s.DeleteSelectedPoint(); }, false, three, -1},
      {"nothing to move without a selected point", three, -1,
       [](EditSession& s) { return s.MoveSelectedPointUp() || s.MoveSelectedPointDown(); }, false,
       three, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditSession s = WithPoints(c.points, c.selected);
    EXPECT_EQ(c.command(s), c.done);
    EXPECT_EQ(s.CurrentRegion()->Points(), c.after);
    EXPECT_EQ(s.SelectedPointIndex(), c.selectedAfter);
    TRegionPoint p;
    // GetSelectedPoint returns true exactly when a point is selected, and then fills in that
    // point.
    EXPECT_EQ(s.GetSelectedPoint(p), c.selectedAfter >= 0);
    if (c.selectedAfter >= 0) {
      EXPECT_EQ(p, c.after[static_cast<size_t>(c.selectedAfter)]);
    }
  }
}

// Out-of-range indices are refused and the current selection is kept, while -1 clears the
// selection. Without a region, nothing can be selected and insertion returns Nothing.
TEST(EditSessionPoints, SelectionStaysInsideTheCurrentRegion) {
  EditSession none;
  EXPECT_FALSE(none.SelectPoint(-1));
  EXPECT_FALSE(none.SelectPoint(0));
  EXPECT_EQ(none.InsertPointAfterSelection({1, 1}), EditResult::Nothing);
  EXPECT_EQ(none.PointCount(), 0);
  EXPECT_EQ(none.PointText(0), "");

  EditSession s = WithPoints({{1, 1}, {2, 2}}, 1);
  for (int32_t outside : {-2, 2, 1000}) {
    EXPECT_FALSE(s.SelectPoint(outside)) << outside;
    EXPECT_EQ(s.SelectedPointIndex(), 1) << outside;
  }
  EXPECT_TRUE(s.SelectPoint(-1));
  EXPECT_EQ(s.SelectedPointIndex(), -1);
}

// The "X:" part is padded to eight characters. "X:10" gets four spaces, while "X:-32768" already
// fills all eight, so "Y:" follows directly. Indices outside the list give an empty text.
TEST(EditSessionPoints, PointTextsAsTheListShowsThem) {
  const EditSession s = WithPoints({{10, 20}, {-5, 7}, {-32768, 32767}}, 0);
  EXPECT_EQ(s.PointText(0), "X:10    Y:20");
  EXPECT_EQ(s.PointText(1), "X:-5    Y:7");
  EXPECT_EQ(s.PointText(2), "X:-32768Y:32767");
  EXPECT_EQ(s.PointText(3), "");
  EXPECT_EQ(s.PointText(-1), "");
}

// Coordinates wrap as 16-bit values. 32767 + 10 = 32777 becomes -32759, and -32768 - 1 becomes
// 32767. Moving back by the opposite offsets restores the points, and the selection does not
// change.
TEST(EditSessionPoints, MovingARegionWrapsAtSixteenBits) {
  EditSession s = WithPoints({{32767, 5}, {-3, -32768}}, 1);
  EXPECT_TRUE(s.MoveCurrentRegion(10, -1));
  EXPECT_EQ(s.CurrentRegion()->Points(), (Points{{-32759, 4}, {7, 32767}}));
  EXPECT_EQ(s.SelectedPointIndex(), 1);
  EXPECT_TRUE(s.MoveCurrentRegion(-10, 1));
  EXPECT_EQ(s.CurrentRegion()->Points(), (Points{{32767, 5}, {-3, -32768}}));
}

// Observes point insertions and deletions.
class CountingObserver : public CoordListObserver {
 public:
  void Notify(const TCoordList& list) override { seen.push_back(&list); }
  std::vector<const TCoordList*> seen;
};

// Only insertions and deletions notify the observer; SetSelectedPoint and MoveSelectedPointUp do
// not. Two inserts and one delete give three notifications, all for the current region.
TEST(EditSessionPoints, InsertedAndDeletedPointsAreReported) {
  CountingObserver observer;
  EditSession s(&observer);
  s.NewRegion(kKindAdd);
  s.InsertPointAfterSelection({0, 0});
  s.InsertPointAfterSelection({1, 1});
  s.SetSelectedPoint({5, 5});
  s.MoveSelectedPointUp();
  s.DeleteSelectedPoint();
  EXPECT_EQ(observer.seen, (std::vector<const TCoordList*>(3, s.CurrentRegion())));
}

// Regions are numbered by position, and additive regions are placed before subtractive ones.
// Adding Add, Sub, Add therefore yields Add 1, Add 2, Sub 3, with the new additive region at index
// 1 becoming current and no point selected.
TEST(EditSessionRegions, PlacedRenumberedAndMadeCurrent) {
  EditSession s;
  EXPECT_EQ(s.SelectedRegionIndex(), -1);
  EXPECT_EQ(s.CurrentRegion(), nullptr);
  s.NewRegion(kKindAdd);
  s.NewRegion(kKindSub);
  s.NewRegion(kKindAdd);
  EXPECT_EQ(Captions(s),
            (std::vector<std::string>{"Add Region 1", "Add Region 2", "Sub Region 3"}));
  EXPECT_EQ(s.SelectedRegionIndex(), 1);
  EXPECT_EQ(s.CurrentRegion(), &s.Regions()[1]);
  EXPECT_EQ(s.SelectedPointIndex(), -1);

  // Deleting the first: the one behind it is current.
  s.SelectRegion(0);
  EXPECT_TRUE(s.DeleteCurrentRegion());
  EXPECT_EQ(Captions(s), (std::vector<std::string>{"Add Region 1", "Sub Region 2"}));
  EXPECT_EQ(s.SelectedRegionIndex(), 0);
  // Deleting the last: the new last is current.
  s.SelectRegion(1);
  EXPECT_TRUE(s.DeleteCurrentRegion());
  EXPECT_EQ(s.SelectedRegionIndex(), 0);
  EXPECT_EQ(s.CurrentRegion()->Kind, kKindAdd);
  // Deleting the only one: none is current, no point is selected.
  EXPECT_TRUE(s.DeleteCurrentRegion());
  EXPECT_EQ(s.Regions().Count(), 0);
  EXPECT_EQ(s.CurrentRegion(), nullptr);
  EXPECT_EQ(s.SelectedPointIndex(), -1);
  EXPECT_FALSE(s.DeleteCurrentRegion());
}

// Choosing a region selects its first point, or none if the region is empty. CurrentRegionStart
// gives that first point, or nullopt. An out-of-range index leaves no region current.
TEST(EditSessionRegions, ChoosingARegionSelectsItsFirstPoint) {
  EditSession s;
  s.NewRegion(kKindAdd);
  s.InsertPointAfterSelection({1, 2});
  s.InsertPointAfterSelection({3, 4});
  s.NewRegion(kKindSub);
  s.SelectRegion(0);
  EXPECT_EQ(s.SelectedPointIndex(), 0);
  EXPECT_EQ(s.CurrentRegionStart(), (TRegionPoint{1, 2}));
  s.SelectRegion(1);
  EXPECT_EQ(s.SelectedPointIndex(), -1);
  EXPECT_EQ(s.CurrentRegionStart(), std::nullopt);
  for (int32_t outside : {-1, 2}) {
    s.SelectRegion(outside);
    EXPECT_EQ(s.CurrentRegion(), nullptr) << outside;
    EXPECT_EQ(s.SelectedPointIndex(), -1) << outside;
  }
}

// A clone is placed by its kind, the same way NewRegion places regions. Cloning additive region 0
// puts the copy at index 1, ahead of the subtractive region. A subtractive clone goes to the end.
// The clone is a separate list with equal points, it becomes current, and its first point is
// selected.
TEST(EditSessionRegions, ClonesArePlacedByTheirKind) {
  EditSession s;
  s.NewRegion(kKindAdd);
  s.InsertPointAfterSelection({1, 1});
  s.InsertPointAfterSelection({20, 1});
  s.NewRegion(kKindSub);
  s.InsertPointAfterSelection({5, 5});
  s.SelectRegion(0);
  ASSERT_EQ(s.CloneCurrentRegion(), EditResult::Done);
  EXPECT_EQ(Captions(s),
            (std::vector<std::string>{"Add Region 1", "Add Region 2", "Sub Region 3"}));
  EXPECT_EQ(s.SelectedRegionIndex(), 1);
  EXPECT_EQ(s.Regions()[1].Points(), s.Regions()[0].Points());
  EXPECT_NE(&s.Regions()[1], &s.Regions()[0]);
  EXPECT_EQ(s.SelectedPointIndex(), 0);

  s.SelectRegion(2);
  ASSERT_EQ(s.CloneCurrentRegion(), EditResult::Done);
  EXPECT_EQ(s.SelectedRegionIndex(), 3);
  EXPECT_EQ(s.Regions()[3].Kind, kKindSub);
  s.SelectRegion(-1);
  EXPECT_EQ(s.CloneCurrentRegion(), EditResult::Nothing);
  EXPECT_EQ(s.Regions().Count(), 4);
}

// SetRegions replaces any existing regions, keeps the given order and leaves no region current.
// Clear empties everything again.
TEST(EditSessionRegions, AProjectsRegionsKeepTheirOrder) {
  EditSession s;
  s.NewRegion(kKindAdd);
  std::vector<std::unique_ptr<TCoordList>> project;
  project.push_back(std::make_unique<TCoordList>(kKindSub));
  project.push_back(std::make_unique<TCoordList>(kKindAdd));
  s.SetRegions(std::move(project));
  EXPECT_EQ(Captions(s), (std::vector<std::string>{"Sub Region 1", "Add Region 2"}));
  EXPECT_EQ(s.CurrentRegion(), nullptr);
  s.Clear();
  EXPECT_EQ(s.Regions().Count(), 0);
  EXPECT_EQ(s.SelectedRegionIndex(), -1);
}

// A session of Regions additive triangles, the current one (the first) with First points.
EditSession AtTheLimits(size_t regions, size_t first) {
  // The first region gets First points and every other region gets three, so every region except
  // the first is a triangle.
  std::vector<std::unique_ptr<TCoordList>> list;
  for (size_t i = 0; i < regions; ++i) {
    auto r = std::make_unique<TCoordList>(kKindAdd);
    const size_t points = i == 0 ? first : 3;
    for (size_t k = 0; k < points; ++k) r->AddPoint(TRegionPoint::FromInts(k % 90, 5));
    list.push_back(std::move(r));
  }
  EditSession s;
  s.SetRegions(std::move(list));
  s.SelectRegion(0);
  return s;
}

// These cases show that a region counts toward kMaxMaskPolygons only once it would hold three
// points: going past the region limit allows a second point but refuses a third. Cloning doubles
// the points of a single region, so a region of kMaxMaskPoints / 2 points can just be cloned,
// while one more point is refused.
TEST(EditSessionRegions, EditsPastTheLimitsAreRefusedWithNothingChanged) {
  using nb::kMaxMaskPoints, nb::kMaxMaskPolygons;
  struct Case {
    const char* what;
    size_t regions, first;
    std::function<EditResult(EditSession&)> edit;
    EditResult result;
  } cases[] = {
      {"a new region has no points yet", kMaxMaskPolygons, 3,
       [](EditSession& s) { return s.NewRegion(kKindAdd); }, EditResult::Done},
      {"the second point of a region past the most", kMaxMaskPolygons + 1, 1,
       [](EditSession& s) {
         return s.InsertPointAfterSelection({1, 1});
       },
       EditResult::Done},
      {"the third point of a region past the most", kMaxMaskPolygons + 1, 2,
       [](EditSession& s) {
         return s.InsertPointAfterSelection({1, 1});
       },
       EditResult::Refused},
      {"a point up to the most points", 1, kMaxMaskPoints - 1,
       [](EditSession& s) {
         return s.InsertPointAfterSelection({1, 1});
       },
       EditResult::Done},
      {"a point past the most points", 1, kMaxMaskPoints,
       [](EditSession& s) {
         return s.InsertPointAfterSelection({1, 1});
       },
       EditResult::Refused},
      {"a clone up to the most points", 1, kMaxMaskPoints / 2,
       [](EditSession& s) { return s.CloneCurrentRegion(); }, EditResult::Done},
      {"a clone past the most points", 1, kMaxMaskPoints / 2 + 1,
       [](EditSession& s) { return s.CloneCurrentRegion(); }, EditResult::Refused},
      {"a clone past the most regions", kMaxMaskPolygons, 3,
       [](EditSession& s) { return s.CloneCurrentRegion(); }, EditResult::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditSession s = AtTheLimits(c.regions, c.first);
    const Points before = s.CurrentRegion()->Points();
    const int32_t point = s.SelectedPointIndex();
    EXPECT_EQ(c.edit(s), c.result);
    // A refused edit must leave the region count, the current region, its points and the selected
    // point exactly as they were.
    if (c.result == EditResult::Refused) {
      EXPECT_EQ(s.Regions().Count(), int32_t(c.regions));
      EXPECT_EQ(s.SelectedRegionIndex(), 0);
      EXPECT_EQ(s.CurrentRegion()->Points(), before);
      EXPECT_EQ(s.SelectedPointIndex(), point);
    }
    // Whether an edit is done or refused, the resulting mask must stay within limits.
    EXPECT_TRUE(MaskSizeOf(s.Regions()).WithinLimits());
  }
}

}  // namespace
}  // namespace mw
