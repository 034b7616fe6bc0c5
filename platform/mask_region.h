// The polygon mask as a Qt region, for a window's shape.
#pragma once

#include <QRegion>

#include <vector>

#include "platform/polygon_mask.h"

namespace nb {

// The bands as they are, without merging them again.
QRegion MaskRegion(const std::vector<MaskRect>& rects);

}  // namespace nb
