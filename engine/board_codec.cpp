/*
 * Converts board records to and from their 200-byte stored form. Encoding and decoding clamp the
 * name length and the unused bits of both cell sets in the same way. Decoding also masks each cell
 * to its digit bits, so bytes from any source decode to a record within range. The array overloads
 * only forward to the pointer forms.
 */
#include "engine/board_codec.h"

#include "base/le_bytes.h"

namespace nb {
namespace {

// Bits 81..87 live in the last byte of a set; only its lowest bit (cell 80) is used.
constexpr uint8_t kLastSetByteMask = 0x01;

void ClampSet(CellSet& s) {
  s.bytes[10] &= kLastSetByteMask;
}

}  // namespace

void EncodeBoardRecord(const TBoardRecord& b, uint8_t* out) {
  // A NameLength of 20 is written as 15, and only 15 characters are copied.
  const uint8_t len = b.NameLength > TBoardRecord::kMaxName ? TBoardRecord::kMaxName : b.NameLength;
  out[kBoardNameOffset] = len;
  for (int i = 0; i < TBoardRecord::kMaxName; ++i)
    out[kBoardNameOffset + 1 + i] = i < len ? static_cast<uint8_t>(b.NameChars[i]) : 0;
  for (int i = 0; i < kCellCount; ++i) {
    le::Put16(out + kBoardCellsOffset + 2 * i, b.Cells[i]);
  }
  // These are copies, so clamping the spare bits leaves the caller's board untouched.
  CellSet given = b.Given, marked = b.Marked;
  ClampSet(given);
  ClampSet(marked);
  for (int i = 0; i < 11; ++i) {
    out[kBoardGivenOffset + i] = given.bytes[i];
    out[kBoardMarkedOffset + i] = marked.bytes[i];
  }
}

BoardRecordBytes EncodeBoardRecord(const TBoardRecord& b) {
  BoardRecordBytes out{};
  EncodeBoardRecord(b, out.data());
  return out;
}

TBoardRecord DecodeBoardRecord(const uint8_t* in) {
  TBoardRecord b;
  const uint8_t len = in[kBoardNameOffset];
  b.NameLength = len > TBoardRecord::kMaxName ? TBoardRecord::kMaxName : len;
  for (int i = 0; i < b.NameLength; ++i)
    b.NameChars[i] = static_cast<char>(in[kBoardNameOffset + 1 + i]);
  for (int i = 0; i < kCellCount; ++i) {
    const unsigned m = le::Get16(in + kBoardCellsOffset + 2 * i);
    // A stored mask with bits 2 and 12 set is kept as bit 2 only.
    b.Cells[i] = static_cast<CellMask>(m & kAllCandidates);
  }
  for (int i = 0; i < 11; ++i) {
    b.Given.bytes[i] = in[kBoardGivenOffset + i];
    b.Marked.bytes[i] = in[kBoardMarkedOffset + i];
  }
  ClampSet(b.Given);
  ClampSet(b.Marked);
  return b;
}

TBoardRecord DecodeBoardRecord(const BoardRecordBytes& in) {
  return DecodeBoardRecord(in.data());
}

}  // namespace nb
