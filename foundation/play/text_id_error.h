// An error whose message is a text of the string table; the application's error box shows it.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "resources/text_ids.h"

namespace nb {

class TextIdError : public std::runtime_error {
 public:
  explicit TextIdError(TextId id);
  TextId Id() const { return id_; }

 private:
  TextId id_;
};

}  // namespace nb
