#include "collection/halloffame/hall_of_fame.h"

#include "foundation/nb_registry.h"
#include "foundation/play/state_word.h"
#include "foundation/texts.h"
#include "resources/text_ids.h"

namespace nb {

std::optional<THallOfFameTable> HallOfFame::ReadTable(const std::string& numberText) const {
  const std::optional<std::vector<uint8_t>> block =
      store_.ReadBinary(reg::kHallOfFameKey, numberText);
  // A shorter block holds no table, and the next entry starts a new one over it. A longer one
  // is damaged, not absent: it stays as it is for the player to see.
  if (!block || block->size() < kHallOfFameTableSize) return std::nullopt;
  std::optional<THallOfFameTable> table = DecodeHallOfFame(*block);
  if (!table) throw RegistryError(FormatText("Ungültiger Datentyp für '%s'", {numberText}));
  return table;
}

void HallOfFame::EndOfGame(const FinishedGame& game) {
  if (!state::Rated(game.StateWord)) return;
  try {
    host_.PlaySolvedSound();
    if (game.NumberText.empty()) return;
    std::string typed;
    if (!host_.AskPlayerName(typed)) return;
    const std::string name = HallOfFameName(typed);
    if (name.empty()) return;
    TRegistryEx key(store_);
    if (key.OpenKey(reg::kHallOfFameKey, true)) {
      THallOfFameTable table = ReadTable(game.NumberText).value_or(THallOfFameTable{});
      if (InsertHallOfFameEntry(table, name, game.Elapsed, game.Steps))
        key.WriteBinary(game.NumberText, EncodeHallOfFame(table));
      host_.SetHallOfFameEnabled(true);
    }
  } catch (const std::exception& e) {
    host_.ShowError(e);
    return;
  }
  ShowHallOfFame(game.NumberText);
}

void HallOfFame::ShowHallOfFame(const std::string& numberText) {
  try {
    if (!store_.KeyExists(reg::kHallOfFameKey) && !store_.CreateKey(reg::kHallOfFameKey)) return;
    const std::optional<THallOfFameTable> table = ReadTable(numberText);
    if (!table) return;
    host_.ShowHallOfFameDialog(FormatId(TextId::HallOfFameTitle, {numberText}), *table);
  } catch (const std::exception& e) {
    host_.ShowError(e);
  }
}

}  // namespace nb
