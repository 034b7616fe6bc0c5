// The help window: the editor's 28 help texts.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class THelpDlg;
}

namespace mw {

class THelpDlg : public QDialog {
  Q_OBJECT

 public:
  explicit THelpDlg(QWidget* parent = nullptr);
  ~THelpDlg() override;

 private:
  std::unique_ptr<Ui::THelpDlg> ui_;
};

}  // namespace mw
