// The player's own puzzles in the settings store and the built-in puzzles the list starts with.
// The "Samples" key holds one string value per own puzzle, "Sudoku 1", "Sudoku 2", ... without
// gaps; every reader, the store of the whole list and the appending import go through here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "collection/own_list.h"
#include "platform/settings_store.h"

namespace nb {

inline constexpr const char* kSamplesKey = "\\Software\\Kelvora\\Sudoku\\2.0\\Samples";

// "Sudoku %u": the value name of own puzzle N.
std::string SampleValueName(uint32_t n);

// The valid built-in puzzles: the string table's texts from the first built-in number on, up to
// the first empty text; a text that is no valid puzzle is skipped.
std::vector<std::string> BuiltInPuzzles();
// The same rule over BuiltInText(k), the k-th built-in text from 0 on.
std::vector<std::string> BuiltInPuzzlesFrom(
    const std::function<std::string(int32_t k)>& builtInText);

// Values 1, 2, ... up to the first missing number. A text that is no valid puzzle is skipped and
// the numbering goes on after it; a value of another type than text throws RegistryError
// ("Ungültiger Datentyp für 'Sudoku k'"). Nothing when the key does not exist; reading never
// creates it.
StoredOwnPuzzles ReadOwnPuzzles(const SettingsStore& store);
StoredOwnPuzzles ReadOwnPuzzles(const SettingsStore::Transaction& transaction);

// Rewrites the list in one transaction: Own as values 1..n, then the stale tail of a longer
// earlier list deleted up to its first gap; the key is deleted when Own is empty. A failed
// write throws RegistryError and leaves the stored list as it was.
void StoreOwnPuzzles(SettingsStore& store, const std::vector<std::string>& own);

// The list as the own-list import and export see it, read and extended within one transaction.
class SettingsOwnPuzzleStore : public OwnPuzzleStore {
 public:
  explicit SettingsOwnPuzzleStore(SettingsStore& store) : transaction_(store) {}

  std::optional<StoredOwnPuzzles> ReadOwnPuzzles() override;
  // Writes all puzzles in one commit; the key is created only here. Throws RegistryError.
  void AppendOwnPuzzles(uint32_t first, const std::vector<std::string>& puzzles) override;

 private:
  SettingsStore::Transaction transaction_;
};

}  // namespace nb
