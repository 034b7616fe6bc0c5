#include "resources/program_strings.h"

#include <algorithm>

namespace nb {

std::optional<std::string> ProgramString(uint32_t id) {
  const std::span<const StringTableEntry> table = ProgramStringTable();
  auto it = std::lower_bound(table.begin(), table.end(), id,
                             [](const StringTableEntry& e, uint32_t n) { return e.Id < n; });
  if (it == table.end() || it->Id != id) return std::nullopt;
  return std::string(it->Text, it->Size);
}

}  // namespace nb
