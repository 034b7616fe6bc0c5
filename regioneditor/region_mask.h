// The regions as a window shape, built the way the game builds a skin's shape, and the shadow
// picture behind the cut picture.
#pragma once

#include <QColor>
#include <QImage>
#include <QRegion>

#include <optional>

#include "regioneditor/region_model.h"

namespace mw {

// The polygon through all points (non-zero winding); none for fewer than 3 points.
std::optional<QRegion> CreatePolygonRegion(const TCoordList& list);

// What the game makes of the two lists, clipped to the picture (MaskRects): its cost follows
// the picture's size, not the coordinates.
QRegion BuildMask(const TRegionList& regions, int width, int height);

// Every channel: (background * (255 - Ratio) + picture * Ratio) div 255, at most 255.
QImage RenderShadowImage(const QImage& picture, QColor background, int ratio);

}  // namespace mw
