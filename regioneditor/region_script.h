// The resource script with the two polygon lists a skin library compiles in: the header, an
// RCDATA block of the additive regions and one of the subtractive regions, Windows-1252 text
// with CR LF line ends. Plain C++.
#pragma once

#include <stdexcept>
#include <string>

#include "regioneditor/region_model.h"

namespace mw {

// A region the game could not read back; the message names it and the point.
class RegionScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The 271 bytes every script starts with.
std::string RegionScriptHeader();

// The whole script. Regions with fewer than 3 points are left out. A point with x = -1 would
// compile to the polygon's end marker: such a region raises RegionScriptError.
std::string RegionScript(const TRegionList& regions);

}  // namespace mw
