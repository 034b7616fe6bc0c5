// Dialog templates as the program's resources hold them: controls with ids, captions and
// rectangles in dialog units of the template's font, and their conversion to pixels as the
// window system does it.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <string_view>
#include <vector>

namespace nb {

enum class DlgControlKind {
  GroupBox,
  Label,  // static text, left-aligned; "&" marks the accelerator of the next control
  Text,   // static text filled in at run time
  DropDownList,
  Button,
  DefButton,  // the default push button
  CheckBox,
  RadioButton,  // automatic: the buttons of one group switch each other off
  Edit,
};

struct DlgControl {
  int Id;  // print_id::kStatic for controls the program never addresses
  DlgControlKind Kind;
  const char* Caption;  // UTF-8; "&&" shows a single ampersand
  int X, Y, Width, Height;
  int RadioGroup = 0;  // radio buttons of one group share a number
};

struct DlgTemplate {
  const char* Name;   // the resource name, upper case
  const char* Title;  // UTF-8
  int Width, Height;
  const char* FontFace;
  int FontPoints;
  std::vector<DlgControl> Controls;
};

// The templates "PRINTDIALOG" and "PRINTLISTDIALOG"; names are found regardless of case, as
// resource names are. Null for an unknown name.
const DlgTemplate* FindDialogTemplate(std::string_view name);

// The face the program shows for the templates' "MS Sans Serif" 8 points: the form font.
QFont DialogTemplateFont();

// The horizontal and vertical base units of a font: the average width of the 52 Latin letters,
// rounded, and the character height.
QSize DialogBaseUnits(const QFont& font);
// A template rectangle in pixels: x and widths are 1/4, y and heights 1/8 of the base units.
QRect DialogUnitsToPixels(const QRect& dialogUnits, const QSize& baseUnits);

}  // namespace nb
