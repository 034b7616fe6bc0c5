// The state word: where the current game stands, as 16 bits. Its bits and the tests made on it
// are named here once, and what it enables is a pure function of the word.
#pragma once

#include <cstdint>

#include "foundation/play/elements.h"

namespace nb {

// Bits of the state word; bits 12 to 15 are always 0.
namespace StateBit {
inline constexpr int Ready = 0;       // the main window is fully set up
inline constexpr int NotStarted = 1;  // a game is set up and its clock has not started yet
inline constexpr int ClockRunning = 2;
inline constexpr int AutoRun = 3;
inline constexpr int NoUndo = 4;
inline constexpr int NoRedo = 5;
inline constexpr int SavePointUsed = 6;  // at least one save point is occupied
inline constexpr int PuzzleLoaded = 7;
inline constexpr int Solved = 8;
inline constexpr int NoValidTime = 9;  // the game gets no rating
inline constexpr int HelpUsed = 10;
inline constexpr int InputLocked = 11;
}  // namespace StateBit

constexpr uint16_t StateMask(int bit) {
  return static_cast<uint16_t>(1u << bit);
}

constexpr bool TestBit(uint16_t word, int bit) {
  return (word >> bit) & 1;
}

constexpr uint16_t WithBit(uint16_t word, int bit, bool on) {
  return on ? static_cast<uint16_t>(word | StateMask(bit))
            : static_cast<uint16_t>(word & ~StateMask(bit));
}

// A test on the word: the bits of Set all set and the bits of Clear all clear.
struct StateCondition {
  uint16_t Set = 0;
  uint16_t Clear = 0;
  constexpr bool operator()(uint16_t word) const { return (word & (Set | Clear)) == Set; }
};

namespace state {
// Ready, with a puzzle loaded: the file save (0x0081).
inline constexpr StateCondition Playable{
    StateMask(StateBit::Ready) | StateMask(StateBit::PuzzleLoaded), 0};
// Start: not solved; it stays during a run, where it stops it (0x0181 = 0x0081).
inline constexpr StateCondition CanStart{Playable.Set, StateMask(StateBit::Solved)};
// Undo, redo and return: not during a run (0x0099, 0x00A9, 0x0089 = 0x0081).
inline constexpr StateCondition CanUndo{Playable.Set,
                                        StateMask(StateBit::AutoRun) | StateMask(StateBit::NoUndo)};
inline constexpr StateCondition CanRedo{Playable.Set,
                                        StateMask(StateBit::AutoRun) | StateMask(StateBit::NoRedo)};
inline constexpr StateCondition NotRunning{Playable.Set, StateMask(StateBit::AutoRun)};
// The techniques, one step and paste: not during a run, not solved (0x0189 = 0x0081).
inline constexpr StateCondition CanChange{
    Playable.Set, StateMask(StateBit::AutoRun) | StateMask(StateBit::Solved)};
// Clearing save points (0x0041 = 0x0041).
inline constexpr StateCondition CanClearSavePoints{
    StateMask(StateBit::Ready) | StateMask(StateBit::SavePointUsed), 0};
// A stored game whose clock was running when it was stored, unsolved (0x0104 = 0x0004).
inline constexpr StateCondition ClockWasRunning{StateMask(StateBit::ClockRunning),
                                                StateMask(StateBit::Solved)};
// A game that enters the hall of fame: loaded and solved, with a valid time and without help
// (0x0780 = 0x0180).
inline constexpr StateCondition Rated{
    StateMask(StateBit::PuzzleLoaded) | StateMask(StateBit::Solved),
    StateMask(StateBit::NoValidTime) | StateMask(StateBit::HelpUsed)};
// A stored game that gets no rating any more (0x0300 != 0).
inline constexpr uint16_t kUnratedMask =
    StateMask(StateBit::Solved) | StateMask(StateBit::NoValidTime);
}  // namespace state

inline constexpr uint16_t kAllMenuButtons = (1u << kMenuButtonCount) - 1;  // 0x01FF

// What a digit does to the selected field. SetInputMode also takes the locked forms, which
// set the lock bit and leave add or remove.
enum TInputMode : uint8_t {
  imSet = 0,
  imAdd = 1,
  imRemove = 2,
  imAddLocked = 3,
  imRemoveLocked = 4,
};

// What the word enables in the menu buttons and the menus.
struct StateEnabling {
  uint16_t MenuButtons = kAllMenuButtons;  // bit b: menu button b
  bool ClearSavePoints = false;
  bool Techniques = false;  // one step and the technique menus
  bool FileSave = false;
  friend bool operator==(const StateEnabling&, const StateEnabling&) = default;
};

StateEnabling EnablingOf(uint16_t word);

// What the word and the selected field enable of the clipboard and fill-towards commands.
struct EditEnabling {
  bool Copy = false;
  bool Paste = false;
  bool Fill = false;
  friend bool operator==(const EditEnabling&, const EditEnabling&) = default;
};

// NonEmpty and Editable describe the selected field; both False without a selection.
EditEnabling EditEnablingOf(uint16_t word, bool nonEmpty, bool editable);

}  // namespace nb
