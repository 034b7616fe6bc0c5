// The pictures of the collection's dialogs, in the built-in skin's walnut look: the hall of
// fame and the name entry backgrounds, the picture dialogs' OK switch in both colourings, and
// the own-puzzle editor's four LEDs.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <cstdint>
#include <vector>

#include "skin_art.h"

namespace skingen {

// Where the dialogs place their controls on the pictures; the artwork leaves room there.
inline constexpr QRect kHallOfFameSwitch(275, 460, 92, 42);
inline constexpr QRect kHallOfFameTitleShadow(196, 105, 250, 24);
inline constexpr QRect kHallOfFameNamesShadow(64, 142, 300, 310);
inline constexpr QRect kHallOfFameTimesShadow(377, 142, 130, 310);
inline constexpr QRect kHallOfFameCountsShadow(517, 142, 80, 310);
inline constexpr QRect kEndGameSwitch(32, 263, 92, 42);
inline constexpr QRect kEndGameNameEdit(315, 270, 161, 27);
inline const QColor kEndGameNameBack(164, 80, 23);
inline const QColor kEndGameSwitchColor(65, 24, 1);
inline const QColor kHallOfFameSwitchColor(0, 0, 128);

struct DialogPicture {
  uint32_t id;  // bitmap resource number
  QImage image;
};

// All of them, with the dialog texture's mean colour as the LEDs' matte.
std::vector<DialogPicture> PaintDialogPictures(const Theme& theme, const QColor& textureMean);

QImage PaintHallOfFame(const Theme& theme);
QImage PaintEndGame(const Theme& theme);
QImage PaintOkSwitch(const Theme& theme, const QColor& base, bool on);
// Index in image-list order: 0 red dark, 1 red lit, 2 green dark, 3 green lit.
QImage PaintLed(int index, const QColor& matte);

}  // namespace skingen
