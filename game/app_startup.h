// The game's start-up and the objects that live for its whole run.
#pragma once

#include <memory>

#include "engine/game_state.h"
#include "foundation/nb_registry.h"
#include "game/commands/num_pad_keys.h"
#include "game/pc_keyboard.h"
#include "platform/settings_store.h"
#include "platform/sound.h"

class QApplication;

namespace nb {

class NumbraApp {
 public:
  // The store path is for tests; empty is the user's settings file.
  explicit NumbraApp(QApplication& app, const std::string& storePath = {});
  ~NumbraApp();
  NumbraApp(const NumbraApp&) = delete;
  NumbraApp& operator=(const NumbraApp&) = delete;

  // The module initialisation, before the single-instance check and before any window:
  // Qt's German texts, settings problems shown in a message box, the solved sound located,
  // the keypad table and the version text.
  void InitModules();
  // Once this is the only copy: files that a kill cut off while they were written in place get
  // their old bytes back, and the player is told which.
  void RecoverInterruptedWrites();

  GameState& State() { return state_; }
  const std::string& Version() const { return version_; }
  const NumPadKeyTable& NumPadKeys() const { return numPadKeys_; }
  SettingsStore& Store() { return store_; }
  NbRegistry& Registry() { return registry_; }
  SolvedSound& Sound() { return sound_; }
  bool GermanQtTexts() const { return germanQtTexts_; }

 private:
  QApplication& app_;
  GameState state_;
  SettingsStore store_;
  NbRegistry registry_;
  PcKeyboardLayer keyboard_;
  std::string version_;
  NumPadKeyTable numPadKeys_{};
  std::unique_ptr<ModuleSoundOutput> soundOutput_;
  SolvedSound sound_;
  bool germanQtTexts_ = false;
};

}  // namespace nb
