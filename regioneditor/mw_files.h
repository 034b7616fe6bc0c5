// The main window's file commands: the picture, the resource script and the project file, each
// read or written whole, their failures in German with at most a readable part of any name.
#pragma once

#include <QString>

#include <functional>

#include "regioneditor/file_dialogs.h"

namespace mw {

class TMainForm;

class MaskwrightFiles {
 public:
  explicit MaskwrightFiles(TMainForm& owner) : owner_(owner) {}

  // Chooses the file of a dialog; tests replace the dialog.
  std::function<QString(const FileDialogSetup&)> FileChooser;

  // The full path of the loaded picture; empty when none.
  const QString& BitmapFileName() const { return bitmapFileName_; }
  // A file that is no bitmap leaves the editor as it was; a picture replaces every region.
  void OpenBitmapFile(const QString& name);

  void Button_OpenBitmapClick();
  // The author is told first when the game would refuse the shape, and may keep it unwritten.
  void Button_StoreRCClick();
  void Button_LoadProjectClick();
  void Button_StoreProjectClick();

 private:
  QString ChooseFile(const FileDialogSetup& setup);

  TMainForm& owner_;
  QString bitmapFileName_;
};

// The question before a script whose shape the game refuses is written.
QString RefusedShapeQuestion(int rects);

}  // namespace mw
