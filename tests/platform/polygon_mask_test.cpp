// The polygon mask against Qt's own polygon regions, united, cut and clipped to the picture
// the plain way.
#include <gtest/gtest.h>

#include <QPolygon>
#include <QRegion>

#include <random>
#include <string>
#include <vector>

#include "platform/mask_region.h"
#include "platform/polygon_mask.h"

namespace nb {
namespace {

constexpr int kW = 100, kH = 80;

QPolygon ToQPolygon(const MaskPolygon& p) {
  QPolygon q;
  for (const MaskPoint& m : p) q << QPoint(m.X, m.Y);
  return q;
}

// Qt's scanline regions of every polygon, then the set operations on whole regions.
QRegion Reference(const std::vector<MaskPolygon>* added, const std::vector<MaskPolygon>& sub, int w,
                  int h) {
  QRegion r = added ? QRegion() : QRegion(0, 0, w, h);
  if (added)
    for (const MaskPolygon& p : *added) r += QRegion(ToQPolygon(p), Qt::WindingFill);
  for (const MaskPolygon& p : sub) r -= QRegion(ToQPolygon(p), Qt::WindingFill);
  return r.intersected(QRect(0, 0, w, h));
}

// Qt's region operations may leave two touching bands alike, so areas are compared.
::testing::AssertionResult SameArea(const QRegion& built, const QRegion& expected) {
  const QRegion diff = built.xored(expected);
  if (diff.isEmpty()) return ::testing::AssertionSuccess();
  const QRect r = diff.boundingRect();
  return ::testing::AssertionFailure()
         << diff.rectCount() << " rectangles differ within (" << r.left() << ", " << r.top()
         << ")-(" << r.right() << ", " << r.bottom() << ")";
}

QRegion Built(const std::vector<MaskPolygon>* added, const std::vector<MaskPolygon>& sub, int w,
              int h) {
  return MaskRegion(BuildPolygonMask(added, sub, w, h));
}

MaskPolygon Poly(std::initializer_list<std::pair<int, int>> points) {
  MaskPolygon p;
  for (auto [x, y] : points) p.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y)});
  return p;
}

TEST(PolygonMask, ShapesThatTestThePixelRule) {
  struct Case {
    const char* what;
    MaskPolygon polygon;
  } cases[] = {
      {"rectangle", Poly({{10, 10}, {30, 10}, {30, 20}, {10, 20}})},
      {"steep and shallow edges", Poly({{3, 1}, {97, 7}, {60, 79}, {1, 33}})},
      {"pentagram, its centre wound twice", Poly({{50, 0}, {79, 79}, {2, 34}, {98, 34}, {21, 79}})},
      {"bow tie", Poly({{0, 0}, {99, 79}, {99, 0}, {0, 79}})},
      {"doubly wound square",
       Poly({{5, 5}, {25, 5}, {25, 25}, {5, 25}, {5, 5}, {25, 5}, {25, 25}, {5, 25}})},
      {"spike of one pixel", Poly({{40, 10}, {41, 60}, {42, 10}})},
      {"over every edge of the picture", Poly({{-20, -30}, {130, 10}, {90, 120}, {-5, 95}})},
      {"left of the picture", Poly({{-50, 0}, {-1, 10}, {-30, 70}})},
      {"right of and below the picture", Poly({{100, 0}, {140, 0}, {120, 30}, {50, 80}})},
      {"a line", Poly({{0, 0}, {50, 50}})},
  };
  for (const Case& c : cases) {
    const std::vector<MaskPolygon> added{c.polygon};
    EXPECT_TRUE(SameArea(Built(&added, {}, kW, kH), Reference(&added, {}, kW, kH))) << c.what;
    EXPECT_TRUE(SameArea(Built(nullptr, added, kW, kH), Reference(nullptr, added, kW, kH)))
        << c.what;
    // A single polygon comes out in the very bands of Qt's own region.
    EXPECT_EQ(Built(&added, {}, kW, kH), Reference(&added, {}, kW, kH)) << c.what;
  }
}

TEST(PolygonMask, RandomUnionsAndCutsMatchQtRegions) {
  std::mt19937 rng(20240601);
  for (int round = 0; round < 100; ++round) {
    // Most rounds near the picture, some far beyond it (Qt's regions take minutes for the
    // whole 16-bit plane).
    const int reach = round % 10 == 9 ? 500 : 60;
    std::uniform_int_distribution<int> coord(-reach, kW + reach);
    std::uniform_int_distribution<int> count(0, 9), polygons(0, 4);
    auto randomList = [&] {
      std::vector<MaskPolygon> list(static_cast<size_t>(polygons(rng)));
      for (MaskPolygon& p : list) {
        const int n = count(rng);
        for (int i = 0; i < n; ++i)
          p.push_back({static_cast<int16_t>(coord(rng)), static_cast<int16_t>(coord(rng))});
      }
      return list;
    };
    const std::vector<MaskPolygon> added = randomList(), sub = randomList();
    const auto* add = round % 4 == 3 ? nullptr : &added;
    ASSERT_TRUE(SameArea(Built(add, sub, kW, kH), Reference(add, sub, kW, kH)))
        << "round " << round;
  }
}

TEST(PolygonMask, WholeEmptyAndDegeneratePictures) {
  const std::vector<MaskPolygon> none;
  EXPECT_EQ(Built(nullptr, none, kW, kH), QRegion(0, 0, kW, kH));
  EXPECT_TRUE(Built(&none, none, kW, kH).isEmpty());
  EXPECT_TRUE(BuildPolygonMask(nullptr, none, 0, kH).empty());
  EXPECT_TRUE(BuildPolygonMask(nullptr, none, kW, -1).empty());
  // Polygons of fewer than 3 points cover nothing.
  const std::vector<MaskPolygon> small{Poly({}), Poly({{5, 5}}), Poly({{5, 5}, {50, 50}})};
  EXPECT_TRUE(Built(&small, none, kW, kH).isEmpty());
  EXPECT_EQ(Built(nullptr, small, kW, kH), QRegion(0, 0, kW, kH));
}

TEST(PolygonMask, RowsAlikeShareOneBand) {
  const std::vector<MaskPolygon> added{Poly({{10, 10}, {30, 10}, {30, 40}, {10, 40}}),
                                       Poly({{50, 10}, {70, 10}, {70, 40}, {50, 40}})};
  const std::vector<MaskRect> rects = BuildPolygonMask(&added, {}, kW, kH);
  EXPECT_EQ(rects, (std::vector<MaskRect>{{10, 10, 30, 40}, {50, 10, 70, 40}}));
}

// Many crossings on one row go through the column count instead of the comparison sort.
TEST(PolygonMask, CombOfManyTeeth) {
  MaskPolygon comb;
  for (int x = 0; x < 400; x += 4) {
    comb.push_back({static_cast<int16_t>(x), 0});
    comb.push_back({static_cast<int16_t>(x + 2), static_cast<int16_t>(kH - 1)});
  }
  comb.push_back({400, -10});
  comb.push_back({-10, -10});
  const std::vector<MaskPolygon> added{comb};
  EXPECT_TRUE(SameArea(Built(&added, {}, 97, kH), Reference(&added, {}, 97, kH)));
}

// Edges that cross each other on every row: the row order is sorted anew, not kept.
TEST(PolygonMask, EdgesCrossingOnEveryRow) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> y(-20, kH + 20);
  MaskPolygon star;
  for (int i = 0; i < 300; ++i)
    star.push_back(
        {static_cast<int16_t>(i % 2 == 0 ? -30 : kW + 30), static_cast<int16_t>(y(rng))});
  const std::vector<MaskPolygon> added{star};
  EXPECT_TRUE(SameArea(Built(&added, {}, kW, kH), Reference(&added, {}, kW, kH)));
  EXPECT_TRUE(SameArea(Built(nullptr, added, kW, kH), Reference(nullptr, added, kW, kH)));
}

// Points as far out as 16 bits reach cost no more than points on the picture.
TEST(PolygonMask, FarCoordinatesFollowTheSameRule) {
  constexpr int w = 1000, h = 1000;
  // The diagonal from (-30000, -30000) to (30000, 30000) has x = y on every row.
  const std::vector<MaskPolygon> added{Poly({{-30000, -30000}, {30000, -30000}, {30000, 30000}})};
  std::vector<MaskRect> expected;
  for (int y = 0; y < h; ++y) expected.push_back({y, y, w, y + 1});
  EXPECT_EQ(BuildPolygonMask(&added, {}, w, h), expected);
  const std::vector<MaskPolygon> plane{
      Poly({{-32768, -32768}, {32767, -32768}, {32767, 32767}, {-32768, 32767}})};
  EXPECT_EQ(BuildPolygonMask(&plane, {}, w, h), (std::vector<MaskRect>{{0, 0, w, h}}));
  EXPECT_TRUE(BuildPolygonMask(nullptr, plane, w, h).empty());
}

// One mask after another, of other pictures and lists, in either order: nothing of the mask
// before shows in the next.
TEST(PolygonMask, EachMaskAloneWhateverCameBefore) {
  struct Case {
    const char* What;
    int W, H;
    bool Whole;  // the whole picture with the list cut out of it
    std::vector<MaskPolygon> List;
  };
  const std::vector<Case> cases = {
      {"edges left of a wide picture",
       300,
       20,
       false,
       {Poly({{-50, -5}, {120, -5}, {120, 25}, {-50, 25}}), Poly({{-40, 2}, {-20, 2}, {-30, 18}})}},
      {"a cut of a tall picture", 30, 200, true, {Poly({{5, 10}, {25, 10}, {15, 190}})}},
      {"many polygons on a small picture",
       12,
       9,
       false,
       {Poly({{0, 0}, {6, 0}, {6, 9}}), Poly({{3, 2}, {12, 2}, {12, 7}, {3, 7}}),
        Poly({{-3, 4}, {20, 4}, {8, 8}})}},
      {"nothing on a large picture", 1000, 1000, false, {}},
      {"a triangle reaching past the right", kW, kH, false, {Poly({{20, 5}, {400, 40}, {20, 75}})}},
  };
  const auto check = [&](const Case& c) {
    const std::vector<MaskPolygon> none;
    const auto* added = c.Whole ? nullptr : &c.List;
    const auto& sub = c.Whole ? c.List : none;
    EXPECT_TRUE(SameArea(Built(added, sub, c.W, c.H), Reference(added, sub, c.W, c.H))) << c.What;
  };
  for (const Case& c : cases) check(c);
  for (auto c = cases.rbegin(); c != cases.rend(); ++c) check(*c);
}

}  // namespace
}  // namespace nb
