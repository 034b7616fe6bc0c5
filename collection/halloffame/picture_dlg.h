// TPictureDlg: the frameless picture dialogs of the end of a game. The background is the
// program's bitmap numbered by the dialog's Tag; the OK switch, a click on it or Enter closes
// the dialog with OK after the switch has been shown on for a moment.
#pragma once

#include <QDialog>
#include <QImage>

#include <cstdint>
#include <functional>

class QLabel;

namespace nb {

class TRxSwitch;

// The program's bitmap of a number; throws the error of a missing bitmap
// (TextId::SkinBitmapError).
using PictureLoader = std::function<QImage(uint32_t resId)>;

class TPictureDlg : public QDialog {
  Q_OBJECT

 public:
  int Tag() const { return tag_; }

 public slots:
  void RxSwitch_OKOn();

 protected:
  TPictureDlg(int tag, const PictureLoader& loadPicture, QWidget* parent);
  // Loads the background and the switch's pictures; derived dialogs call it after setupUi.
  void FormCreate(QLabel* background, TRxSwitch* okSwitch, uint32_t switchOff, uint32_t switchOn);

  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Wait(int ms);

  int tag_;
  PictureLoader loadPicture_;
  TRxSwitch* switch_ = nullptr;
  bool closing_ = false;
};

}  // namespace nb
