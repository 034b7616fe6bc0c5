// The own-puzzle list in the settings store: the values "Sudoku 1", "Sudoku 2", ... of the
// "Samples" key, read and extended within one transaction, and the built-in puzzles the
// import compares with.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "collection/own_list.h"
#include "platform/settings_store.h"

namespace nb {

class SettingsOwnPuzzleStore : public OwnPuzzleStore {
 public:
  explicit SettingsOwnPuzzleStore(SettingsStore& store) : transaction_(store) {}

  // A value of another type than text counts as an invalid entry, so the numbering goes on.
  std::optional<std::vector<std::string>> ReadOwnPuzzles() override;
  // Writes all puzzles in one commit; the key is created only here. Throws RegistryError.
  void AppendOwnPuzzles(uint32_t first, const std::vector<std::string>& puzzles) override;

 private:
  SettingsStore::Transaction transaction_;
};

// The built-in puzzles: the texts from the first built-in number on, up to the first missing.
std::vector<std::string> BuiltInPuzzles();

}  // namespace nb
