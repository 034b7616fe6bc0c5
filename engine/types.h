// Board model shared by the engine and the game: cell masks, the board record, unit summaries.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace nb {

// Bit d (1..9) stands for digit d; 0 is an empty field, 0x03FE all nine candidates.
using CellMask = uint16_t;
constexpr CellMask kAllCandidates = 0x03FE;
constexpr CellMask kHighestDigit = 0x0200;  // digit 9
// Positions 0..8 of a unit, as in a unit summary.
constexpr uint16_t kAllPositions = 0x01FF;
constexpr int kCellCount = 81;
constexpr int kUnitCount = 27;

// A rectangle, right and bottom edges exclusive.
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

// A set over the cells 0..87, stored exactly as in the board record: bit i is bit i mod 8 of
// byte i div 8.
struct CellSet {
  std::array<uint8_t, 11> bytes{};

  bool Test(int i) const { return (bytes[i >> 3] >> (i & 7)) & 1; }
  void Set(int i) { bytes[i >> 3] = static_cast<uint8_t>(bytes[i >> 3] | (1u << (i & 7))); }
  void Reset(int i) { bytes[i >> 3] = static_cast<uint8_t>(bytes[i >> 3] & ~(1u << (i & 7))); }
  void Clear() { bytes.fill(0); }
  bool Empty() const {
    for (uint8_t b : bytes)
      if (b) return false;
    return true;
  }
  friend bool operator==(const CellSet&, const CellSet&) = default;
};

// One board. Its stored form is exactly 200 bytes (see board_codec.h); this is the in-memory
// form. Name bytes beyond NameLength are kept zero so that records compare by value.
struct TBoardRecord {
  static constexpr int kMaxName = 15;
  uint8_t NameLength = 0;
  std::array<char, kMaxName> NameChars{};
  std::array<CellMask, kCellCount> Cells{};
  CellSet Given;
  CellSet Marked;

  std::string Name() const { return std::string(NameChars.data(), NameLength); }
  void SetName(std::string_view s) {
    NameChars.fill(0);
    NameLength = static_cast<uint8_t>(s.size() < kMaxName ? s.size() : kMaxName);
    std::memcpy(NameChars.data(), s.data(), NameLength);
  }
  friend bool operator==(const TBoardRecord&, const TBoardRecord&) = default;
};

struct UnitEntry {
  uint16_t Positions = 0;  // bit p: position p of the unit holds a single digit
  uint16_t Digits = 0;     // bit d: some cell of the unit holds the single digit d
  friend bool operator==(const UnitEntry&, const UnitEntry&) = default;
};

// Units in table order: columns 0..8, rows 9..17, blocks 18..26.
using TUnitInfo = std::array<UnitEntry, kUnitCount>;

inline constexpr TUnitInfo MakeFullUnitInfo() {
  TUnitInfo info{};
  for (auto& e : info) e = UnitEntry{kAllPositions, kAllCandidates};
  return info;
}
inline constexpr TUnitInfo FullUnitInfo = MakeFullUnitInfo();

// The units a technique works on. Without kScopeAllUnits only the unit of each chosen kind
// that holds the selected cell; kScopeRepeat counts only with every unit of every kind.
using TechniqueScope = uint8_t;
constexpr TechniqueScope kScopeRows = 1;
constexpr TechniqueScope kScopeColumns = 2;
constexpr TechniqueScope kScopeBlocks = 4;
constexpr TechniqueScope kScopeAllUnits = 64;
constexpr TechniqueScope kScopeRepeat = 128;
constexpr TechniqueScope kScopeAllRows = kScopeAllUnits | kScopeRows;        // 65
constexpr TechniqueScope kScopeAllColumns = kScopeAllUnits | kScopeColumns;  // 66
constexpr TechniqueScope kScopeAllBlocks = kScopeAllUnits | kScopeBlocks;    // 68
constexpr TechniqueScope kScopeEveryUnitOnce =
    kScopeAllUnits | kScopeRows | kScopeColumns | kScopeBlocks;  // 71
// The scope of the logic solver: every unit, repeated until nothing changes (199).
constexpr TechniqueScope kSolverScope = kScopeEveryUnitOnce | kScopeRepeat;

// What SetFieldsTo1upto9 fills with all candidates.
enum FillMode : uint8_t {
  kFillEmptyCells = 0,  // every empty cell that is not a clue
  kFillAllCells = 1,    // every cell that is not a clue
  kFillSelectedCell = 2,
};

}  // namespace nb
