// The two programs' icons, as the desktop shows them in its menus: the game's one block of a
// board on wood, the region editor's polygon over a picture with its crosshair.
#pragma once

#include <QImage>

#include <string>
#include <vector>

namespace skingen {

// The sizes each icon is drawn in, in pixels.
inline constexpr int kProgramIconSizes[] = {48, 256};

struct ProgramIcon {
  std::string fileName;  // e.g. "numbra-48.png"
  QImage image;          // ARGB, transparent around the shape
};

std::vector<ProgramIcon> PaintProgramIcons();

}  // namespace skingen
