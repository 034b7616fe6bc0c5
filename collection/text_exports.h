// The board as text: tab-separated or comma-separated fields, formatted 3 x 3 blocks, and
// the one line of 81 digits. Line ends are CR LF.
#pragma once

#include <string>

#include "engine/types.h"

namespace nb {

constexpr char kTabSeparator = '\t';
constexpr char kCsvSeparator = ',';

// Nine lines of nine fields: a given "[d]" ("Err" when its mask is not one digit), any other
// field its digits ascending separated by blanks, an empty field nothing.
std::string BoardToSeparatedText(const TBoardRecord& board, char separator);

// Every field as 3 x 3 characters laid out like the board: a given framed by "*" with its
// digit in the centre, any other field each set digit at its own place. Trailing blanks are
// removed from every line.
std::string BoardToFormattedText(const TBoardRecord& board);

// The 81 characters "1".."9" for a field holding one digit, given or not, "0" otherwise.
std::string BoardToTextLine(const TBoardRecord& board);

}  // namespace nb
