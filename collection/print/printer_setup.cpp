#include "collection/print/printer_setup.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nb {

PrinterChoice& CurrentPrinterChoice() {
  static PrinterChoice choice;
  return choice;
}

QString ChosenPrinterName() {
  const QStringList names = QPrinterInfo::availablePrinterNames();
  const QString& chosen = CurrentPrinterChoice().PrinterName;
  if (!chosen.isEmpty() && names.contains(chosen)) return chosen;
  const QString def = QPrinterInfo::defaultPrinterName();
  if (!def.isEmpty()) return def;
  return names.isEmpty() ? QString() : names.front();
}

std::optional<QPageLayout> ChosenPageLayout(bool toFile) {
  if (CurrentPrinterChoice().Layout) return CurrentPrinterChoice().Layout;
  // A file has no printer to bring its own paper.
  if (toFile) return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
  return std::nullopt;
}

QString PrinterStatusText(const QPrinterInfo& info) {
  switch (info.state()) {
    case QPrinter::Idle:
      return QStringLiteral("Bereit");
    case QPrinter::Active:
      return QStringLiteral("Druckt");
    case QPrinter::Aborted:
      return QStringLiteral("Abgebrochen");
    case QPrinter::Error:
      break;
  }
  return QStringLiteral("Fehler");
}

void ShowPrinterDetails(const QPrinterInfo& info, QLabel* status, QLabel* type, QLabel* location,
                        QLabel* comment) {
  const bool none = info.isNull();
  if (status) status->setText(none ? QString() : PrinterStatusText(info));
  if (type) type->setText(none ? QString() : info.makeAndModel());
  if (location) location->setText(none ? QString() : info.location());
  if (comment) comment->setText(none ? QString() : info.description());
}

void ConfigurePrinter(QPrinter& printer, const PrintJobTarget& target) {
  if (!target.FileName.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target.FileName);
  } else {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(target.PrinterName);
  }
  // Set after the output, which would otherwise bring its own defaults.
  const std::optional<QPageLayout> layout =
      target.Layout ? target.Layout : ChosenPageLayout(!target.FileName.isEmpty());
  if (layout) printer.setPageLayout(*layout);
  printer.setCopyCount(target.Copies > 0 ? target.Copies : 1);
}

bool QtPrinterDevice::BeginDoc(const std::string& title) {
  printer_.setDocName(QString::fromStdString(title));
  if (!painter_.begin(&printer_)) return false;
  surface_.emplace(painter_);
  return true;
}

void QtPrinterDevice::EndDoc() {
  surface_.reset();
  if (painter_.isActive()) painter_.end();
}

TPrinterSetupDialog::TPrinterSetupDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PrinterSetupDialog"));
  setWindowTitle(QStringLiteral("Druckeinrichtung"));

  auto* printerBox = new QGroupBox(QStringLiteral("Drucker"), this);
  auto* form = new QFormLayout(printerBox);
  printer_ = new QComboBox(printerBox);
  printer_->setObjectName(QStringLiteral("PrinterName"));
  printer_->addItems(QPrinterInfo::availablePrinterNames());
  status_ = new QLabel(printerBox);
  type_ = new QLabel(printerBox);
  location_ = new QLabel(printerBox);
  comment_ = new QLabel(printerBox);
  form->addRow(QStringLiteral("&Name:"), printer_);
  form->addRow(QStringLiteral("Status:"), status_);
  form->addRow(QStringLiteral("Typ:"), type_);
  form->addRow(QStringLiteral("Standort:"), location_);
  form->addRow(QStringLiteral("Kommentar:"), comment_);

  auto* paperBox = new QGroupBox(QStringLiteral("Papier"), this);
  auto* paperForm = new QFormLayout(paperBox);
  paper_ = new QComboBox(paperBox);
  paper_->setObjectName(QStringLiteral("PaperSize"));
  paperForm->addRow(QStringLiteral("Grö&ße:"), paper_);

  auto* orientationBox = new QGroupBox(QStringLiteral("Orientierung"), this);
  auto* orientation = new QVBoxLayout(orientationBox);
  portrait_ = new QRadioButton(QStringLiteral("&Hochformat"), orientationBox);
  portrait_->setObjectName(QStringLiteral("Portrait"));
  landscape_ = new QRadioButton(QStringLiteral("&Querformat"), orientationBox);
  landscape_->setObjectName(QStringLiteral("Landscape"));
  orientation->addWidget(portrait_);
  orientation->addWidget(landscape_);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* lower = new QHBoxLayout;
  lower->addWidget(paperBox, 2);
  lower->addWidget(orientationBox, 1);
  auto* top = new QVBoxLayout(this);
  top->addWidget(printerBox);
  top->addLayout(lower);
  top->addWidget(buttons);

  const QString chosen = ChosenPrinterName();
  printer_->setCurrentIndex(printer_->findText(chosen));
  const QPageLayout layout =
      ChosenPageLayout(chosen.isEmpty())
          .value_or(QPrinter(QPrinterInfo::printerInfo(chosen)).pageLayout());
  (layout.orientation() == QPageLayout::Landscape ? landscape_ : portrait_)->setChecked(true);
  connect(printer_, &QComboBox::currentIndexChanged, this, [this] { PrinterChanged(); });
  PrinterChanged();
  const int current = paper_->findData(layout.pageSize().key());
  if (current >= 0) paper_->setCurrentIndex(current);
}

void TPrinterSetupDialog::PrinterChanged() {
  const QPrinterInfo info = QPrinterInfo::printerInfo(printer_->currentText());
  ShowPrinterDetails(info, status_, type_, location_, comment_);
  const QString previous = paper_->currentData().toString();
  paper_->clear();
  QList<QPageSize> sizes = info.isNull() ? QList<QPageSize>{} : info.supportedPageSizes();
  if (sizes.isEmpty())
    for (QPageSize::PageSizeId id :
         {QPageSize::A4, QPageSize::A5, QPageSize::A3, QPageSize::Letter, QPageSize::Legal})
      sizes.append(QPageSize(id));
  for (const QPageSize& s : sizes) paper_->addItem(s.name(), s.key());
  int index = paper_->findData(previous);
  if (index < 0 && !info.isNull()) index = paper_->findData(info.defaultPageSize().key());
  paper_->setCurrentIndex(index >= 0 ? index : 0);
}

void TPrinterSetupDialog::accept() {
  PrinterChoice& choice = CurrentPrinterChoice();
  choice.PrinterName = printer_->currentText();
  const QPrinterInfo info = QPrinterInfo::printerInfo(choice.PrinterName);
  QPageSize size(QPageSize::A4);
  const QString key = paper_->currentData().toString();
  for (const QPageSize& s : info.isNull() ? QList<QPageSize>{} : info.supportedPageSizes())
    if (s.key() == key) size = s;
  if (info.isNull() || size.key() != key) {
    for (QPageSize::PageSizeId id :
         {QPageSize::A4, QPageSize::A5, QPageSize::A3, QPageSize::Letter, QPageSize::Legal})
      if (QPageSize(id).key() == key) size = QPageSize(id);
  }
  const QMarginsF margins = info.isNull() ? QMarginsF() : QPrinter(info).pageLayout().margins();
  choice.Layout = QPageLayout(
      size, landscape_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait, margins);
  QDialog::accept();
}

}  // namespace nb
