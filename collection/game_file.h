// The ".sud" game file: "SUD0" with the whole history or "SUD1" with the current state only,
// then the 220-byte game record and, after "SUD0", the history stream. A file is read and
// checked whole before anything of the running game changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/play/stored_layouts.h"
#include "foundation/play/undo_list.h"

namespace nb {

class PlayController;

enum class GameFileKind : uint8_t { WholeGame = 0, CurrentState = 1 };

constexpr size_t kGameFileMagicSize = 4;
constexpr size_t kGameFileHeaderSize = kGameFileMagicSize + kGameRecordSize;  // 224
constexpr size_t kHistoryHeadSize = 8;                                        // count, position
// The largest game file the reader takes: a history of far more steps than any game has.
constexpr size_t kMaxGameFileBytes = 64u << 20;

// A checked game file.
struct GameFile {
  GameFileKind Kind = GameFileKind::CurrentState;
  TGameRecord Record;
  // Only for WholeGame: the history stream exactly as far as it reaches.
  std::vector<uint8_t> History;
};

// The file's bytes for the game record and, for WholeGame, the history.
std::vector<uint8_t> EncodeGameFile(GameFileKind kind, const TGameRecord& record,
                                    const TUndoList& history);

// Checks all of Bytes and returns the game. Throws TextIdError: BadFileHeader for a wrong
// header, BadFileStructure for a short or damaged record, OldRecordVersion for a record of
// another version, FileReadError for a damaged history.
// Bytes behind what the file holds are ignored.
GameFile ParseGameFile(std::span<const uint8_t> bytes);

// Reads and checks the game file at path. Only what the record and the history take is read,
// so bytes behind them are ignored however many there are. Throws FileError when the file
// cannot be read or its history would be larger than kMaxGameFileBytes, otherwise as
// ParseGameFile.
GameFile ReadGameFile(const std::string& path);

// Makes the checked game the current one: the record as its kind says, the history from the
// file for WholeGame, and further steps recorded. Nothing happens while the board is locked.
void RestoreGameFile(PlayController& controller, const GameFile& file);

}  // namespace nb
