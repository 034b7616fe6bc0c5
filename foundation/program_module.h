// The program's own resources (string table, bitmaps, raw data blocks), answering like a
// skin library.
#pragma once

#include "platform/resource_module.h"

namespace nb {

const ResourceModule& ProgramModule();

}  // namespace nb
