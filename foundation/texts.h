// Texts by string number, formatted texts and the time text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

#include "resources/text_ids.h"

namespace nb {

// One argument of a printf-style format: %d and %u take integers, %s text, %f a number.
using FmtArg = std::variant<int64_t, double, std::string>;

// Text Id of the program's string table (UTF-8), or the empty text.
std::string LoadStr(TextId id);
// Applies %s, %d, %u, %.02u, %.3d and %.1f (German decimal comma) and %% to Format.
std::string FormatText(const std::string& format, std::initializer_list<FmtArg> args);
std::string FormatId(TextId id, std::initializer_list<FmtArg> args);
// "%u:%.02u:%.02u.%u" to the nearest tenth, at most 9:59:59.9; all bits set gives "-:--:--.-".
std::string FormatDuration(uint32_t ms);

}  // namespace nb
