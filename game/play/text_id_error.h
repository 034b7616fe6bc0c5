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

// Texts raised by the play logic.
constexpr int32_t kTextReadError = 531;      // "Fehler beim Lesen der Datei."
constexpr int32_t kTextWriteError = 532;     // "Fehler beim Schreiben der Datei."
constexpr int32_t kTextRecordVersion = 535;  // record of another program version

}  // namespace nb
