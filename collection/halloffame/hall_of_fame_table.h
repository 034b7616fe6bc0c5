// The hall of fame of one puzzle number: ten entries of name, time and step count in a
// 240-byte block, the insertion that keeps them in time order, the player's name as
// single-byte Windows-1252 text, and the three text columns the hall-of-fame dialog shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nb {

inline constexpr size_t kHallOfFameEntrySize = 24;
inline constexpr int kHallOfFameEntryCount = 10;
inline constexpr size_t kHallOfFameTableSize = kHallOfFameEntrySize * kHallOfFameEntryCount;
inline constexpr size_t kHallOfFameNameMax = 15;

// Name: up to 15 Windows-1252 bytes; Time: milliseconds, 0 marks an empty entry.
struct THallOfFameEntry {
  std::string Name;
  uint32_t Time = 0;
  int32_t Steps = 0;
  friend bool operator==(const THallOfFameEntry&, const THallOfFameEntry&) = default;
};

// The used entries come first in ascending time, equal times in the order they were entered.
struct THallOfFameTable {
  std::array<THallOfFameEntry, kHallOfFameEntryCount> Entries{};
  friend bool operator==(const THallOfFameTable&, const THallOfFameTable&) = default;
};

// The stored block is outside data: a length byte above 15 reads as 15. Nullopt unless the
// block has exactly 240 bytes.
std::optional<THallOfFameTable> DecodeHallOfFame(std::span<const uint8_t> block);
// 240 bytes; the name bytes after the length are zero.
std::vector<uint8_t> EncodeHallOfFame(const THallOfFameTable& table);

// Enters the game at its place: after every entry that is not slower, before the first slower
// one, whose followers move down one place (the tenth drops out). A time of 0 is entered as 1.
// The place, or nullopt when all ten entries are used and none is slower (nothing changes).
std::optional<int> InsertHallOfFameEntry(THallOfFameTable& table, std::string_view name,
                                         uint32_t time, int32_t steps);

// The typed name (UTF-8) as it is stored: blanks and control characters trimmed, converted to
// Windows-1252 with "?" for every character that code page lacks, cut to 15 bytes.
std::string HallOfFameName(std::string_view utf8);

// The three columns of the hall-of-fame dialog, one line per entry.
struct HallOfFameLines {
  std::vector<std::string> Names;  // UTF-8
  std::vector<std::string> Times;
  std::vector<std::string> Steps;
};

// Width of a UTF-8 line in the names column's font.
using TextWidthFn = std::function<int(const std::string& utf8)>;

// The largest count of dots between 0 and 79 for which Name, a blank, the dots and ":" stay
// narrower than Width, found by bisection from 40 between 0 and 80.
int HallOfFameDotCount(const std::string& utf8Name, int width, const TextWidthFn& measure);

// Every entry from the first empty one on shows as empty: a blank and dots, 0:00:00.0, [000].
HallOfFameLines HallOfFameDisplayLines(const THallOfFameTable& table, int namesWidth,
                                       const TextWidthFn& measure);

}  // namespace nb
