// The program's compiled string table, plain C++: the texts sorted by number.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/embedded_module.h"

namespace nb {

std::span<const StringTableEntry> ProgramStringTable();
// Text N of the table; nullopt when the table has no such number.
std::optional<std::string> ProgramString(uint32_t id);

}  // namespace nb
