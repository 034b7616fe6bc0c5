// Reading and writing whole files the way the programs need it: a reader that opens only
// regular files and never blocks on a FIFO, and a writer that replaces a file atomically
// through a synced temporary file. Failures carry the platform's German texts.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace nb {

// A file error; the message is the German text shown to the user.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "Dateizugriff verweigert", "Zu wenig Speicherplatz", otherwise "E/A-Fehler %d".
std::string IoErrorText(int errorNumber);

inline constexpr const char* kTextBitmapInvalid = "Bitmap ist ungültig";

// True when Path names an existing regular file (a symbolic link to one counts).
bool IsRegularFile(const std::string& path);

// The whole file. A missing file, a FIFO or a folder, or one larger than MaxSize bytes fails
// with "Datei %s kann nicht geöffnet werden. %s".
std::vector<uint8_t> ReadWholeFile(const std::string& path, uint64_t maxSize);

enum class CreateFailureText {
  IoError,      // the plain input/output text
  CannotCreate  // "Datei "%s" kann nicht erstellt werden. %s"
};

// Writes Data to a temporary file beside Path, syncs it and renames it over Path. On any
// failure the temporary file is removed, the old file stays whole, and a FileError is thrown.
void WriteFileAtomically(const std::string& path, std::span<const uint8_t> data,
                         CreateFailureText createFailure = CreateFailureText::IoError);
inline void WriteFileAtomically(const std::string& path, const std::string& text,
                                CreateFailureText createFailure = CreateFailureText::IoError) {
  WriteFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                      createFailure);
}

}  // namespace nb
