// The main window's commands that start, drive and stop play (solving, single step, the five
// techniques, undo, redo, return, a new puzzle, the empty board, the menus of the menu buttons)
// and the clipboard and fill commands. Each runs inside the handler that starts it; the solver
// and the techniques pump messages meanwhile, so other commands can arrive in the middle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/game_state.h"
#include "foundation/play/play_controller.h"
#include "foundation/play/play_interfaces.h"
#include "game/commands/command_host.h"
#include "platform/clipboard_backend.h"

namespace nb {

// Help pages of the help dialog.
inline constexpr const char* kHelpPageInstruction = "TabSheet_Instruction";
inline constexpr const char* kHelpPageAbout = "TabSheet_About";
inline constexpr const char* kHelpPageAboutSkin = "TabSheet_AboutSkin";

// The tags of the fill-towards actions and menu items: the rectangle the selected field's
// content is filled into.
namespace FillTag {
inline constexpr int Right = 0;   // the rest of the row to the right
inline constexpr int Down = 1;    // the rest of the column downwards
inline constexpr int Left = 2;    // the row to the left
inline constexpr int Up = 3;      // the column upwards
inline constexpr int Block = 4;   // the field's block
inline constexpr int Column = 5;  // the whole column
inline constexpr int Row = 6;     // the whole row
}  // namespace FillTag

class PlayCommands {
 public:
  PlayCommands(GameState& g, Engine& engine, PlayController& controller, PlayStatus& status,
               CommandHost& host, ClipboardBackend& clipboard);

  // ---- Solving and techniques: all refused while an automatic run is going ----
  // During a run: stops it.
  void Action_StartExecute();
  void PopupMenu_Help_OneStepClick();
  void PopupMenu_Help_AutoCleanClick(int tag);
  void PopupMenu_Help_SeekUniqueValuesClick(int tag);
  void PopupMenu_Help_SeekUnmistakableValuesIn3x3GroupClick(int tag);
  void PopupMenu_Help_SameNumSetInDiffFieldsClick(int tag);
  void PopupMenu_Help_BenachbarteSpaltenZeilenDesBlocksClick();

  // ---- History ----
  void Action_UndoExecute();
  void Action_RedoExecute();
  // Back to the first position, or from position 0 a restart from the givens.
  void Action_ReturnExecute();

  // ---- Puzzles ----
  // A puzzle from the samples dialog; chosen during a run it starts once the run has ended.
  void Action_SamplesExecute();
  void Action_Files_EmptyPlaygroundExecute(bool withSender);

  // ---- Menu buttons, menus and windows ----
  void Action_FilesExecute();
  void Action_ClearMemExecute();
  void Action_HelpExecute();
  void Action_OptionsExecute();
  void PopupMenu_Help_HelpClick();
  void PopupMenu_Help_AboutClick();
  void PopupMenu_Help_AboutSkinClick();
  // The handler of menu button Button (0..8), in button order.
  void MenuButtonExecute(int button);

  // ---- Clipboard and fill ----
  void Action_Edit_CopyExecute();
  void Action_Edit_PasteExecute();
  // Tag: a FillTag; none for a sender without one.
  void Action_PasteExecute(std::optional<int> tag);
  void Action_Help_Set1To9Execute(int tag);

 private:
  template <typename Run>
  void RunAutomatic(Run&& run);
  void StartPuzzle(const std::string& puzzle, const std::string& number);

  GameState& g_;
  Engine& engine_;
  PlayController& c_;
  PlayStatus& status_;
  CommandHost& host_;
  ClipboardBackend& clipboard_;
};

}  // namespace nb
