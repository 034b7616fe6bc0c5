// The end of a rated game and the display of a puzzle's hall of fame, on the table stored per
// puzzle number below the settings key. The window side (sound, the two picture dialogs, the
// menu entry, the error box) comes through HallOfFameHost.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include "collection/halloffame/hall_of_fame_table.h"
#include "platform/settings_store.h"

namespace nb {

class HallOfFameHost {
 public:
  virtual ~HallOfFameHost() = default;
  virtual void PlaySolvedSound() = 0;
  // The name dialog; False when it was closed other than with its switch or Enter. Name is
  // the typed text (UTF-8).
  virtual bool AskPlayerName(std::string& name) = 0;
  // The hall-of-fame dialog with its title and the puzzle's table.
  virtual void ShowHallOfFameDialog(const std::string& title, const THallOfFameTable& table) = 0;
  virtual void SetHallOfFameEnabled(bool on) = 0;
  // The application's error box.
  virtual void ShowError(const std::exception& error) = 0;
};

// The game as the clock leaves it when it ends the game's timing.
struct FinishedGame {
  uint16_t StateWord = 0;
  std::string NumberText;  // the board name up to its first "."
  uint32_t Elapsed = 0;    // the game time in milliseconds
  int32_t Steps = 0;
};

class HallOfFame {
 public:
  HallOfFame(SettingsStore& store, HallOfFameHost& host) : store_(store), host_(host) {}

  // A loaded, solved game with a valid time and without help plays the sound and, when the
  // puzzle has a number, asks the name, enters the game and shows the table. A bad stored
  // table or a failed write is shown in the error box; nothing escapes, so the clock's stop
  // that called this completes.
  void EndOfGame(const FinishedGame& game);
  // The puzzle's table, when one is stored; a bad one is shown in the error box.
  void ShowHallOfFame(const std::string& numberText);

  // The stored table of the puzzle: nullopt when there is none or the binary value is shorter
  // than a table; a value of another type or a longer one throws RegistryError
  // ("Ungültiger Datentyp für '%s'").
  std::optional<THallOfFameTable> ReadTable(const std::string& numberText) const;

 private:
  SettingsStore& store_;
  HallOfFameHost& host_;
};

}  // namespace nb
