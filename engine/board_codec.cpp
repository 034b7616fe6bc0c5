#include "engine/board_codec.h"

namespace nb {
namespace {

// Bits 81..87 live in the last byte of a set; only its lowest bit (cell 80) is used.
constexpr uint8_t kLastSetByteMask = 0x01;

void ClampSet(CellSet& s) {
  s.bytes[10] &= kLastSetByteMask;
}

}  // namespace

void EncodeBoardRecord(const TBoardRecord& b, uint8_t* out) {
  const uint8_t len = b.NameLength > TBoardRecord::kMaxName ? TBoardRecord::kMaxName : b.NameLength;
  out[kBoardNameOffset] = len;
  for (int i = 0; i < TBoardRecord::kMaxName; ++i)
    out[kBoardNameOffset + 1 + i] = i < len ? static_cast<uint8_t>(b.NameChars[i]) : 0;
  for (int i = 0; i < kCellCount; ++i) {
    const CellMask m = b.Cells[i];
    out[kBoardCellsOffset + 2 * i] = static_cast<uint8_t>(m & 0xFF);
    out[kBoardCellsOffset + 2 * i + 1] = static_cast<uint8_t>(m >> 8);
  }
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
    const unsigned m = in[kBoardCellsOffset + 2 * i] | (in[kBoardCellsOffset + 2 * i + 1] << 8);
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
