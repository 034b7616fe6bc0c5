#include "collection/halloffame/hall_of_fame_table.h"

#include <algorithm>
#include <cstring>

#include "base/le_bytes.h"
#include "foundation/texts.h"
#include "platform/windows1252.h"

namespace nb {

namespace {

constexpr size_t kTimeOffset = 16;
constexpr size_t kStepsOffset = 20;

// Blanks and control characters, which the name loses at both ends.
bool IsBlankOrControl(char32_t c) {
  if (c <= 0x20 || (c >= 0x7F && c <= 0xA0)) return true;
  switch (c) {
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200B;
  }
}

}  // namespace

std::optional<THallOfFameTable> DecodeHallOfFame(std::span<const uint8_t> block) {
  if (block.size() != kHallOfFameTableSize) return std::nullopt;
  THallOfFameTable t;
  for (int i = 0; i < kHallOfFameEntryCount; ++i) {
    const uint8_t* e = block.data() + kHallOfFameEntrySize * static_cast<size_t>(i);
    const size_t len = std::min<size_t>(e[0], kHallOfFameNameMax);
    THallOfFameEntry& entry = t.Entries[static_cast<size_t>(i)];
    entry.Name.assign(reinterpret_cast<const char*>(e + 1), len);
    entry.Time = le::Get32(e + kTimeOffset);
    entry.Steps = static_cast<int32_t>(le::Get32(e + kStepsOffset));
  }
  return t;
}

std::vector<uint8_t> EncodeHallOfFame(const THallOfFameTable& table) {
  std::vector<uint8_t> block(kHallOfFameTableSize, 0);
  for (int i = 0; i < kHallOfFameEntryCount; ++i) {
    uint8_t* e = block.data() + kHallOfFameEntrySize * static_cast<size_t>(i);
    const THallOfFameEntry& entry = table.Entries[static_cast<size_t>(i)];
    const size_t len = std::min(entry.Name.size(), kHallOfFameNameMax);
    e[0] = static_cast<uint8_t>(len);
    if (len) std::memcpy(e + 1, entry.Name.data(), len);
    le::Put32(e + kTimeOffset, entry.Time);
    le::Put32(e + kStepsOffset, static_cast<uint32_t>(entry.Steps));
  }
  return block;
}

std::optional<int> InsertHallOfFameEntry(THallOfFameTable& table, std::string_view name,
                                         uint32_t time, int32_t steps) {
  auto& e = table.Entries;
  int place = -1;
  for (int i = 0; i < kHallOfFameEntryCount; ++i) {
    const uint32_t t = e[static_cast<size_t>(i)].Time;
    if (time < t) {
      std::move_backward(e.begin() + i, e.end() - 1, e.end());
      place = i;
      break;
    }
    if (t == 0) {
      place = i;
      break;
    }
  }
  if (place < 0) return std::nullopt;
  THallOfFameEntry& entry = e[static_cast<size_t>(place)];
  entry.Name = std::string(name.substr(0, kHallOfFameNameMax));
  entry.Time = std::max<uint32_t>(1, time);
  entry.Steps = steps;
  return place;
}

std::string HallOfFameName(std::string_view utf8) {
  const std::u32string text = Utf8CodePoints(utf8);
  auto first = std::find_if_not(text.begin(), text.end(), IsBlankOrControl);
  auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlankOrControl).base();
  std::string name;
  for (auto it = first; it < last && name.size() < kHallOfFameNameMax; ++it)
    name += static_cast<char>(ToWindows1252(*it).value_or('?'));
  // The cut may leave a blank at the end.
  auto blankByte = [](char ch) {
    const auto b = static_cast<uint8_t>(ch);
    return b <= 0x20 || b == 0x7F || b == 0xA0;
  };
  while (!name.empty() && blankByte(name.back())) name.pop_back();
  return name;
}

int HallOfFameDotCount(const std::string& utf8Name, int width, const TextWidthFn& measure) {
  auto narrower = [&](int k) {
    return measure(utf8Name + " " + std::string(static_cast<size_t>(k), '.') + ":") < width;
  };
  int lo = 0;
  int hi = 80;
  int k = 40;
  for (;;) {
    if (narrower(k))
      lo = k;
    else
      hi = k;
    if (hi == lo + 1) return lo;
    k = (lo + hi) / 2;
  }
}

HallOfFameLines HallOfFameDisplayLines(const THallOfFameTable& table, int namesWidth,
                                       const TextWidthFn& measure) {
  HallOfFameLines lines;
  bool empty = false;
  for (const THallOfFameEntry& stored : table.Entries) {
    empty = empty || stored.Time == 0;
    const THallOfFameEntry e = empty ? THallOfFameEntry{} : stored;
    const std::string name = Windows1252ToUtf8(e.Name);
    const int dots = HallOfFameDotCount(name, namesWidth, measure);
    lines.Names.push_back(name + " " + std::string(static_cast<size_t>(dots), '.') + ":");
    lines.Times.push_back(FormatDuration(e.Time));
    lines.Steps.push_back(FormatText("[%.3d]", {int64_t{e.Steps}}));
  }
  return lines;
}

}  // namespace nb
