/*
 * Builds the program's resource module once, on the first call, from the embedded string table and
 * resource root, after InitProgramResources has run.
 */
#include "foundation/program_module.h"

#include "platform/embedded_module.h"
#include "resources/program_resources.h"

namespace nb {

const ResourceModule& ProgramModule() {
  static const EmbeddedResourceModule module = [] {
    InitProgramResources();
    return EmbeddedResourceModule(ProgramStringTable(), kProgramResourceRoot);
  }();
  return module;
}

}  // namespace nb
