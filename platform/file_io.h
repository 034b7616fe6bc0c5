// Reading and writing whole files with the German errors of file_errors.h. Writes go to a
// temporary file in the same folder that is synced and renamed into place, so a failure
// leaves the old file whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nb {

// Which texts a failure raises: the open and create messages with the system's reason, or
// the short input/output errors of the text-file routines.
enum class FileErrorTexts { OpenCreate, InOut };

// Reads all of a regular file of at most MaxBytes; a FIFO or device is refused instead of
// waited for. Throws FileError.
std::string ReadWholeFile(const std::string& path, size_t maxBytes, FileErrorTexts texts);

// True when Path names an existing regular file (a symbolic link to one counts).
bool IsRegularFile(const std::string& path);

// Replaces Path by Data; throws FileError and leaves the old file as it was.
void WriteWholeFile(const std::string& path, std::string_view data, FileErrorTexts texts);

}  // namespace nb
