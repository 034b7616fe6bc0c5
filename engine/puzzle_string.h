// Puzzle texts: 81 single-byte characters in row-major order, '1'..'9' a clue, '0' empty.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/types.h"

namespace nb {

constexpr int kSudokuStringLength = 81;

// True exactly when S has 81 characters, each '0'..'9'.
bool IsValidSudokuString(std::string_view s);

// Number of clue characters (anything but '0' and ' ') among the first 81 of a zero-terminated
// text; -1 when the text ends before. A string_view ends at its size or at a zero character.
int32_t CountGivens(const char* p);
int32_t CountGivens(std::string_view s);

// Index of the first clue character, or -1.
int32_t FirstGivenIndex(const char* p);
int32_t FirstGivenIndex(std::string_view s);

// Cells and clues of B from S (81 characters, else False and B unchanged). Every character
// other than '1'..'9' gives an empty field; Name and Marked stay.
bool SudokuToRecord(TBoardRecord& b, std::string_view s);

}  // namespace nb
