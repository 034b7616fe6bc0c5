// The program's own embedded resources: the compiled string table and the folder of the Qt
// resources that holds the bitmaps (bitmaps/<n>.bmp) and raw data blocks (rcdata/<n>.<ext>).
#pragma once

#include <span>

#include "platform/embedded_module.h"
#include "resources/program_strings.h"

namespace nb {

inline constexpr const char* kProgramResourceRoot = ":/numbra";
// Registers the embedded files; they live in a static library, so someone must ask for them.
void InitProgramResources();

}  // namespace nb
