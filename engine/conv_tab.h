// The eight symmetries of the board with a cyclic renaming of the digits, and the search for a
// puzzle among the variants of a list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nb {

// Direction = 4 * m + k: mirror left-right when m = 1, then k quarter turns clockwise.
constexpr int kDirectionCount = 8;

// ConvTab[Direction * 81 + i]: where source cell i lands.
extern const std::array<int8_t, kDirectionCount * 81> ConvTab;

// Dst := Src turned by Direction (0..7) with the digits '1'..'9' shifted by NumShift; every
// other character moves unchanged with its cell. Src not of 81 characters, or a Direction
// outside 0..7, gives the empty text.
void TransformSudoku(std::string_view src, int32_t numShift, uint8_t direction, std::string& dst);
std::string TransformSudoku(std::string_view src, int32_t numShift, uint8_t direction);

// True when P is new; False when P is unfit (givens outside 1..80) or a variant of an entry of
// List, whose position then goes into Index. With SkipIndex the entry at Index is passed over.
bool SudokuNotInList(std::string_view p, const std::vector<std::string>* list, bool skipIndex,
                     int32_t& index, int32_t& givens);

}  // namespace nb
