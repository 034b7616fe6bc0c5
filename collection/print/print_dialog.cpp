#include "collection/print/print_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>

#include "collection/print/printer_setup.h"

namespace nb {

namespace {

constexpr int kMaxCopies = 9999;
constexpr uint32_t kClicked = 0;  // the notification code of a click

// Each label with an accelerator hands the focus to the control after it.
constexpr std::pair<int, int> kBuddies[] = {{print_id::kPrinterNameLabel, print_id::kPrinterName},
                                            {print_id::kCopiesLabel, print_id::kCopies}};

QString Caption(const char* utf8) {
  return QString::fromUtf8(utf8);
}

}  // namespace

TPrintDialog::TPrintDialog(const DlgTemplate& t, TPrintOptions& options, QWidget* parent)
    : QDialog(parent), options_(options) {
  setObjectName(QString::fromLatin1(t.Name));
  setWindowTitle(Caption(t.Title));
  setFont(DialogTemplateFont());
  baseUnits_ = DialogBaseUnits(font());
  setFixedSize(DialogUnitsToPixels(QRect(0, 0, t.Width, t.Height), baseUnits_).size());

  QWidget* previous = nullptr;
  QLabel* pendingBuddy = nullptr;
  for (const DlgControl& c : t.Controls) {
    QWidget* w = CreateControl(c);
    w->setGeometry(DialogUnitsToPixels(QRect(c.X, c.Y, c.Width, c.Height), baseUnits_));
    // A drop-down list's template height includes its open list.
    if (c.Kind == DlgControlKind::DropDownList) w->resize(w->width(), w->sizeHint().height());
    w->setProperty("dlgId", c.Id);
    if (c.Id != print_id::kStatic) {
      w->setObjectName(QStringLiteral("DlgItem%1").arg(c.Id));
      items_[c.Id] = w;
    }
    if (pendingBuddy && c.Kind != DlgControlKind::GroupBox && c.Kind != DlgControlKind::Label) {
      pendingBuddy->setBuddy(w);
      pendingBuddy = nullptr;
    }
    if (auto* label = qobject_cast<QLabel*>(w); label && Caption(c.Caption).contains('&'))
      pendingBuddy = label;
    if (w->focusPolicy() != Qt::NoFocus) {
      if (previous) setTabOrder(previous, w);
      previous = w;
    }
  }
  for (auto [label, buddy] : kBuddies)
    if (auto* l = qobject_cast<QLabel*>(DlgItem(label)); l && DlgItem(buddy))
      l->setBuddy(DlgItem(buddy));

  printer_->addItems(QPrinterInfo::availablePrinterNames());
  printer_->setCurrentIndex(printer_->findText(ChosenPrinterName()));
  connect(printer_, &QComboBox::currentIndexChanged, this, [this] { PrinterChanged(); });
  PrinterChanged();
  copies_->setText(QStringLiteral("1"));

  Hook(WM_INITDIALOG, 0);
}

QWidget* TPrintDialog::CreateControl(const DlgControl& c) {
  const QString caption = Caption(c.Caption);
  switch (c.Kind) {
    case DlgControlKind::GroupBox: {
      auto* g = new QGroupBox(caption, this);
      g->lower();
      return g;
    }
    case DlgControlKind::Label:
    case DlgControlKind::Text: {
      auto* l = new QLabel(caption, this);
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      l->setTextFormat(Qt::PlainText);
      return l;
    }
    case DlgControlKind::DropDownList:
      printer_ = new QComboBox(this);
      return printer_;
    case DlgControlKind::Button:
    case DlgControlKind::DefButton: {
      auto* b = new QPushButton(caption, this);
      b->setAutoDefault(false);
      b->setDefault(c.Kind == DlgControlKind::DefButton);
      if (c.Id == print_id::kOk) connect(b, &QPushButton::clicked, this, &QDialog::accept);
      if (c.Id == print_id::kCancel) connect(b, &QPushButton::clicked, this, &QDialog::reject);
      if (c.Id == print_id::kProperties)
        connect(b, &QPushButton::clicked, this, [this] { ShowProperties(); });
      return b;
    }
    case DlgControlKind::CheckBox: {
      auto* b = new QCheckBox(caption, this);
      connect(b, &QCheckBox::clicked, this, [this, id = c.Id] { Hook(WM_COMMAND, id); });
      return b;
    }
    case DlgControlKind::RadioButton: {
      auto* b = new QRadioButton(caption, this);
      QButtonGroup*& group = radioGroups_[c.RadioGroup];
      if (!group) group = new QButtonGroup(this);
      group->addButton(b, c.Id);
      connect(b, &QRadioButton::clicked, this, [this, id = c.Id] { Hook(WM_COMMAND, id); });
      return b;
    }
    case DlgControlKind::Edit:
      copies_ = new QLineEdit(this);
      copies_->setValidator(new QIntValidator(1, kMaxCopies, copies_));
      copies_->setMaxLength(4);
      copies_->setAlignment(Qt::AlignRight);
      return copies_;
  }
  return new QWidget(this);
}

void TPrintDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FocusDlgItem(print_id::kPrinterName);
}

void TPrintDialog::Hook(uint32_t msg, uint32_t wParam) {
  bool handled = false;
  PrintDlgHook(*this, options_, TPrintDlgMessage{msg, wParam | (kClicked << 16), 0}, handled);
}

void TPrintDialog::PrinterChanged() {
  const QPrinterInfo info = QPrinterInfo::printerInfo(printer_->currentText());
  auto label = [this](int id) { return qobject_cast<QLabel*>(DlgItem(id)); };
  ShowPrinterDetails(info, label(print_id::kStatus), label(print_id::kType),
                     label(print_id::kLocation), label(print_id::kComment));
  if (QWidget* properties = DlgItem(print_id::kProperties)) properties->setEnabled(!info.isNull());
}

void TPrintDialog::ShowProperties() {
  const QPrinterInfo info = QPrinterInfo::printerInfo(printer_->currentText());
  if (info.isNull()) return;
  QPrinter printer(info, QPrinter::HighResolution);
  if (const auto layout = ChosenPageLayout(false)) printer.setPageLayout(*layout);
  QPageSetupDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Eigenschaften von %1").arg(info.printerName()));
  if (dialog.exec() == QDialog::Accepted) CurrentPrinterChoice().Layout = printer.pageLayout();
}

QWidget* TPrintDialog::DlgItem(int id) const {
  const auto it = items_.find(id);
  return it == items_.end() ? nullptr : it->second;
}

QString TPrintDialog::PrinterName() const {
  return printer_->currentText();
}

bool TPrintDialog::PrintToFile() const {
  return IsDlgItemChecked(print_id::kPrintToFile);
}

int TPrintDialog::Copies() const {
  bool ok = false;
  const int n = copies_->text().toInt(&ok);
  return ok && n >= 1 ? std::min(n, kMaxCopies) : 1;
}

void TPrintDialog::EnableDlgItem(int id, bool enable) {
  if (QWidget* w = DlgItem(id)) w->setEnabled(enable);
}

void TPrintDialog::FocusDlgItem(int id) {
  if (QWidget* w = DlgItem(id)) w->setFocus(Qt::OtherFocusReason);
}

void TPrintDialog::CheckDlgItem(int id, bool check) {
  auto* b = qobject_cast<QAbstractButton*>(DlgItem(id));
  if (!b) return;
  if (check) b->setFocusPolicy(Qt::StrongFocus);
  QButtonGroup* group = b->group();
  // An exclusive group refuses to switch its checked button off.
  if (group && !check) group->setExclusive(false);
  b->setChecked(check);
  if (group && !check) group->setExclusive(true);
}

bool TPrintDialog::IsDlgItemChecked(int id) const {
  auto* b = qobject_cast<QAbstractButton*>(DlgItem(id));
  return b && b->isChecked();
}

}  // namespace nb
