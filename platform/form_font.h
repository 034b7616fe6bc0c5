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
// Liberation Sans draws German texts about a twentieth wider than the Windows face, and texts
// laid out to fit it would be cut off; at 95 percent of its width the substitute matches it and
// keeps its dialog base unit of 6 pixels.
inline constexpr int kFormFontStretch = 95;

// "MS Sans Serif" of 11 pixels, narrowed to the Windows face's widths.
QFont FormFont();

// Maps the Windows faces onto the installed ones and makes the form font the application's
// default, so every form, dialog and message box uses it. Call once the application exists.
void InstallFormFonts();

}  // namespace nb
