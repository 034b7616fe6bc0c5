#include "collection/own_list_export.h"

#include "platform/file_io.h"

namespace nb {

void ExportOwnSudokus(const std::string& fileName, OwnPuzzleStore& store) {
  const auto stored = store.ReadOwnPuzzles();
  WriteWholeFile(fileName, stored ? OwnListFileText(stored->Puzzles) : std::string(),
                 FileErrorTexts::InOut);
}

}  // namespace nb
