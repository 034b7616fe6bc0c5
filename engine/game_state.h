// The shared game state: every variable of the game that more than one unit reads or writes.
// The program holds one instance for its whole run; every test makes its own.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "engine/types.h"

namespace nb {

constexpr int kElementCount = 129;
constexpr int kSavePointCount = 9;

struct LcdLayoutTable {
  std::array<TRect, 12> Positions{};  // clock and step display cells on the window
  std::array<TRect, 14> Glyphs{};     // "0".."9", "-", ":", ",", blank, in the extended bitmap
  std::array<uint32_t, 5> Colors{};   // lowest byte red, then green, then blue
};

struct TSavePoint {
  TBoardRecord Board;
  int32_t SelIndex = 0;
  int32_t StepCount = 0;
  friend bool operator==(const TSavePoint&, const TSavePoint&) = default;
};

struct NumPadKey {
  int32_t Scan = 0;
  int32_t Vk = 0;
  int32_t VkFromScan = 0;
};

struct GameState {
  bool RegistryWriteProtect = false;
  uint8_t OptimizeTarget = 0;  // reducer ranking: 0 both, 1 fewest givens, 2 most steps
  TBoardRecord Board;          // the main, shown board
  std::string VersionString;
  uint32_t StepDelayMs = 0;
  int32_t WarningLevel = 0;
  bool ShowStateWnd = false;
  bool DockingStateWnd = false;
  bool RememberWndPos = false;
  bool GlobalShowHint = false;
  bool ShowInvNumBlock = false;
  int32_t OffsStateWndX = 0;
  int32_t OffsStateWndY = 0;
  std::bitset<kElementCount> ElementStates;
  std::array<uint16_t, kElementCount> SkinColorKeys{};
  std::array<TRect, kElementCount> ElementRects{};
  std::array<TRect, kCellCount> FieldTextRects{};
  LcdLayoutTable LcdLayout;
  std::array<TRect, 30> IndicatorRects{};
  int32_t StepCount = 0;
  int32_t SelIndex = 0;
  int32_t AutoSteps = 0;
  TBoardRecord SolutionBoard;
  bool PuzzleActive = false;
  bool ShowSteps = true;  // on from the start, so the first game's texts show
  bool TimedOut = false;
  bool SingleStep = false;
  int32_t SolverSteps = 0;
  std::array<TSavePoint, kSavePointCount> SavePoints{};
  std::array<int32_t, kSavePointCount> SavePointIndex{};
  std::array<NumPadKey, 9> NumPadKeyTable{};
  TRect IndicatorArea;
};

}  // namespace nb
