/*
 * Turns, mirrors and digit-shifts 81-character puzzle strings through the direction table ConvTab,
 * and tests a puzzle against a list for any such variant. For each direction and entry,
 * SudokuNotInList calls TransformSudoku twice: once unshifted to line up the first given, then
 * with the shift that this given fixes.
 */
#include "engine/conv_tab.h"

#include "engine/puzzle_string.h"

namespace nb {
namespace {

constexpr std::array<int8_t, kDirectionCount * 81> MakeConvTab() {
  std::array<int8_t, kDirectionCount * 81> t{};
  for (int dir = 0; dir < kDirectionCount; ++dir) {
    for (int r = 0; r < 9; ++r) {
      for (int c = 0; c < 9; ++c) {
        int dr = r, dc = c;
        // Directions 4 and up mirror the columns before turning, and dir % 4 is the number of
        // quarter turns.
        if (dir >= 4) dc = 8 - dc;  // mirror first
        for (int k = 0; k < dir % 4; ++k) {
          // A quarter turn clockwise takes (r, c) to (c, 8 - r).
          const int nr = dc, nc = 8 - dr;
          dr = nr;
          dc = nc;
        }
        // Each entry maps a source index to its destination: direction 1 sends (0, 0) to index 8,
        // and direction 5 sends it to index 80.
        t[dir * 81 + r * 9 + c] = static_cast<int8_t>(dr * 9 + dc);
      }
    }
  }
  return t;
}

inline char ShiftDigit(char ch, int32_t numShift) {
  if (ch < '1' || ch > '9') return ch;
  // The +270 keeps small negative shifts non-negative before the modulo; '9' shifted by 1 gives (8
  // + 1 + 270) % 9 = 0, so '1'.
  int64_t v = (static_cast<int64_t>(ch - '1') + numShift + 270) % 9;
  if (v < 0) v += 9;
  return static_cast<char>('1' + v);
}

inline char Lower(char ch) {
  return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

}  // namespace

const std::array<int8_t, kDirectionCount* 81> ConvTab = MakeConvTab();

void TransformSudoku(std::string_view src, int32_t numShift, uint8_t direction, std::string& dst) {
  if (src.size() != kSudokuStringLength || direction >= kDirectionCount) {
    dst.clear();
    return;
  }
  dst.assign(kSudokuStringLength, '0');
  const int8_t* row = &ConvTab[direction * 81];
  for (int i = 0; i < kSudokuStringLength; ++i)
    dst[static_cast<size_t>(row[i])] = ShiftDigit(src[static_cast<size_t>(i)], numShift);
}

std::string TransformSudoku(std::string_view src, int32_t numShift, uint8_t direction) {
  std::string dst;
  TransformSudoku(src, numShift, direction, dst);
  return dst;
}

bool SudokuNotInList(std::string_view p, const std::vector<std::string>* list, bool skipIndex,
                     int32_t& index, int32_t& givens) {
  givens = CountGivens(p);
  // A puzzle with 0 or 81 givens counts as not addable, and index is left unchanged.
  if (givens < 1 || givens > 80) return false;
  const int32_t k = FirstGivenIndex(p);
  if (!list || k < 0) return true;
  const int32_t skip = index;
  std::string t;
  for (size_t j = 0; j < list->size(); ++j) {
    if (skipIndex && static_cast<int64_t>(j) == skip) continue;
    const std::string& s = (*list)[j];
    if (CountGivens(s) != givens) continue;
    for (uint8_t d = 0; d < kDirectionCount; ++d) {
      TransformSudoku(s, 0, d, t);
      if (FirstGivenIndex(t) != k) continue;
      // The first given of P fixes the digit shift.
      const int32_t shift = static_cast<unsigned char>(p[static_cast<size_t>(k)]) -
                            static_cast<unsigned char>(t[static_cast<size_t>(k)]);
      // The shift may be negative: a '3' in P over a '7' gives -4, which ShiftDigit wraps round.
      TransformSudoku(s, shift, d, t);
      if (EqualNoCase(t, p)) {
        // Index is both the entry to skip on input and the matching entry on output.
        index = static_cast<int32_t>(j);
        return false;
      }
    }
  }
  return true;
}

}  // namespace nb
