#include "resources/program_resources.h"

#include <QtGlobal>

// Made by rcc for numbra_program_resources.qrc.
int qInitResources_numbra_program_resources();

namespace nb {

void InitProgramResources() {
  static const int registered = qInitResources_numbra_program_resources();
  (void)registered;
}

}  // namespace nb
