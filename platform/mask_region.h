// The polygon mask as a Qt region, for a window's shape.
#pragma once

#include <QRegion>

#include <vector>

#include "platform/polygon_mask.h"

namespace nb {

// The most rectangles a window's shape may have on X11. The shape goes to the server in one
// SHAPE request; past the core request length of 65535 words (16 bytes of header, 8 per
// rectangle) the server sets an empty shape, BIG-REQUESTS or not, and the window is invisible.
inline constexpr int kMaxWindowShapeRects = (65535 * 4 - 16) / 8;

// The bands as they are, without merging them again.
QRegion MaskRegion(const std::vector<MaskRect>& rects);

}  // namespace nb
