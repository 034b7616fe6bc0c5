#include "collection/own_puzzle_settings.h"

#include <utility>

#include "engine/puzzle_string.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"

namespace nb {
namespace {

// The one reading rule over either the store or an open transaction.
template <typename Reader>
StoredOwnPuzzles ReadOwnPuzzlesFrom(const Reader& reader) {
  StoredOwnPuzzles stored;
  if (!reader.KeyExists(kSamplesKey)) return stored;
  for (;; ++stored.NextNumber) {
    // One lookup a value: a missing value reads as nothing, one of another type throws.
    std::optional<std::string> s =
        reader.ReadString(kSamplesKey, SampleValueName(stored.NextNumber));
    if (!s) break;
    // Swapped in rather than moved: GCC 12 takes the move out of an optional for an overread.
    if (IsValidSudokuString(*s)) stored.Puzzles.emplace_back().swap(*s);
  }
  return stored;
}

}  // namespace

std::string SampleValueName(uint32_t n) {
  // Lists are read and written name by name: the text is looked up and split at its one
  // number once.
  static const std::string format = LoadStr(TextId::OwnPuzzleValueName);
  static const size_t at = format.find("%u");
  static const bool plain = at != std::string::npos && format.find('%') == at &&
                            format.find('%', at + 2) == std::string::npos;
  if (!plain) return FormatText(format, {static_cast<int64_t>(n)});
  std::string name;
  name.reserve(format.size() + 8);
  name.append(format, 0, at).append(std::to_string(n)).append(format, at + 2);
  return name;
}

std::vector<std::string> BuiltInPuzzlesFrom(
    const std::function<std::string(int32_t k)>& builtInText) {
  std::vector<std::string> puzzles;
  for (int32_t k = 0;; ++k) {
    std::string s = builtInText(k);
    if (s.empty()) break;
    if (IsValidSudokuString(s)) puzzles.push_back(std::move(s));
  }
  return puzzles;
}

std::vector<std::string> BuiltInPuzzles() {
  return BuiltInPuzzlesFrom(
      [](int32_t k) { return LoadStr(TextIdAt(TextId::FirstBuiltInPuzzle, k)); });
}

StoredOwnPuzzles ReadOwnPuzzles(const SettingsStore& store) {
  return ReadOwnPuzzlesFrom(store);
}

StoredOwnPuzzles ReadOwnPuzzles(const SettingsStore::Transaction& transaction) {
  return ReadOwnPuzzlesFrom(transaction);
}

void StoreOwnPuzzles(SettingsStore& store, const std::vector<std::string>& own) {
  SettingsStore::Transaction t(store);
  if (own.empty()) {
    t.DeleteKey(kSamplesKey);
  } else {
    t.CreateKey(kSamplesKey);
    uint32_t k = 1;
    for (const std::string& s : own) t.WriteString(kSamplesKey, SampleValueName(k++), s);
    while (t.DeleteValue(kSamplesKey, SampleValueName(k))) ++k;
  }
  t.Commit();
}

std::optional<StoredOwnPuzzles> SettingsOwnPuzzleStore::ReadOwnPuzzles() {
  return nb::ReadOwnPuzzles(transaction_);
}

void SettingsOwnPuzzleStore::AppendOwnPuzzles(uint32_t first,
                                              const std::vector<std::string>& puzzles) {
  if (puzzles.empty()) return;
  for (size_t i = 0; i < puzzles.size(); ++i)
    transaction_.WriteString(kSamplesKey, SampleValueName(first + static_cast<uint32_t>(i)),
                             puzzles[i]);
  transaction_.Commit();
}

}  // namespace nb
