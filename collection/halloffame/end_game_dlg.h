// TEndGameDlg: the name entry at the end of a rated game, on bitmap 122.
#pragma once

#include <QString>

#include <memory>

#include "collection/halloffame/picture_dlg.h"

class QLineEdit;

namespace Ui {
class TEndGameDlg;
}

namespace nb {

class TEndGameDlg : public TPictureDlg {
  Q_OBJECT

 public:
  explicit TEndGameDlg(const PictureLoader& loadPicture, QWidget* parent = nullptr);
  ~TEndGameDlg() override;

  QLineEdit* Edit_Name = nullptr;

 private:
  std::unique_ptr<Ui::TEndGameDlg> ui_;
};

}  // namespace nb
