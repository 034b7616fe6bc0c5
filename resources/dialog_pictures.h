// Numbers of the program's bitmap resources that the collection's dialogs show (the dialog
// texture, bitmap 120, is the main window's). The artwork generator writes them under these
// numbers into resources/bitmaps/.
#pragma once

#include <cstdint>

namespace nb {

// Backgrounds of the two picture dialogs: the hall of fame (640 x 520) and the name entry at
// the end of a game (500 x 313).
inline constexpr uint32_t kBitmapHallOfFame = 121;
inline constexpr uint32_t kBitmapEndGame = 122;

// The OK switch of the picture dialogs, 92 x 42, opaque: each colouring is drawn on its dialog's
// switch colour, RGB(65, 24, 1) for the name entry and navy RGB(0, 0, 128) for the hall of fame.
inline constexpr uint32_t kBitmapEndGameSwitchOff = 123;
inline constexpr uint32_t kBitmapEndGameSwitchOn = 124;
inline constexpr uint32_t kBitmapHallOfFameSwitchOff = 125;
inline constexpr uint32_t kBitmapHallOfFameSwitchOn = 126;

// The own-puzzle editor's LEDs, 25 x 25, in image-list order from kBitmapFirstLed: red dark,
// red lit, green dark, green lit. Pixels of the colour of the bottom-left pixel are transparent;
// the LEDs' edges are blended against the dialog texture they stand on.
inline constexpr uint32_t kBitmapFirstLed = 127;
inline constexpr int kLedCount = 4;
inline constexpr uint32_t kLedTransparentColor = 0xFF00FF;  // 0xRRGGBB

}  // namespace nb
