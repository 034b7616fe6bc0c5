// The player's own-puzzle list as a text file: one puzzle text per line. The export writes
// the valid stored puzzles; the import adds those lines of a file that are new puzzles the
// logic solver can finish, each once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/puzzle_index.h"
#include "resources/text_ids.h"

namespace nb {

class Engine;

// The stored own puzzles: the valid ones in list order, and the number the next one is stored
// under (the first missing one, counting the values that are no valid puzzle).
struct StoredOwnPuzzles {
  std::vector<std::string> Puzzles;
  uint32_t NextNumber = 1;
};

// The own puzzles as the settings store holds them ("Sudoku 1", "Sudoku 2", ... without gaps).
class OwnPuzzleStore {
 public:
  virtual ~OwnPuzzleStore() = default;
  // Nullopt when the list cannot be read; a stored value of the wrong type is a RegistryError.
  virtual std::optional<StoredOwnPuzzles> ReadOwnPuzzles() = 0;
  // Stores Puzzles as numbers First, First + 1, ... in one go, creating the key.
  virtual void AppendOwnPuzzles(uint32_t first, const std::vector<std::string>& puzzles) = 0;
};

// The file text of an export: every valid stored puzzle, each line ended by CR LF.
std::string OwnListFileText(const std::vector<std::string>& stored);

// The lines of a list file, each without its line end (CR, LF or both) and without a leading
// UTF-8 byte-order mark, so that files of other editors and the game's own exports read alike.
std::vector<std::string> SplitListLines(std::string_view text);

// Appends to Comparison and returns, in file order, every line that is a puzzle text of 81
// digits with 1..80 givens, no variant of a puzzle of Comparison (or of an earlier line) and
// solved completely by the logic solver.
std::vector<std::string> SelectNewPuzzles(PuzzleIndex& comparison,
                                          const std::vector<std::string>& lines, Engine& engine);

// The report after an import: its text for none, for one or for more, with Count.
struct OwnListReport {
  TextId Text;
  uint32_t Count;
};
OwnListReport ReportOfImport(size_t added);

// Reads the list file, compares with the valid built-in puzzles and the stored ones and stores
// the new ones from the store's next number on. nullopt when the store cannot be read: nothing is
// added and nothing is to be reported. Throws FileError when the file cannot be read.
std::optional<OwnListReport> ImportOwnSudokus(const std::string& fileName,
                                              const std::vector<std::string>& builtIn,
                                              OwnPuzzleStore& store, Engine& engine);

// The largest list file the import reads.
constexpr size_t kMaxListFileBytes = 64u << 20;

}  // namespace nb
