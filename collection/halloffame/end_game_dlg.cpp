#include "collection/halloffame/end_game_dlg.h"

#include <QLineEdit>

#include "resources/dialog_pictures.h"
#include "ui_end_game_dlg.h"

namespace nb {

TEndGameDlg::TEndGameDlg(const PictureLoader& loadPicture, QWidget* parent)
    : TPictureDlg(static_cast<int>(kBitmapEndGame), loadPicture, parent),
      ui_(std::make_unique<Ui::TEndGameDlg>()) {
  ui_->setupUi(this);
  Edit_Name = ui_->Edit_Name;
  FormCreate(ui_->Image_Background, ui_->RxSwitch_OK, kBitmapEndGameSwitchOff,
             kBitmapEndGameSwitchOn);
  Edit_Name->setFocus();
}

TEndGameDlg::~TEndGameDlg() = default;

}  // namespace nb
