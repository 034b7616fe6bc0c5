// Fuzz target: a game file through the reader's checks.
#include <cstddef>
#include <cstdint>
#include <span>

#include "collection/game_file.h"
#include "foundation/play/text_id_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nb;
  if (size > (1u << 20)) return 0;
  try {
    const GameFile file = ParseGameFile(std::span(data, size));
    if (file.Record.Version != GameRecordVersion) __builtin_trap();
    if (file.Record.SelIndex < -1 || file.Record.SelIndex >= kCellCount) __builtin_trap();
    if (file.Kind == GameFileKind::WholeGame) {
      // The kept history is exactly its head and its entries, all inside the file.
      if (file.History.size() < kHistoryHeadSize) __builtin_trap();
      if ((file.History.size() - kHistoryHeadSize) % TUndoData::DataSize != 0) __builtin_trap();
      if (kGameFileHeaderSize + file.History.size() > size) __builtin_trap();
    } else if (!file.History.empty()) {
      __builtin_trap();
    }
  } catch (const TextIdError&) {
  }
  return 0;
}
