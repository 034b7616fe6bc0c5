// The editor's open and save dialogs: patterns matched without regard to letter case, the
// default extension appended only to a name without one.
#pragma once

#include <QString>

class QWidget;

namespace nb {
class ProgramFileDialog;
}

namespace mw {

struct FileDialogSetup {
  QString Title;
  QString Filter;         // "Bilddatei (*.bmp)"
  QString DefaultSuffix;  // "bmp"
  bool Save = false;      // save: asks before overwriting; open: the file must exist
};

FileDialogSetup OpenBitmapSetup();
FileDialogSetup SaveResourceSetup();
FileDialogSetup OpenProjectSetup();
FileDialogSetup SaveProjectSetup();

// The dialog, set up but not shown.
void SetUpFileDialog(nb::ProgramFileDialog& dialog, const FileDialogSetup& setup);
// Shows it modally: the chosen file, or empty when cancelled.
QString RunFileDialog(QWidget* parent, const FileDialogSetup& setup);

}  // namespace mw
