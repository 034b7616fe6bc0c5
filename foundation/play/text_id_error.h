// An error whose message is a text of the string table; the application's error box shows it.
#pragma once

#include <cstdint>
#include <stdexcept>

namespace nb {

class TextIdError : public std::runtime_error {
 public:
  explicit TextIdError(int32_t id);
  int32_t Id() const { return id_; }

 private:
  int32_t id_;
};

}  // namespace nb
