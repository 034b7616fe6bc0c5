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

// What the game makes of the script of these regions as the shape of a Width x Height window:
// each of the two polygon lists built as the game builds it, the additive one (the whole window
// when it holds no polygon) minus the subtractive one.
struct GameShape {
  // The window's shape: the whole window when nothing was left.
  QRegion Shape;
  // The rectangles the game counts before it takes the shape.
  int Rects = 0;
  // More rectangles than an X window's shape can have (nb::kMaxWindowShapeRects): the game
  // refuses the skin with "Fehler bei Laden von Ressource-Daten aufgetreten." and loads its
  // built-in skin instead.
  bool Refused = false;
  // Nothing was left of the window, so the game shows all of it.
  bool Whole = false;
};
GameShape GameWindowShape(const TRegionList& regions, int width, int height);

// Every channel: (background * (255 - Ratio) + picture * Ratio) div 255, at most 255.
QImage RenderShadowImage(const QImage& picture, QColor background, int ratio);

}  // namespace mw
