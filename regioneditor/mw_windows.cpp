#include "regioneditor/mw_windows.h"

#include "regioneditor/mw_bitmap.h"
#include "regioneditor/mw_cursor.h"
#include "regioneditor/mw_display.h"
#include "regioneditor/mw_main.h"

namespace mw {

MaskwrightWindows::MaskwrightWindows(nb::SettingsStore& store)
    : main_(std::make_unique<TMainForm>(store)),
      bitmap_(std::make_unique<TBitmapForm>()),
      cursor_(std::make_unique<TCursorForm>()) {
  main_->Display().SetWindows(*bitmap_, *cursor_);
  // The crosshair's shape comes from the main window's gap edit.
  main_->Display().SpinEdit_CrossHairChange();
}

// The main window goes first: it writes the settings while the others still exist.
MaskwrightWindows::~MaskwrightWindows() {
  main_.reset();
}

}  // namespace mw
