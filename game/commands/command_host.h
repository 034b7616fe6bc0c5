// What the play commands need of the main window: its popup menus, the options window, the
// help dialog, the samples dialog and the application's error box.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "engine/types.h"

namespace nb {

enum class PopupMenuId { Files, ClearMem, Help };

class CommandHost {
 public:
  virtual ~CommandHost() = default;
  // Pops the menu up with its top-left corner at the bottom-left corner of R, given in the
  // main window's client coordinates.
  virtual void PopupUnderElement(PopupMenuId menu, const TRect& r) = 0;
  // Where element Index (0..128) lies on the main window, as the skin places it.
  virtual TRect ElementRect(int32_t index) const = 0;
  virtual void ShowOptionsWindow() = 0;
  // Opens the help dialog on the named page.
  virtual void ShowHelpPage(const std::string& page) = 0;
  // The samples dialog, shown modally: True with the chosen puzzle text and its number text
  // ("%d.%d.%d") when it was closed with OK.
  virtual bool ChooseSample(std::string& puzzle, std::string& number) = 0;
  // The application's error box, given the failure itself so that it keeps its rule.
  virtual void ShowErrorBox(const std::exception& error) = 0;
};

}  // namespace nb
