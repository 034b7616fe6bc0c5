// Fuzz target: a stored hall-of-fame value through the table reader, the insertion and the
// display lines.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "collection/halloffame/hall_of_fame_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nb;
  const std::span<const uint8_t> block(data, size);
  auto table = DecodeHallOfFame(block);
  if (!table) {
    if (size == kHallOfFameTableSize) __builtin_trap();
    return 0;
  }
  // What is read is written back in the same layout and reads the same.
  const auto again = DecodeHallOfFame(EncodeHallOfFame(*table));
  if (!again || !(*again == *table)) __builtin_trap();
  for (const auto& e : table->Entries)
    if (e.Name.size() > kHallOfFameNameMax) __builtin_trap();
  const auto lines = HallOfFameDisplayLines(
      *table, 300, [](const std::string& s) { return static_cast<int>(s.size()) * 7; });
  if (lines.Names.size() != kHallOfFameEntryCount) __builtin_trap();
  const uint32_t time = size > 0 ? data[0] * 1000u : 0;
  InsertHallOfFameEntry(*table, "Fuzz", time, 1);
  for (const auto& e : table->Entries)
    if (e.Name.size() > kHallOfFameNameMax) __builtin_trap();
  return 0;
}
