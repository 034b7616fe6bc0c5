/*
 * Pins the byte layout of an encoded board record and checks decoding against it. Byte 0 holds the
 * name length and bytes 1 to 15 the name. Bytes 16 to 177 hold the 81 cell masks, low byte first.
 * Two 11-byte bit sets follow: clues from 178 and marks from 189. The other tests check a full
 * name, an exact round trip, that decoding clamps out-of-range bytes, and that name bytes past the
 * length are dropped.
 */
#include <gtest/gtest.h>

#include "engine/board_codec.h"
#include "tests/engine/fakes.h"

namespace nb::test {
namespace {

TBoardRecord Sample() {
  TBoardRecord b;
  b.SetName("123456789012345");
  for (int i = 0; i < kCellCount; ++i)
    b.Cells[i] = static_cast<CellMask>((i * 37 + 2) & kAllCandidates);
  b.Cells[0] = 0x0102;
  b.Cells[80] = kAllCandidates;
  b.Given.Set(0);
  b.Given.Set(80);
  b.Marked.Set(9);
  return b;
}

// The layout is pinned byte for byte: game files and the settings store depend on it.
TEST(BoardCodec, GoldenLayout) {
  TBoardRecord b;
  b.SetName("7.1.2");
  b.Cells[0] = 0x0102;
  b.Cells[1] = 0x0020;
  b.Cells[80] = 0x03FE;
  b.Given.Set(1);
  b.Given.Set(80);
  b.Marked.Set(0);
  b.Marked.Set(15);
  BoardRecordBytes want{};
  want[0] = 5;
  want[1] = '7';
  want[2] = '.';
  want[3] = '1';
  want[4] = '.';
  want[5] = '2';
  // Cell 0's 0x0102 is stored low byte first at 16 and 17; cell n starts at 16 + 2n, so cell 80
  // lands on 176.
  want[16] = 0x02;
  want[17] = 0x01;
  want[18] = 0x20;
  want[176] = 0xFE;
  want[177] = 0x03;
  // Bit n of the clue set is bit n % 8 of byte 178 + n / 8: cell 1 gives 0x02 at 178, and cell 80
  // gives 0x01 at 188.
  want[178] = 0x02;  // cell 1
  want[188] = 0x01;  // cell 80
  // The marks use the same scheme from byte 189, so cell 15 is bit 7 of byte 190.
  want[189] = 0x01;  // cell 0
  want[190] = 0x80;  // cell 15
  EXPECT_EQ(EncodeBoardRecord(b), want);
}

TEST(BoardCodec, FullNameFillsBytesOneToFifteen) {
  const BoardRecordBytes bytes = EncodeBoardRecord(Sample());
  EXPECT_EQ(bytes[0], 15);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[1]), 15), "123456789012345");
  // Bit 0 at the clue offset is cell 0's clue.
  EXPECT_EQ(bytes[kBoardGivenOffset], 0x01);
}

TEST(BoardCodec, RoundTrip) {
  const TBoardRecord b = Sample();
  EXPECT_EQ(DecodeBoardRecord(EncodeBoardRecord(b)), b);
  TBoardRecord empty;
  EXPECT_EQ(DecodeBoardRecord(EncodeBoardRecord(empty)), empty);
  EXPECT_EQ(EncodeBoardRecord(empty), BoardRecordBytes{});
}

TEST(BoardCodec, DecodeClampsOutsideData) {
  BoardRecordBytes bytes;
  bytes.fill(0xFF);
  const TBoardRecord b = DecodeBoardRecord(bytes);
  // The name length clamps to 15, each cell to kAllCandidates and both bit sets to their first 81
  // bits.
  EXPECT_EQ(b.NameLength, 15);
  for (CellMask m : b.Cells) EXPECT_EQ(m, kAllCandidates);
  for (int i = 0; i < 88; ++i) {
    EXPECT_EQ(b.Given.Test(i), i < 81) << i;
    EXPECT_EQ(b.Marked.Test(i), i < 81) << i;
  }
  // And writes back only what it kept.
  const BoardRecordBytes again = EncodeBoardRecord(b);
  EXPECT_EQ(again[0], 15);
  // Re-encoding writes 0x03FE for each cell. It sets only bit 0, which is cell 80, in the last
  // byte of each bit set (188 and 199).
  EXPECT_EQ(again[16], 0xFE);
  EXPECT_EQ(again[17], 0x03);
  EXPECT_EQ(again[188], 0x01);
  EXPECT_EQ(again[199], 0x01);
}

TEST(BoardCodec, NameBytesBeyondTheLengthAreIgnored) {
  BoardRecordBytes bytes{};
  bytes[0] = 2;
  bytes[1] = 'a';
  bytes[2] = 'b';
  bytes[3] = 'z';  // garbage after the name
  const TBoardRecord b = DecodeBoardRecord(bytes);
  EXPECT_EQ(b.Name(), "ab");
  TBoardRecord clean;
  clean.SetName("ab");
  EXPECT_EQ(b, clean);
  // The stray 'z' is neither kept nor written back.
  EXPECT_EQ(EncodeBoardRecord(b)[3], 0);
}

}  // namespace
}  // namespace nb::test
