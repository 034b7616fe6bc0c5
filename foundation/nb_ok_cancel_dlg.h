// TOKCancelDlg: the frame that the samples, own-puzzle, help and bitmap-size dialogs share: the
// tiled texture behind their content and a bottom strip with "OK" and "Abbrechen".
#pragma once

#include <QDialog>
#include <QPixmap>

#include <memory>

#include "foundation/background.h"

class QFrame;
class QPushButton;

namespace Ui {
class TOKCancelDlg;
}

namespace nb {

class TOKCancelDlg : public QDialog {
  Q_OBJECT

 public:
  // bkgndImage is the main window's dialog texture; hints follow the option GlobalShowHint,
  // taken at every activation. exec() gives 1 for OK and 2 for Cancel, Esc and the close box.
  TOKCancelDlg(const bool& globalShowHint, const QPixmap& bkgndImage, QWidget* parent = nullptr);
  ~TOKCancelDlg() override;

  // The texture, for dialogs that open further dialogs or add further backgrounds.
  const QPixmap& BkgndImage() const { return bkgndImage_; }
  void SetBkgndImage(const QPixmap& image);

  // The form's components, under the names derived dialogs use.
  TBackground* Background_Client = nullptr;
  QFrame* Panel_Bottom = nullptr;
  TBackground* Background_Bottom = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 public slots:
  void reject() override;

 protected:
  // Derived dialogs run their own set-up after this one, in their constructors.
  void FormCreate();
  void FormActivate();

  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  std::unique_ptr<Ui::TOKCancelDlg> ui_;
  const bool& globalShowHint_;
  QPixmap bkgndImage_;
  bool showHint_ = true;
  bool centred_ = false;
};

}  // namespace nb
