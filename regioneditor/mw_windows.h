// The editor's three windows for the whole run, created in their order: the main window
// (which installs the application-wide hook), the picture window, the crosshair window.
#pragma once

#include <memory>

namespace nb {
class SettingsStore;
}

namespace mw {

class TMainForm;
class TBitmapForm;
class TCursorForm;

class MaskwrightWindows {
 public:
  explicit MaskwrightWindows(nb::SettingsStore& store);
  ~MaskwrightWindows();

  TMainForm& MainForm() { return *main_; }
  TBitmapForm& BitmapForm() { return *bitmap_; }
  TCursorForm& CursorForm() { return *cursor_; }

 private:
  std::unique_ptr<TMainForm> main_;
  std::unique_ptr<TBitmapForm> bitmap_;
  std::unique_ptr<TCursorForm> cursor_;
};

}  // namespace mw
