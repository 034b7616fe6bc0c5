#include "collection/halloffame/qt_hall_of_fame_host.h"

#include <QLineEdit>

#include "collection/halloffame/end_game_dlg.h"
#include "collection/halloffame/hall_of_fame_dlg.h"

namespace nb {

void QtHallOfFameHost::PlaySolvedSound() {
  if (c_.PlaySolvedSound) c_.PlaySolvedSound();
}

bool QtHallOfFameHost::AskPlayerName(std::string& name) {
  TEndGameDlg dlg(c_.LoadPicture, c_.Owner);
  if (dlg.exec() != QDialog::Accepted) return false;
  // Composed forms, so that an accent typed as its own character stays with its letter.
  name = dlg.Edit_Name->text().normalized(QString::NormalizationForm_C).toStdString();
  return true;
}

void QtHallOfFameHost::ShowHallOfFameDialog(const std::string& title,
                                            const THallOfFameTable& table) {
  THallOfFameDlg dlg(c_.LoadPicture, c_.Owner);
  dlg.SetTable(QString::fromStdString(title), table);
  dlg.exec();
}

void QtHallOfFameHost::SetHallOfFameEnabled(bool on) {
  if (c_.SetHallOfFameEnabled) c_.SetHallOfFameEnabled(on);
}

void QtHallOfFameHost::ShowError(const std::exception& error) {
  if (c_.ShowError) c_.ShowError(error);
}

}  // namespace nb
