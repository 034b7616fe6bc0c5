// Each stored layout against a byte sequence laid out by hand from its offsets.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/play/byte_stream.h"
#include "foundation/play/stored_layouts.h"
#include "foundation/play/undo_list.h"

namespace nb {
namespace {

// Writes V at At as four bytes, lowest first, the byte order every layout here uses.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TBoardRecord SampleBoard() {
  TBoardRecord b;
  b.SetName("12.3.4");
  b.Cells[0] = 0x0020;   // 5
  b.Cells[80] = 0x03FE;  // all candidates
  b.Given.Set(0);
  b.Marked.Set(80);
  return b;
}

// The 200 bytes of SampleBoard at offset At of Out.
void PutSampleBoard(std::vector<uint8_t>& out, size_t at) {
  // A board is laid out as a length byte with the name from offset 1, 81 two-byte cells from 16,
  // and then the given and marked sets as 11 bytes of bits each, at 178 and 189.
  out[at + 0] = 6;
  const char* name = "12.3.4";
  for (int i = 0; i < 6; ++i) out[at + 1 + i] = static_cast<uint8_t>(name[i]);
  out[at + 16] = 0x20;        // cell 0
  out[at + 16 + 160] = 0xFE;  // cell 80
  out[at + 16 + 161] = 0x03;
  out[at + 178] = 0x01;       // given: cell 0
  // Cell 80 is bit 0 of byte 10 of the set, since 80 = 8 × 10.
  out[at + 189 + 10] = 0x01;  // marked: cell 80
}

TEST(GameRecordLayout, GoldenBytes) {
  TGameRecord rec;
  rec.Board = SampleBoard();
  rec.SelIndex = 0x11223344;
  rec.StepCount = -2;
  rec.ElapsedMs = 0xA1B2C3D4;
  rec.StateWord = 0x0481;

  std::vector<uint8_t> want(220, 0);
  // One leading byte comes before the 200-byte board.
  want[0] = 2;
  PutSampleBoard(want, 1);
  Put32(want, 204, 0x11223344);
  // -2 as a 32-bit two's-complement value.
  Put32(want, 208, 0xFFFFFFFE);
  Put32(want, 212, 0xA1B2C3D4);
  // The 16-bit state word at 216, low byte first.
  want[216] = 0x81;
  want[217] = 0x04;

  const GameRecordBytes got = EncodeGameRecord(rec);
  EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.end()), want);
  EXPECT_EQ(DecodeGameRecord(got), rec);
}

TEST(GameRecordLayout, PaddingIsIgnoredWhenRead) {
  TGameRecord rec;
  rec.Board = SampleBoard();
  rec.StepCount = 7;
  GameRecordBytes bytes = EncodeGameRecord(rec);
  // Bytes 201 to 203 and 218 to 219 are padding; junk there must not change the decoded record.
  bytes[201] = bytes[202] = bytes[203] = 0xAA;
  bytes[218] = bytes[219] = 0x55;
  EXPECT_EQ(DecodeGameRecord(bytes), rec);
}

TEST(SavePointLayout, GoldenBytesAndNineSlots) {
  TSavePoint sp;
  sp.Board = SampleBoard();
  sp.SelIndex = 40;
  sp.StepCount = 0x01020304;
  std::vector<uint8_t> want(208, 0);
  PutSampleBoard(want, 0);
  Put32(want, 200, 40);
  Put32(want, 204, 0x01020304);
  const SavePointBytes one = EncodeSavePoint(sp);
  EXPECT_EQ(std::vector<uint8_t>(one.begin(), one.end()), want);
  EXPECT_EQ(DecodeSavePoint(one), sp);

  // "Memory": slot 0 first, 208 bytes each; slot 7 occupied here.
  std::array<TSavePoint, kSavePointCount> slots{};
  slots[7] = sp;
  std::vector<uint8_t> memory(1872, 0);
  // Slot 7 starts at 7 × 208 = 1456.
  PutSampleBoard(memory, 7 * 208);
  Put32(memory, 7 * 208 + 200, 40);
  Put32(memory, 7 * 208 + 204, 0x01020304);
  const MemoryBytes all = EncodeSavePoints(slots);
  EXPECT_EQ(std::vector<uint8_t>(all.begin(), all.end()), memory);
  EXPECT_EQ(DecodeSavePoints(all), slots);
}

TEST(UndoDataLayout, GoldenBytes) {
  TUndoData d;
  d.StepCount = 300;
  d.SelIndex = -1;
  d.Cells[0] = 0x0002;
  d.Cells[80] = 0x0300;
  std::vector<uint8_t> want(170, 0);
  Put32(want, 0, 300);
  // The 81 cells follow from offset 8, so the high byte of cell 80 lands at 169, the last of 170
  // bytes.
  Put32(want, 4, 0xFFFFFFFF);
  want[8] = 0x02;
  want[8 + 161] = 0x03;
  const auto got = d.Encode();
  EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.end()), want);
  EXPECT_EQ(TUndoData::Decode(got.data()), d);
}

}  // namespace
}  // namespace nb
