// The window outline as a resource script in the region editor's layout: header, one RCDATA
// block of added and one of subtracted polygons, CR LF line ends, Windows-1252 text.
#pragma once

#include <string>
#include <vector>

#include "skin_tables.h"

namespace skingen {

// Every number is followed by a comma: resource compilers need a separator between the
// lines, and without one a negative x would be read as a subtraction from the number before.
std::string RegionScript(const std::vector<Polygon>& add, const std::vector<Polygon>& sub);

}  // namespace skingen
