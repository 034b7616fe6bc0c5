// Regions whose window shape has a chosen number of rectangles near the most an X window's shape
// can have, on a picture of the example skin's size: subtractive slits running down the whole
// picture, one pixel wide and shifted by one column from row to row, so no two rows share a band,
// and single-pixel holes that each add one rectangle to their row.
#pragma once

#include <memory>

#include "platform/mask_region.h"
#include "regioneditor/region_model.h"

namespace mw::test {

inline constexpr int kLimitPictureW = 1012, kLimitPictureH = 695;

// Shape rectangles: (slits + 1) per row, and one more per hole.
inline constexpr int kLimitSlits = 46;
inline constexpr int kSlitRects = kLimitPictureH * (kLimitSlits + 1);

// Regions whose shape has nb::kMaxWindowShapeRects + Beyond rectangles (Beyond from
// kSlitRects - nb::kMaxWindowShapeRects up to a few hundred).
inline TRegionList RegionsAtTheRectLimit(int beyond) {
  TRegionList regions;
  auto add = [&regions](std::initializer_list<std::pair<int, int>> points) {
    auto r = std::make_unique<TCoordList>(kKindSub);
    for (const auto& [x, y] : points) r->AddPoint(TRegionPoint::FromInts(x, y));
    regions.Add(std::move(r));
  };
  const int h = kLimitPictureH;
  for (int i = 0; i < kLimitSlits; ++i) {
    const int x = 1 + 3 * i;
    add({{x, 0}, {x + 1, 0}, {x + 1 + h, h}, {x + h, h}});
  }
  const int holes = nb::kMaxWindowShapeRects + beyond - kSlitRects;
  for (int y = 0; y < holes; ++y) add({{900, y}, {901, y}, {901, y + 1}, {900, y + 1}});
  return regions;
}

}  // namespace mw::test
