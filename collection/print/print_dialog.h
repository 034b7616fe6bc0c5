// "Drucken": the print dialog built from a template, with the printer part filled from the
// system's printers and the game's options run by the print hook.
#pragma once

#include <QDialog>
#include <QSize>
#include <map>

#include "collection/print/dialog_template.h"
#include "collection/print/print_options.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;

namespace nb {

class TPrintDialog : public QDialog, public PrintDlgItems {
  Q_OBJECT

 public:
  // Options must outlive the dialog; the hook changes them as the player clicks.
  TPrintDialog(const DlgTemplate& dlgTemplate, TPrintOptions& options, QWidget* parent = nullptr);

  // The control of a template id, or null.
  QWidget* DlgItem(int id) const;
  QSize BaseUnits() const { return baseUnits_; }

  QString PrinterName() const;
  bool PrintToFile() const;
  int Copies() const;

  // PrintDlgItems
  void EnableDlgItem(int id, bool enable) override;
  void FocusDlgItem(int id) override;
  void CheckDlgItem(int id, bool check) override;
  bool IsDlgItemChecked(int id) const override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* CreateControl(const DlgControl& c);
  void Hook(uint32_t msg, uint32_t wParam);
  void PrinterChanged();
  void ShowProperties();

  TPrintOptions& options_;
  QSize baseUnits_;
  std::map<int, QWidget*> items_;
  std::map<int, QButtonGroup*> radioGroups_;
  QComboBox* printer_ = nullptr;
  QLineEdit* copies_ = nullptr;
};

}  // namespace nb
