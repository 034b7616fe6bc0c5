// Reading a whole skin from a module: its names, its three bitmaps, its layout tables and the
// window's shape, as one value. Nothing of the window changes while a skin is read, so a skin
// that fails to load leaves the shown one whole.
#pragma once

#include <QImage>
#include <QRegion>
#include <QString>

#include <cstdint>

#include "game/window/skin_layout.h"
#include "resources/skin_contract.h"

namespace nb {

class ResourceModule;

struct LoadedSkin {
  QString Name;
  // The skin's rights note, or TextId::NoCopyrightNote when it has none.
  QString RightsNote;
  // Bitmaps 100, 101 and 102; the first one's size is the window's.
  QImage NormState;
  QImage ExtState;
  QImage ActionMask;
  SkinLayout Layout;
  // The window's outline in its own coordinates; never empty.
  QRegion Shape;
};

// Reads the skin of Module; raises a TextIdError for no module (SkinLibraryError), a missing
// name (SkinNameError), a missing or malformed table (SkinDataError) or bitmap (SkinBitmapError).
LoadedSkin LoadSkin(const ResourceModule* module);

// The digits' rectangles of the fields for a skin without its own: each field's rectangle
// shrunk by 5 pixels and moved 1 pixel right and down.
void DeriveFieldTextRects(SkinLayout& layout);

}  // namespace nb
