/*
 * Holds the printer choice for the run and turns it into QPrinter settings. ChosenPrinterName and
 * ChosenPageLayout resolve the choice against the printers the system has now, and
 * ConfigurePrinter applies them to one job's QPrinter. QtPrinterDevice exposes that QPrinter's
 * pages to the print jobs. The set-up dialog preselects its controls from the same choice and
 * writes it back only on OK.
 */
#include "collection/print/printer_setup.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

#include <QPageSize>
#include <utility>

#include "ui_printer_setup_dlg.h"

namespace nb {

PrinterChoice& CurrentPrinterChoice() {
  static PrinterChoice choice;
  return choice;
}

QString ChosenPrinterName() {
  const QStringList names = QPrinterInfo::availablePrinterNames();
  const QString& chosen = CurrentPrinterChoice().PrinterName;
  // A remembered printer that has gone falls back to the default printer, then to the first one
  // listed.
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
  // The error state, and any state the switch does not list, reads as an error.
  return QStringLiteral("Fehler");
}

void ShowPrinterDetails(const QPrinterInfo& info, QLabel* status, QLabel* type, QLabel* location,
                        QLabel* comment) {
  // A null info, meaning no such printer, clears all four labels; a null label pointer is skipped.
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
  // Zero or negative copies print one.
  printer.setCopyCount(target.Copies > 0 ? target.Copies : 1);
}

bool QtPrinterDevice::BeginDoc(const std::string& title) {
  printer_.setDocName(QString::fromStdString(title));
  // The surface exists only while the painter is active, so Surface() is null outside a begun
  // document.
  if (!painter_.begin(&printer_)) return false;
  surface_.emplace(painter_);
  return true;
}

void QtPrinterDevice::EndDoc() {
  // The surface goes before the painter ends because it draws through that painter. The isActive
  // check lets EndDoc run more than once: from Document, from PrintOnQPrinter and from this
  // device's destructor.
  surface_.reset();
  if (painter_.isActive()) painter_.end();
}

TPrinterSetupDialog::TPrinterSetupDialog(QWidget* parent)
    : QDialog(parent), ui_(new Ui::TPrinterSetupDialog) {
  ui_->setupUi(this);
  // The dialog's own texts, without the standard buttons' icons, whichever translation Qt has.
  for (auto [which, text] :
       {std::pair{QDialogButtonBox::Ok, "OK"}, std::pair{QDialogButtonBox::Cancel, "Abbrechen"}}) {
    QPushButton* button = ui_->Buttons->button(which);
    button->setText(QString::fromUtf8(text));
    button->setIcon(QIcon());
  }
  ui_->Buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  ui_->PrinterName->addItems(QPrinterInfo::availablePrinterNames());

  const QString chosen = ChosenPrinterName();
  // When nothing is chosen, findText gives -1, which leaves the combo box without a selection.
  ui_->PrinterName->setCurrentIndex(ui_->PrinterName->findText(chosen));
  // Without a set-up layout, no printer gets A4 portrait, and a printer gets its default layout.
  const QPageLayout layout =
      ChosenPageLayout(chosen.isEmpty())
          .value_or(QPrinter(QPrinterInfo::printerInfo(chosen)).pageLayout());
  (layout.orientation() == QPageLayout::Landscape ? ui_->Landscape : ui_->Portrait)
      ->setChecked(true);
  connect(ui_->PrinterName, &QComboBox::currentIndexChanged, this, [this] { PrinterChanged(); });
  // Must run before the paper is selected below, because it fills the paper list for the current
  // printer.
  PrinterChanged();
  const int current = ui_->PaperSize->findData(layout.pageSize().key());
  if (current >= 0) ui_->PaperSize->setCurrentIndex(current);
}

TPrinterSetupDialog::~TPrinterSetupDialog() = default;

void TPrinterSetupDialog::PrinterChanged() {
  const QPrinterInfo info = QPrinterInfo::printerInfo(ui_->PrinterName->currentText());
  ShowPrinterDetails(info, ui_->PrinterStatus, ui_->PrinterType, ui_->PrinterLocation,
                     ui_->PrinterComment);
  const QString previous = ui_->PaperSize->currentData().toString();
  ui_->PaperSize->clear();
  // With no printer, or no reported sizes, five common sizes stand in.
  QList<QPageSize> sizes = info.isNull() ? QList<QPageSize>{} : info.supportedPageSizes();
  if (sizes.isEmpty())
    for (QPageSize::PageSizeId id :
         {QPageSize::A4, QPageSize::A5, QPageSize::A3, QPageSize::Letter, QPageSize::Legal})
      sizes.append(QPageSize(id));
  for (const QPageSize& s : sizes) ui_->PaperSize->addItem(s.name(), s.key());
  // The previous paper stays selected if the new printer lists it; otherwise the printer's default
  // paper is used, and failing that the first entry.
  int index = ui_->PaperSize->findData(previous);
  if (index < 0 && !info.isNull()) index = ui_->PaperSize->findData(info.defaultPageSize().key());
  ui_->PaperSize->setCurrentIndex(index >= 0 ? index : 0);
}

void TPrinterSetupDialog::accept() {
  PrinterChoice& choice = CurrentPrinterChoice();
  choice.PrinterName = ui_->PrinterName->currentText();
  const QPrinterInfo info = QPrinterInfo::printerInfo(choice.PrinterName);
  QPageSize size(QPageSize::A4);
  const QString key = ui_->PaperSize->currentData().toString();
  for (const QPageSize& s : info.isNull() ? QList<QPageSize>{} : info.supportedPageSizes())
    if (s.key() == key) size = s;
  if (info.isNull() || size.key() != key) {
    for (QPageSize::PageSizeId id :
         {QPageSize::A4, QPageSize::A5, QPageSize::A3, QPageSize::Letter, QPageSize::Legal})
      if (QPageSize(id).key() == key) size = QPageSize(id);
  }
  // Margins are the printer's defaults, or zero without a printer. Storing Layout makes this paper
  // and orientation override each printer's own in later jobs.
  const QMarginsF margins = info.isNull() ? QMarginsF() : QPrinter(info).pageLayout().margins();
  choice.Layout = QPageLayout(
      size, ui_->Landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait, margins);
  QDialog::accept();
}

}  // namespace nb
