// The window side of the hall of fame: the sound, the two picture dialogs created for one
// showing each, the Files menu's entry and the application's error box.
#pragma once

#include <QWidget>

#include <functional>

#include "collection/halloffame/hall_of_fame.h"
#include "collection/halloffame/picture_dlg.h"

namespace nb {

struct QtHallOfFameContext {
  QWidget* Owner = nullptr;
  PictureLoader LoadPicture;
  std::function<void()> PlaySolvedSound;
  std::function<void(bool on)> SetHallOfFameEnabled;
  std::function<void(const std::exception& error)> ShowError;
};

class QtHallOfFameHost : public HallOfFameHost {
 public:
  explicit QtHallOfFameHost(QtHallOfFameContext context) : c_(std::move(context)) {}

  void PlaySolvedSound() override;
  bool AskPlayerName(std::string& name) override;
  void ShowHallOfFameDialog(const std::string& title, const THallOfFameTable& table) override;
  void SetHallOfFameEnabled(bool on) override;
  void ShowError(const std::exception& error) override;

 private:
  QtHallOfFameContext c_;
};

}  // namespace nb
