// The print options both print dialogs share, and the hook that runs their option controls.
// The options start at their initial values with the program and are never stored.
#pragma once

#include <cstdint>

#include "collection/print/print_dlg_ids.h"

namespace nb {

// What a print holds.
enum PrintWhatValue : uint8_t {
  kPrintPuzzle = 0,
  kPrintSolution = 1,
  kPrintBothOnOnePage = 2,
  kPrintBothOnTwoPages = 3,
};

struct TPrintOptions {
  uint8_t PrintWhat = kPrintPuzzle;
  bool PrintColour = false;  // renderer style 6 instead of 1
  bool OnlyGivens = true;    // the game print leaves out the player's digits
  int32_t PerPage = 1;       // boards per page of the list print: 1, 2 or 4
  bool AutoPerPage = false;  // PerPage went from 1 to 2 by the choice of "both on one page"
  // Set by each game print before its dialog opens: the board holds more than its givens.
  bool HasPlayerDigits = false;
};

// The options of this run of the program, shared by both dialogs.
TPrintOptions& PrintOptions();

// What the hook does to a dialog's controls; a control the template lacks does nothing.
class PrintDlgItems {
 public:
  virtual ~PrintDlgItems() = default;
  virtual void EnableDlgItem(int id, bool enable) = 0;
  virtual void FocusDlgItem(int id) = 0;
  // Checking also makes the control a tab stop.
  virtual void CheckDlgItem(int id, bool check) = 0;
  virtual bool IsDlgItemChecked(int id) const = 0;
};

// The two messages of the dialogs the hook acts on.
constexpr uint32_t WM_INITDIALOG = 0x0110;
constexpr uint32_t WM_COMMAND = 0x0111;

struct TPrintDlgMessage {
  uint32_t Msg = 0;
  // For a command: the control id in the low half, the notification code (0 a click) above.
  uint32_t WParam = 0;
  uint32_t LParam = 0;
};

// Sees every message of both print dialogs; never sets Handled, so the default handling follows.
void PrintDlgHook(PrintDlgItems& dlg, TPrintOptions& options, const TPrintDlgMessage& msg,
                  bool& handled);
void UpdatePrintDlgItems(PrintDlgItems& dlg, const TPrintOptions& options);

}  // namespace nb
