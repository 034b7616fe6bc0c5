// The fonts the forms name, mapped onto the fonts this system has: the Windows faces are not
// installed, and the default face Qt falls back to is much wider, so texts laid out for them
// would be cut off.
#pragma once

#include <QFont>

namespace nb {

// The face every form is laid out in.
inline constexpr char kFormFontFamily[] = "MS Sans Serif";
// 8 points on a 96-dpi screen, the size the forms were laid out at.
inline constexpr int kFormFontPixels = 11;

// "MS Sans Serif" of 11 pixels.
QFont FormFont();

// Maps the Windows faces onto the installed ones and makes the form font the application's
// default, so every form, dialog and message box uses it. Call once the application exists.
void InstallFormFonts();

}  // namespace nb
