/*
 * PlayCommands turns the main window's actions into calls on the controller, the engine, the host
 * and the clipboard, and keeps no state of its own beyond the references it holds. Each solving
 * and technique command passes its engine call to RunAutomatic, which turns automatic mode on
 * around it and off again on every way out. History commands go to the controller's undo list, and
 * menu buttons reach their handlers through the kMenuButtonActions table. Copy and paste convert
 * between a field's digit bit mask and text.
 */
#include "game/commands/play_commands.h"

#include <exception>

#include "base/scoped_value.h"
#include "engine/board.h"
#include "foundation/play/elements.h"
#include "foundation/play/stored_layouts.h"
#include "game/commands/clipboard.h"
#include "resources/text_ids.h"

namespace nb {

// Only references are stored, so every object passed in must outlive these commands.
PlayCommands::PlayCommands(GameState& g, Engine& engine, PlayController& controller,
                           PlayStatus& status, CommandHost& host, ClipboardBackend& clipboard)
    : g_(g), engine_(engine), c_(controller), status_(status), host_(host), clipboard_(clipboard) {}

// Automatic mode brackets the run, also when it ends by a stop request or an error; a puzzle
// chosen meanwhile starts when the mode ends.
template <typename Run>
void PlayCommands::RunAutomatic(Run&& run) {
  // A second run while one is going, or while the hidden solve holds input back, is dropped
  // without any message.
  if (c_.AutoMode() || c_.BoardLocked()) return;
  c_.Word().SetAutoMode(true);
  try {
    // Entering the mode starts the clock, whose first start pumps messages while it solves a
    // hidden copy: a stop requested then is for this run.
    if (!engine_.IsStopped()) run();
  } catch (...) {
    // The mode is cleared before the exception goes on, so a failing engine call never leaves the
    // window stuck in automatic mode.
    c_.Word().SetAutoMode(false);
    throw;
  }
  c_.Word().SetAutoMode(false);
}

void PlayCommands::Action_StartExecute() {
  if (c_.AutoMode()) {
    engine_.RequestStop();  // Start acts as Stop while a run is going
    return;
  }
  RunAutomatic([this] { engine_.RunLogicSolver(g_.Board); });
}

void PlayCommands::PopupMenu_Help_OneStepClick() {
  RunAutomatic([this] {
    const ScopedValue singleStep(g_.SingleStep, true);
    engine_.RunLogicSolver(g_.Board);
  });
}

void PlayCommands::PopupMenu_Help_AutoCleanClick(int tag) {
  RunAutomatic([this, tag] { engine_.AutoClean(static_cast<TechniqueScope>(tag)); });
}

void PlayCommands::PopupMenu_Help_SeekUniqueValuesClick(int tag) {
  RunAutomatic([this, tag] { engine_.SeekUniqueValues(static_cast<TechniqueScope>(tag)); });
}

void PlayCommands::PopupMenu_Help_SeekUnmistakableValuesIn3x3GroupClick(int tag) {
  RunAutomatic(
      [this, tag] { engine_.SeekUnmistakableValuesIn3x3Group(static_cast<TechniqueScope>(tag)); });
}

void PlayCommands::PopupMenu_Help_SameNumSetInDiffFieldsClick(int tag) {
  RunAutomatic([this, tag] { engine_.SameNumSetInDiffFields(static_cast<TechniqueScope>(tag)); });
}

void PlayCommands::PopupMenu_Help_BenachbarteSpaltenZeilenDesBlocksClick() {
  RunAutomatic([this] { engine_.BenachbarteSpaltenZeilenDesBlocks(); });
}

void PlayCommands::Action_UndoExecute() {
  c_.UndoList().Undo();
}

void PlayCommands::Action_RedoExecute() {
  c_.UndoList().Redo();
}

void PlayCommands::Action_ReturnExecute() {
  if (c_.UndoList().Position() >= 1) {
    c_.UndoList().ReturnToStart();
    return;
  }
  // At the first entry (or without a history) the game starts again from its givens.
  TGameRecord r;
  // The record starts from the current game and keeps only its givens. The selection goes to field
  // 0, steps and time go to zero, and every state bit except PuzzleLoaded is cleared.
  c_.MakeGameRecord(r);
  ClearNonGiven(r.Board);
  r.SelIndex = 0;
  r.StepCount = 0;
  r.ElapsedMs = 0;
  r.StateWord = StateMask(StateBit::PuzzleLoaded);
  try {
    // A failed restore is shown in an error box and not passed on to the caller.
    c_.RestoreGameRecord(r, true);
  } catch (const std::exception& e) {
    host_.ShowErrorBox(e);
  }
}

void PlayCommands::Action_SamplesExecute() {
  // Input is held back while the solution is computed on a hidden copy.
  if (c_.BoardLocked()) return;
  std::string puzzle;
  std::string number;
  // A cancelled dialog or an empty puzzle text ends here, before the player is asked to give up
  // the current game.
  if (!host_.ChooseSample(puzzle, number) || puzzle.empty()) return;
  if (!c_.ConfirmAbortGame()) return;
  // Puzzle and number are captured by value, because the locals are gone by the time a run that is
  // still going ends.
  c_.Word().RunAfterAutoRun([this, puzzle, number] { StartPuzzle(puzzle, number); });
}

void PlayCommands::StartPuzzle(const std::string& puzzle, const std::string& number) {
  c_.Clock().SetClockRunning(false);
  c_.LoadPuzzleString(puzzle);
  c_.SetBoardName(number);
}

void PlayCommands::Action_Files_EmptyPlaygroundExecute(bool withSender) {
  c_.Action_Files_EmptyPlaygroundExecute(withSender);
}

void PlayCommands::Action_FilesExecute() {
  host_.PopupUnderElement(PopupMenuId::Files,
                          host_.ElementRect(element::kMenuButton + MenuButton::Files));
}

void PlayCommands::Action_ClearMemExecute() {
  host_.PopupUnderElement(PopupMenuId::ClearMem,
                          host_.ElementRect(element::kMenuButton + MenuButton::ClearMem));
}

void PlayCommands::Action_HelpExecute() {
  host_.PopupUnderElement(PopupMenuId::Help,
                          host_.ElementRect(element::kMenuButton + MenuButton::Help));
}

void PlayCommands::Action_OptionsExecute() {
  host_.ShowOptionsWindow();
}

void PlayCommands::PopupMenu_Help_HelpClick() {
  host_.ShowHelpPage(kHelpPageInstruction);
}

void PlayCommands::PopupMenu_Help_AboutClick() {
  host_.ShowHelpPage(kHelpPageAbout);
}

void PlayCommands::PopupMenu_Help_AboutSkinClick() {
  host_.ShowHelpPage(kHelpPageAboutSkin);
}

void PlayCommands::MenuButtonExecute(int button) {
  // Button numbers outside the table are ignored, and so is any table entry not listed below.
  if (button < 0 || button >= kMenuButtonCount) return;
  switch (kMenuButtonActions[static_cast<size_t>(button)]) {
    case PlayAction::Action_Files:
      Action_FilesExecute();
      return;
    case PlayAction::Action_Samples:
      Action_SamplesExecute();
      return;
    case PlayAction::Action_Start:
      Action_StartExecute();
      return;
    case PlayAction::Action_Undo:
      Action_UndoExecute();
      return;
    case PlayAction::Action_Redo:
      Action_RedoExecute();
      return;
    case PlayAction::Action_Return:
      Action_ReturnExecute();
      return;
    case PlayAction::Action_ClearMem:
      Action_ClearMemExecute();
      return;
    case PlayAction::Action_Options:
      Action_OptionsExecute();
      return;
    case PlayAction::Action_Help:
      Action_HelpExecute();
      return;
    default:
      return;
  }
}

void PlayCommands::Action_Edit_CopyExecute() {
  const int32_t sel = g_.SelIndex;
  if (!c_.TestStateBit(StateBit::PuzzleLoaded) || sel < 0 || sel >= kCellCount) return;
  // Bit d of the mask stands for digit d, and bit 0 is never read.
  const CellMask mask = g_.Board.Cells[sel];
  // An empty field copies nothing and leaves the clipboard as it was.
  if (mask == 0) return;
  try {
    std::string s;
    for (int d = 1; d <= 9; ++d) {
      if (!((mask >> d) & 1)) continue;
      s += static_cast<char>('0' + d);
      s += ',';
    }
    // The trailing comma is dropped. For example, mask 36 (bits 2 and 5) gives "2,5".
    if (!s.empty()) s.pop_back();
    CopyStringToClipboard(clipboard_, s);
  } catch (const std::exception&) {
    status_.StateShowErrorId(TextId::CopyFailed);
  }
}

void PlayCommands::Action_Edit_PasteExecute() {
  const int32_t sel = g_.SelIndex;
  if (!c_.TestStateBit(StateBit::PuzzleLoaded) || sel < 0 || sel >= kCellCount) return;
  try {
    CellMask m = 0;
    const std::string s = PasteStringFromClipboard(clipboard_);
    // Only the digits 1 to 9 count: bit 0 stands for no digit and never enters a field.
    for (char ch : s)
      if (ch >= '1' && ch <= '9') m = static_cast<CellMask>(m | (1u << (ch - '0')));
    // For example, "3,7" gives bits 3 and 7 (mask 136), and a repeated digit sets the same bit
    // again. Text with no digits gives 0, which ccReplace takes as clearing the field.
    if (c_.Edits().ValidateCellChange(m, ccReplace)) c_.Edits().ChangeSelectedCell(m);
  } catch (const std::exception&) {
    status_.StateShowErrorId(TextId::PasteFailed);
  }
}

void PlayCommands::Action_PasteExecute(std::optional<int> tag) {
  const int32_t sel = g_.SelIndex;
  // Without a selection or a tag the command does nothing.
  if (sel < 0 || sel >= kCellCount || !tag) return;
  const int col = ColOf(sel);
  const int row = RowOf(sel);
  // The source mask is read once, before any field is changed.
  const CellMask m = g_.Board.Cells[sel];
  // The rectangle starts as the selected field alone and the tag widens it. For example, Block at
  // column 4, row 7 covers columns 3 to 5 and rows 6 to 8.
  int c0 = col, c1 = col, r0 = row, r1 = row;
  switch (*tag) {
    case FillTag::Right:
      c1 = 8;
      break;
    case FillTag::Down:
      r1 = 8;
      break;
    case FillTag::Left:
      c0 = 0;
      break;
    case FillTag::Up:
      r0 = 0;
      break;
    case FillTag::Block:
      c0 = col / 3 * 3;
      c1 = c0 + 2;
      r0 = row / 3 * 3;
      r1 = r0 + 2;
      break;
    case FillTag::Column:
      r0 = 0;
      r1 = 8;
      break;
    case FillTag::Row:
      c0 = 0;
      c1 = 8;
      break;
    default:
      return;
  }
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      const int i = CellIndex(c, r);
      if (i == sel) continue;
      // The selection moves along and stays on the last field visited.
      c_.SelectCell(i);
      // A field holding exactly one digit is left as it is, so only fields with several candidates
      // or none take the mask.
      if (CountDigits(g_.Board.Cells[i]) == 1) continue;
      // ccFill refusals are silent, so a refused field is simply skipped.
      if (c_.Edits().ValidateCellChange(m, ccFill)) c_.Edits().ChangeSelectedCell(m);
    }
  }
}

void PlayCommands::Action_Help_Set1To9Execute(int tag) {
  // Starting the clock first means a game that has not started yet gets its solution computed from
  // the board as it stands, before the fields are filled.
  c_.Clock().SetClockRunning(true);
  engine_.SetFieldsTo1upto9(static_cast<uint8_t>(tag));
}

}  // namespace nb
