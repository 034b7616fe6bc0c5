#include "engine/puzzle_string.h"

namespace nb {
namespace {

inline bool IsBlankCell(char ch) {
  return ch == '0' || ch == ' ';
}

// Character i of a text that ends at its size or at a zero character; 0 past the end.
inline char At(std::string_view s, int i) {
  return i < static_cast<int>(s.size()) ? s[static_cast<size_t>(i)] : '\0';
}

}  // namespace

bool IsValidSudokuString(std::string_view s) {
  if (s.size() != kSudokuStringLength) return false;
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return true;
}

int32_t CountGivens(const char* p) {
  if (!p) return -1;
  int32_t n = 0;
  for (int i = 0; i < kSudokuStringLength; ++i) {
    if (p[i] == '\0') return -1;
    if (!IsBlankCell(p[i])) ++n;
  }
  return n;
}

int32_t CountGivens(std::string_view s) {
  int32_t n = 0;
  for (int i = 0; i < kSudokuStringLength; ++i) {
    const char ch = At(s, i);
    if (ch == '\0') return -1;
    if (!IsBlankCell(ch)) ++n;
  }
  return n;
}

int32_t FirstGivenIndex(const char* p) {
  if (!p) return -1;
  int i = 0;
  while (i < kSudokuStringLength && IsBlankCell(p[i])) ++i;
  if (i == kSudokuStringLength || p[i] == '\0') return -1;
  return i;
}

int32_t FirstGivenIndex(std::string_view s) {
  int i = 0;
  while (i < kSudokuStringLength && IsBlankCell(At(s, i))) ++i;
  if (i == kSudokuStringLength || At(s, i) == '\0') return -1;
  return i;
}

bool SudokuToRecord(TBoardRecord& b, std::string_view s) {
  if (s.size() != kSudokuStringLength) return false;
  b.Given.Clear();
  for (int i = 0; i < kSudokuStringLength; ++i) {
    const char ch = s[static_cast<size_t>(i)];
    if (ch >= '1' && ch <= '9') {
      b.Cells[i] = static_cast<CellMask>(1u << (ch - '0'));
      b.Given.Set(i);
    } else {
      b.Cells[i] = 0;
    }
  }
  return true;
}

}  // namespace nb
