#include "collection/own_puzzle_settings.h"

#include "foundation/nb_registry.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"

namespace nb {

std::optional<std::vector<std::string>> SettingsOwnPuzzleStore::ReadOwnPuzzles() {
  std::vector<std::string> stored;
  for (uint32_t n = 1;; ++n) {
    const std::string name = SampleValueName(n);
    const auto type = transaction_.ValueType(reg::kSamplesKey, name);
    if (!type) break;
    stored.push_back(*type == RegValueType::String
                         ? transaction_.ReadString(reg::kSamplesKey, name).value_or(std::string())
                         : std::string());
  }
  return stored;
}

void SettingsOwnPuzzleStore::AppendOwnPuzzles(uint32_t first,
                                              const std::vector<std::string>& puzzles) {
  if (puzzles.empty()) return;
  for (size_t i = 0; i < puzzles.size(); ++i)
    transaction_.WriteString(reg::kSamplesKey, SampleValueName(first + static_cast<uint32_t>(i)),
                             puzzles[i]);
  transaction_.Commit();
}

std::vector<std::string> BuiltInPuzzles() {
  std::vector<std::string> puzzles;
  for (int32_t i = 0;; ++i) {
    std::string s = LoadStr(TextIdAt(TextId::FirstBuiltInPuzzle, i));
    if (s.empty()) break;
    puzzles.push_back(std::move(s));
  }
  return puzzles;
}

}  // namespace nb
