// What the play logic needs of the main window's skin, the main window itself and the status
// window. The skin, the Qt main window and the status routines implement them; the tests supply
// recording fakes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/types.h"
#include "foundation/play/complete_units.h"
#include "foundation/play/elements.h"
#include "resources/text_ids.h"

namespace nb {

// The commands and menu entries whose enabling the play logic decides, named after the
// window's actions and menu items.
enum class PlayAction {
  // Behind the nine menu buttons, in button order.
  Action_Files,
  Action_Samples,
  Action_Start,
  Action_Undo,
  Action_Redo,
  Action_Return,
  Action_ClearMem,
  Action_Options,
  Action_Help,
  // Clipboard and fill towards.
  Action_Edit_Copy,
  Action_Edit_Paste,
  PopupMenu_Help_CopyTo,
  Action_PasteRight,
  Action_PasteBottom,
  Action_PasteLeft,
  Action_PasteTop,
  // Techniques, one step and the candidate filling submenu.
  Action_Help_OneStep,
  PopupMenu_Help_SetFieldsTo1upto9,
  PopupMenu_Help_BenachbarteSpaltenZeilenDesBlocks,
  PopupMenu_Help_AutoClean,
  PopupMenu_Help_SeekUniqueValues,
  PopupMenu_Help_SeekUnmistakableValuesIn3x3Group,
  PopupMenu_Help_SameNumSetInDiffFields,
  PopupMenu_Help_OneStep,
  // Save points.
  PopupMenu_Memory_Clear_All,
  PopupMenu_Memory_Clear_All_To,
  PopupMenu_Memory_Clear_All_From,
  PopupMenu_Memory_ClearOnce,
  PopupMenu_Memory_SetGet,
  // Files menu.
  PopupMenu_Files_Save,
  PopupMenu_Files_HallOfFame,
};
constexpr int kPlayActionCount = static_cast<int>(PlayAction::PopupMenu_Files_HallOfFame) + 1;

// The action behind each menu button, in button order: its enabling and its shortcut follow
// the button, and the button runs it.
inline constexpr std::array<PlayAction, kMenuButtonCount> kMenuButtonActions = {
    PlayAction::Action_Files,    PlayAction::Action_Samples, PlayAction::Action_Start,
    PlayAction::Action_Undo,     PlayAction::Action_Redo,    PlayAction::Action_Return,
    PlayAction::Action_ClearMem, PlayAction::Action_Options, PlayAction::Action_Help};

// The skin of the main window as far as the play logic draws on it.
class PlayCanvas {
 public:
  virtual ~PlayCanvas() = default;
  // Draws element Index (0..128) in its normal or extended state; fields show the board's
  // current content and the selection frame.
  virtual void PaintElement(int32_t index, bool extended) = 0;
  // One character of the clock and step display (positions 0..11).
  virtual void DrawLcdChar(int32_t pos, char ch) = 0;
  // Lights the indicators of the complete units, and only theirs.
  virtual void DrawCompletionIndicators(const CompleteUnits& units) = 0;
};

// The status window's routines. Each does nothing while the window does not exist, except that
// an error still beeps.
class PlayStatus {
 public:
  virtual ~PlayStatus() = default;
  // "Letzte Aktion:" and text Id. The play logic calls it only while changes are shown.
  virtual void StateShowLastActionId(TextId id) = 0;
  // "Fehler:" and text Id, with a beep.
  virtual void StateShowErrorId(TextId id) = 0;
  // Shows TextId::GameNumberLabel with the board name, or with "-----" when the name is empty.
  virtual void StateShowGameNumber(const std::string& boardName) = 0;
  virtual void StateAnimateStarted(bool on) = 0;
  virtual void StateAnimateRunning(bool on) = 0;
  virtual void StateSetInputModeIcon(uint8_t frame) = 0;
  virtual void StateSetSmileyIcon(uint8_t frame) = 0;
};

// Message dialog kinds and buttons, and the results the dialog returns.
enum class DlgKind { Warning, Error, Information, Confirmation };
// The smiley's states; each is also the frame the status window shows for it.
namespace smiley {
inline constexpr uint8_t kNoWarnings = 0;  // no warning level is set
inline constexpr uint8_t kWatching = 1;    // a warning level checks the entries
inline constexpr uint8_t kHelped = 2;      // the game took help; stays until the reset
}  // namespace smiley

namespace dlg {
constexpr unsigned kYes = 1;
constexpr unsigned kNo = 2;
constexpr unsigned kOk = 4;
constexpr unsigned kCancel = 8;
constexpr int kResultOk = 1;
constexpr int kResultCancel = 2;
constexpr int kResultYes = 6;
constexpr int kResultNo = 7;
}  // namespace dlg

// The main window as far as the play logic acts on it beyond drawing: the enabling of its
// commands, its message dialogs and its display timer.
class PlayWindow {
 public:
  virtual ~PlayWindow() = default;
  // Enables or disables a command together with its shortcut, or a menu entry.
  virtual void SetActionEnabled(PlayAction action, bool on) = 0;
  // Shows text Id in a modal message dialog; returns the button pressed (1, 2, 6 or 7).
  virtual int MessageDlgId(TextId id, DlgKind kind, unsigned buttons) = 0;
  // The 500 ms display timer; while enabled it calls BlinkTimerTimer of the clock.
  virtual void SetBlinkTimerEnabled(bool on) = 0;
};

}  // namespace nb
