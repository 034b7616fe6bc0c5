// Windows-1252, the single-byte code page of the names and paths that stored files of the
// Windows programs hold, beside the UTF-8 both programs work in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nb {

// One Unicode code point in Windows-1252, or nullopt when the code page lacks it.
std::optional<uint8_t> ToWindows1252(char32_t c);
// Windows-1252 bytes as UTF-8; the five unassigned bytes give the code points of their value.
std::string Windows1252ToUtf8(std::string_view bytes);
// UTF-8 text as code points; a malformed sequence gives U+FFFD for its first byte.
std::u32string Utf8CodePoints(std::string_view utf8);
// Whether the bytes are UTF-8 throughout: no byte that starts no character or cuts one short.
bool IsUtf8(std::string_view bytes);
// UTF-8 text as Windows-1252, with "?" for every character the code page lacks.
std::string Utf8ToWindows1252(std::string_view utf8);

}  // namespace nb
