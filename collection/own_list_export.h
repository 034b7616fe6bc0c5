// Writes the own-puzzle list as a text file.
#pragma once

#include <string>

#include "collection/own_list.h"

namespace nb {

// Replaces the file by the valid stored puzzles, one a line; an empty file when the store
// holds none or cannot be read. Throws FileError with the input/output texts, and the store's
// RegistryError for a stored value of the wrong type before the file is touched.
void ExportOwnSudokus(const std::string& fileName, OwnPuzzleStore& store);

}  // namespace nb
