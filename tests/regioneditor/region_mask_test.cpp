// The mask builder and the shadow's blend.
#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

#include "regioneditor/region_mask.h"
#include "tests/regioneditor/region_lists.h"

namespace mw {
namespace {

using test::AddRegion;

std::vector<TRegionPoint> Rect(int16_t l, int16_t t, int16_t r, int16_t b) {
  return {{l, t}, {r, t}, {r, b}, {l, b}};
}

constexpr int kW = 100, kH = 80;

TEST(Mask, WholePictureWithoutRegionsOfThreePoints) {
  TRegionList regions;
  EXPECT_EQ(BuildMask(regions, kW, kH), QRegion(0, 0, kW, kH));
  AddRegion(regions, kKindAdd, {{1, 1}, {50, 50}});
  AddRegion(regions, kKindSub, {});
  EXPECT_EQ(BuildMask(regions, kW, kH), QRegion(0, 0, kW, kH));
  EXPECT_EQ(regions.Count(), 2);
}

TEST(Mask, OnlySubtractiveRegionsCutTheWholePicture) {
  TRegionList regions;
  AddRegion(regions, kKindSub, Rect(10, 10, 20, 20));
  const QRegion mask = BuildMask(regions, kW, kH);
  EXPECT_TRUE(mask.contains(QPoint(5, 5)));
  EXPECT_TRUE(mask.contains(QPoint(99, 79)));
  EXPECT_FALSE(mask.contains(QPoint(15, 15)));
}

TEST(Mask, UnionOfAdditiveMinusUnionOfSubtractiveWhateverTheOrder) {
  const auto a1 = Rect(0, 0, 40, 40), a2 = Rect(60, 0, 100, 40), s = Rect(30, 10, 70, 20);
  TRegionList ordered, interleaved;
  AddRegion(ordered, kKindAdd, a1);
  AddRegion(ordered, kKindAdd, a2);
  AddRegion(ordered, kKindSub, s);
  AddRegion(interleaved, kKindSub, s);
  AddRegion(interleaved, kKindAdd, a1);
  AddRegion(interleaved, kKindAdd, a2);
  const QRegion expected =
      (QRegion(0, 0, 40, 40) + QRegion(60, 0, 40, 40)) - QRegion(30, 10, 40, 10);
  EXPECT_EQ(BuildMask(ordered, kW, kH), expected);
  EXPECT_EQ(BuildMask(interleaved, kW, kH), expected);
  EXPECT_FALSE(expected.contains(QPoint(35, 15)));
  EXPECT_TRUE(expected.contains(QPoint(35, 25)));
  EXPECT_FALSE(expected.contains(QPoint(50, 30)));
}

TEST(Mask, SelfIntersectingPolygonUsesTheWindingRule) {
  // A pentagram: its centre is wound twice and stays inside.
  TRegionList regions;
  AddRegion(regions, kKindAdd, {{50, 0}, {79, 90}, {2, 34}, {98, 34}, {21, 90}});
  const QRegion mask = BuildMask(regions, kW, 100);
  EXPECT_TRUE(mask.contains(QPoint(50, 50)));
  EXPECT_FALSE(mask.contains(QPoint(3, 90)));
  const auto polygon = CreatePolygonRegion(regions[0]);
  ASSERT_TRUE(polygon);
  EXPECT_EQ(*polygon, mask);
  TCoordList two(kKindAdd);
  two.AddPoint({0, 0});
  two.AddPoint({5, 5});
  EXPECT_FALSE(CreatePolygonRegion(two));
}

TEST(Shadow, WorkedValues) {
  QImage white(3, 2, QImage::Format_RGB32);
  white.fill(Qt::white);
  const QImage grey = RenderShadowImage(white, QColor(0x80, 0x80, 0x80), 100);
  EXPECT_EQ(grey.pixel(2, 1), qRgb(177, 177, 177));
  const QImage red = RenderShadowImage(white, QColor(255, 0, 0), 100);
  EXPECT_EQ(red.pixel(0, 0), qRgb(255, 100, 100));
  EXPECT_EQ(RenderShadowImage(white, QColor(0x80, 0x80, 0x80), 0).pixel(1, 1), qRgb(128, 128, 128));
  QImage picture(1, 1, QImage::Format_RGB32);
  picture.setPixel(0, 0, qRgb(10, 200, 30));
  EXPECT_EQ(RenderShadowImage(picture, Qt::black, 255).pixel(0, 0), qRgb(10, 200, 30));
  EXPECT_EQ(grey.format(), QImage::Format_RGB888);
}

}  // namespace
}  // namespace mw
