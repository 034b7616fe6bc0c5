/*
 * Converts game records and save points to fixed-size little-endian byte arrays and back, each
 * field at the offset the header documents. The 200 board bytes go to EncodeBoardRecord and
 * DecodeBoardRecord, and this file places only the fields around them. The plural pair lays the
 * nine 208-byte slots end to end. Each encoder starts from a zeroed array, so bytes no field
 * writes stay zero.
 */
#include "foundation/play/stored_layouts.h"

#include <algorithm>

#include "base/le_bytes.h"
#include "engine/board_codec.h"

namespace nb {

namespace {

constexpr size_t kRecVersion = 0;
constexpr size_t kRecBoard = 1;
// The board sits at offset 1 and takes 200 bytes, so it ends at 200, and bytes 201 to 203 are
// padding before this field.
constexpr size_t kRecSelIndex = 204;
constexpr size_t kRecStepCount = 208;
constexpr size_t kRecElapsed = 212;
constexpr size_t kRecStateWord = 216;
// A save point has no version byte, so its board starts at 0 and the selected field follows right
// after it, at 200.
constexpr size_t kSpSelIndex = 200;
constexpr size_t kSpStepCount = 204;

}  // namespace

GameRecordBytes EncodeGameRecord(const TGameRecord& rec) {
  GameRecordBytes b{};  // padding written as zeros
  b[kRecVersion] = rec.Version;
  EncodeBoardRecord(rec.Board, &b[kRecBoard]);
  le::PutI32(&b[kRecSelIndex], rec.SelIndex);
  le::PutI32(&b[kRecStepCount], rec.StepCount);
  le::Put32(&b[kRecElapsed], rec.ElapsedMs);
  le::Put16(&b[kRecStateWord], rec.StateWord);
  return b;
}

TGameRecord DecodeGameRecord(std::span<const uint8_t, kGameRecordSize> bytes) {
  TGameRecord rec;
  // The version byte is copied as stored, and nothing here compares it with GameRecordVersion.
  rec.Version = bytes[kRecVersion];
  rec.Board = DecodeBoardRecord(&bytes[kRecBoard]);
  rec.SelIndex = le::GetI32(&bytes[kRecSelIndex]);
  rec.StepCount = le::GetI32(&bytes[kRecStepCount]);
  rec.ElapsedMs = le::Get32(&bytes[kRecElapsed]);
  rec.StateWord = le::Get16(&bytes[kRecStateWord]);
  return rec;
}

SavePointBytes EncodeSavePoint(const TSavePoint& sp) {
  SavePointBytes b{};
  EncodeBoardRecord(sp.Board, b.data());
  le::PutI32(&b[kSpSelIndex], sp.SelIndex);
  le::PutI32(&b[kSpStepCount], sp.StepCount);
  return b;
}

TSavePoint DecodeSavePoint(std::span<const uint8_t, kSavePointSize> bytes) {
  TSavePoint sp;
  sp.Board = DecodeBoardRecord(bytes.data());
  sp.SelIndex = le::GetI32(&bytes[kSpSelIndex]);
  sp.StepCount = le::GetI32(&bytes[kSpStepCount]);
  return sp;
}

MemoryBytes EncodeSavePoints(const std::array<TSavePoint, kSavePointCount>& slots) {
  MemoryBytes b{};
  for (size_t n = 0; n < slots.size(); ++n) {
    const SavePointBytes one = EncodeSavePoint(slots[n]);
    // Slot n starts at n * 208. For example, slot 2 fills bytes 416 to 623.
    std::copy(one.begin(), one.end(), b.begin() + static_cast<ptrdiff_t>(n * kSavePointSize));
  }
  return b;
}

std::array<TSavePoint, kSavePointCount> DecodeSavePoints(
    std::span<const uint8_t, kMemorySize> bytes) {
  std::array<TSavePoint, kSavePointCount> slots;
  for (size_t n = 0; n < slots.size(); ++n)
    slots[n] = DecodeSavePoint(bytes.subspan(n * kSavePointSize).first<kSavePointSize>());
  return slots;
}

}  // namespace nb
