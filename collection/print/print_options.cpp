/*
 * Keeps one TPrintOptions for the run and ties the dialogs' option controls to it. At
 * WM_INITDIALOG the controls are set from the options. Each WM_COMMAND writes the clicked choice
 * back and reapplies the enabled states.
 */
#include "collection/print/print_options.h"

namespace nb {

TPrintOptions& PrintOptions() {
  static TPrintOptions options;
  return options;
}

void UpdatePrintDlgItems(PrintDlgItems& dlg, const TPrintOptions& options) {
  // Only givens matters only when player digits exist and the print is not a solution, which
  // clears them anyway.
  dlg.EnableDlgItem(print_id::kOnlyGivens,
                    options.PrintWhat != kPrintSolution && options.HasPlayerDigits);
  dlg.EnableDlgItem(print_id::kPerPage1, options.PrintWhat != kPrintBothOnOnePage);
}

namespace {

void InitDialog(PrintDlgItems& dlg, const TPrintOptions& o) {
  // Radio ids follow value order, so each id is the group's first id plus the value. PerPage 1, 2
  // or 4 divided by 2 gives offsets 0, 1 and 2.
  dlg.CheckDlgItem(print_id::kOnlyPuzzle + o.PrintWhat, true);
  dlg.CheckDlgItem(print_id::kBlackWhite + (o.PrintColour ? 1 : 0), true);
  dlg.CheckDlgItem(print_id::kOnlyGivens, o.OnlyGivens);
  dlg.CheckDlgItem(print_id::kPerPage1 + o.PerPage / 2, true);
  UpdatePrintDlgItems(dlg, o);
  dlg.FocusDlgItem(print_id::kPrinterName);
}

void Command(PrintDlgItems& dlg, TPrintOptions& o, uint32_t value) {
  using namespace print_id;
  // The whole WParam is compared, so only a notification code of zero, a click, matches an id.
  if (value >= kOnlyPuzzle && value <= kBothOnTwoPages) {
    o.PrintWhat = static_cast<uint8_t>(value - kOnlyPuzzle);
    // Both on one page disables the one-per-page button, so a PerPage of 1 moves to 2. Leaving
    // that choice restores 1 only if the move was automatic.
    if (value == kBothOnOnePage && o.PerPage == 1) {
      dlg.CheckDlgItem(kPerPage1, false);
      dlg.CheckDlgItem(kPerPage2, true);
      o.PerPage = 2;
      o.AutoPerPage = true;
    } else if (value != kBothOnOnePage && o.AutoPerPage) {
      dlg.CheckDlgItem(kPerPage1, true);
      dlg.CheckDlgItem(kPerPage2, false);
      o.PerPage = 1;
      o.AutoPerPage = false;
    }
    UpdatePrintDlgItems(dlg, o);
  } else if (value == kBlackWhite || value == kColour) {
    o.PrintColour = value == kColour;
  } else if (value == kOnlyGivens) {
    o.OnlyGivens = dlg.IsDlgItemChecked(kOnlyGivens);
  } else if (value >= kPerPage1 && value <= kPerPage4) {
    static constexpr int32_t kPerPageOf[3] = {1, 2, 4};
    o.PerPage = kPerPageOf[value - kPerPage1];
    o.AutoPerPage = false;
  }
}

}  // namespace

void PrintDlgHook(PrintDlgItems& dlg, TPrintOptions& options, const TPrintDlgMessage& msg,
                  bool& /*handled*/) {
  if (msg.Msg == WM_INITDIALOG)
    InitDialog(dlg, options);
  else if (msg.Msg == WM_COMMAND)
    Command(dlg, options, msg.WParam);
}

}  // namespace nb
