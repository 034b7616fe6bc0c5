// Names as the editor's messages show them, and the whole-file reads and writes whose failures
// name the file that way: a name stays whole while it is short, else its start and its end stand
// around an ellipsis, so a message stays readable whatever name a file or a dialog gave. Plain
// C++.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_io.h"

namespace mw {

// Characters (code points of UTF-8) a name keeps whole.
inline constexpr size_t kReadableNameChars = 120;

std::string ReadableName(std::string_view utf8);

// The whole regular file of at most MaxBytes; nb::FileError with the open message otherwise.
std::string ReadNamedFile(const std::string& path, size_t maxBytes);
// Replaces the file with Data; nb::FileError with the create message or the input/output
// error by Texts.
void WriteNamedFile(const std::string& path, std::string_view data, nb::FileErrorTexts texts);

}  // namespace mw
