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
    const std::string name = SampleValueName(stored.NextNumber);
    if (!reader.ValueExists(kSamplesKey, name)) break;
    std::optional<std::string> s = reader.ReadString(kSamplesKey, name);
    if (s && IsValidSudokuString(*s)) stored.Puzzles.push_back(std::move(*s));
  }
  return stored;
}

}  // namespace

std::string SampleValueName(uint32_t n) {
  return FormatId(TextId::OwnPuzzleValueName, {static_cast<int64_t>(n)});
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
  return BuiltInPuzzlesFrom([](int32_t k) { return LoadStr(TextIdAt(TextId::FirstBuiltInPuzzle, k)); });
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
