// Shows a text id in a failed expectation by its number, not as raw bytes.
#pragma once

#include <ostream>

#include "resources/text_ids.h"

namespace nb {

inline void PrintTo(TextId id, std::ostream* os) {
  *os << "text " << TextNumber(id);
}

}  // namespace nb
