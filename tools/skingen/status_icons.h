// The four animated icons of the status window, 22 x 22 pixels each.
#pragma once

#include <QColor>
#include <QImage>

#include <vector>

#include "image_codecs.h"

namespace skingen {

constexpr int kIconSize = 22;

struct StatusIcon {
  const char* fileName;
  std::vector<GifFrame> frames;
};

// Edges are blended against matte (the colour of the bar behind the icons), because GIF
// transparency is all or nothing.
std::vector<StatusIcon> PaintStatusIcons(const QColor& matte);

// One frame flattened the way the GIF keeps it, for previews.
QImage FrameImage(const GifFrame& frame);

}  // namespace skingen
