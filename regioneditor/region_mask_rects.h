// The regions' mask as rectangles, built without Qt so that the fuzz target of the project
// file builds it the same way as the editor.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/polygon_mask.h"
#include "regioneditor/region_model.h"

namespace mw {

// What the game makes of the two lists, clipped to the picture: the union of the additive
// regions (the whole picture when none has 3 points) minus the union of the subtractive ones,
// whatever their order. Regions of fewer than 3 points add nothing.
std::vector<nb::MaskRect> MaskRects(const TRegionList& regions, int32_t width, int32_t height);

}  // namespace mw
