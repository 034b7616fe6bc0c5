// The artwork of a skin: the window in its normal and its extended state, and the action mask.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>

#include <cstdint>
#include <vector>

#include "skin_tables.h"

namespace skingen {

enum class BodyStyle { Wood, Night };

struct Theme {
  BodyStyle style = BodyStyle::Wood;
  QColor outside;  // beyond the window outline, never shown
  QColor bodyDark, bodyMid, bodyLight;
  QColor rimDark, rimLight;
  QColor recess, recessShadow, recessLight;
  QColor tray, gridLine;
  QColor field, fieldEdge, fieldGiven, fieldGivenEdge;
  QColor buttonTop, buttonBottom, buttonEdge, buttonGloss, buttonText;
  QColor pressedTop, pressedBottom;
  QColor accent[3];  // remove, add, set
  QColor labelInk, labelLight;
  QColor icon, iconAccent, caption;
  QColor disabledTop, disabledBottom, disabledInk;
  QColor socket, socketRim, socketText;
  QColor coinLight, coinDark, coinRim, coinText;
  QColor closeFace, minimiseFace, windowMark;
  QColor plateTop, plateBottom, titleInk, titleLight, titleInactive;
  QColor lcdBezel, lcdInk;
  QColor indBack, indBlock, indSlot, indLit, indLitCore, indLitEdge;
  QColor logoInk, logoLight;
  QRectF logoBox;
  double logoSize = 30;
};

Theme WoodTheme();
Theme NightTheme();

struct SkinImages {
  QImage normal;    // bitmap 100
  QImage extended;  // bitmap 101
};

SkinImages PaintSkin(const SkinTables& tables, const Theme& theme);

// The action mask as palette indices, top row first: index i for element i, kMaskNone for
// pixels of no element. A field's key covers its text rectangle only.
constexpr uint8_t kMaskNone = kElementCount;
std::vector<uint8_t> MaskIndices(const SkinTables& tables);
// Entry i: red = key of element i, green = blue = 0; the last entry white.
std::vector<uint32_t> MaskPalette(const SkinTables& tables);

// Pieces of the walnut look that the dialog pictures share with the skin.
// The wood grain of the body, w x h pixels.
QImage WoodSurface(const Theme& th, int w, int h, uint32_t seed);
// A panel sunk into the body.
void Recess(QPainter& p, const Theme& th, const QRectF& r, double radius, int depth = 3);
// A raised key; pressed it sinks in.
void KeyFace(QPainter& p, const Theme& th, const QRectF& r, double radius, bool pressed, QColor top,
             QColor bottom);

// The dialog texture (bitmap 120): a seamless tile.
QImage PaintDialogTexture();
// Its mean colour, which the status icons are blended against.
QColor DialogTextureMean();

}  // namespace skingen
