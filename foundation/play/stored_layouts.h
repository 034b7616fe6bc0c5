// The stored forms of the game record, a save point and the nine save points of "Memory":
// little-endian, field by field, at fixed offsets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/types.h"

namespace nb {

constexpr int kSavePointCount = 9;

// One save point: a position of a game, kept in "Memory" between runs.
struct TSavePoint {
  TBoardRecord Board;
  int32_t SelIndex = 0;
  int32_t StepCount = 0;
  friend bool operator==(const TSavePoint&, const TSavePoint&) = default;
};

constexpr size_t kGameRecordSize = 220;
constexpr size_t kSavePointSize = 208;
constexpr size_t kMemorySize = kSavePointSize * kSavePointCount;  // 1872
constexpr uint8_t GameRecordVersion = 2;

// A whole game: the body of a game file and of "SaveLastGame".
struct TGameRecord {
  uint8_t Version = GameRecordVersion;
  TBoardRecord Board;
  int32_t SelIndex = 0;
  int32_t StepCount = 0;
  uint32_t ElapsedMs = 0;  // whole seconds; 2^32 - 1 - 295 when the game has no valid time
  uint16_t StateWord = 0;
  friend bool operator==(const TGameRecord&, const TGameRecord&) = default;
};

using GameRecordBytes = std::array<uint8_t, kGameRecordSize>;
using SavePointBytes = std::array<uint8_t, kSavePointSize>;
using MemoryBytes = std::array<uint8_t, kMemorySize>;

// Offsets 0 version, 1 board (200), 201 padding (3, zeros), 204 selected field, 208 step
// count, 212 time, 216 state word, 218 padding (2, zeros). Padding is ignored when read.
GameRecordBytes EncodeGameRecord(const TGameRecord& rec);
TGameRecord DecodeGameRecord(std::span<const uint8_t, kGameRecordSize> bytes);

// Offsets 0 board (200), 200 selected field, 204 step count.
SavePointBytes EncodeSavePoint(const TSavePoint& sp);
TSavePoint DecodeSavePoint(std::span<const uint8_t, kSavePointSize> bytes);

// The nine slots, slot 0 first.
MemoryBytes EncodeSavePoints(const std::array<TSavePoint, kSavePointCount>& slots);
std::array<TSavePoint, kSavePointCount> DecodeSavePoints(
    std::span<const uint8_t, kMemorySize> bytes);

}  // namespace nb
