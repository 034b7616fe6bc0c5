// The stored form of a board record: exactly 200 bytes, little-endian, no padding.
//   0  name length (0..15)      1  15 name characters     16  81 cell masks (16 bits each)
// 178  given cells (88 bits)  189  marked cells (88 bits)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/types.h"

namespace nb {

constexpr size_t kBoardRecordSize = 200;
constexpr size_t kBoardNameOffset = 0;
constexpr size_t kBoardCellsOffset = 16;
constexpr size_t kBoardGivenOffset = 178;
constexpr size_t kBoardMarkedOffset = 189;

using BoardRecordBytes = std::array<uint8_t, kBoardRecordSize>;

// Writes the 200 bytes of B to out. Name bytes beyond the length and the unused bits 81..87
// of the sets are written as 0.
void EncodeBoardRecord(const TBoardRecord& b, uint8_t* out);
BoardRecordBytes EncodeBoardRecord(const TBoardRecord& b);

// Reads a record from 200 bytes that may come from anywhere: the name length is cut to 15,
// cell masks keep only the digit bits 1..9, bits 81..87 of the sets are dropped.
TBoardRecord DecodeBoardRecord(const uint8_t* in);
TBoardRecord DecodeBoardRecord(const BoardRecordBytes& in);

}  // namespace nb
