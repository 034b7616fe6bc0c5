// The printer the prints use: the choice the printer set-up and the print dialogs leave for the
// rest of the run, a printer set up from it for one job, the printer's page as a print device,
// and the printer set-up dialog.
#pragma once

#include <QDialog>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>
#include <memory>
#include <optional>

#include "collection/print/print_jobs.h"
#include "collection/qt_surface.h"

class QLabel;

namespace Ui {
class TPrinterSetupDialog;
}

namespace nb {

// The platform's message when there is no printer to print on.
inline const char* const kNoDefaultPrinterText = "Zur Zeit ist kein Standard-Drucker gewählt";

struct PrinterChoice {
  QString PrinterName;                // empty: the system's default printer
  std::optional<QPageLayout> Layout;  // unset: the printer's own paper and orientation
};
PrinterChoice& CurrentPrinterChoice();

// The chosen printer while the system has it, else the default printer, else empty.
QString ChosenPrinterName();
// The page layout of the set-up; unset leaves a printer its own. A file without a set-up gets
// A4 portrait.
std::optional<QPageLayout> ChosenPageLayout(bool toFile);

// "Bereit", "Druckt", "Abgebrochen" or "Fehler".
QString PrinterStatusText(const QPrinterInfo& info);
// Status, type, location and comment of Info into the four labels (empty for no printer).
void ShowPrinterDetails(const QPrinterInfo& info, QLabel* status, QLabel* type, QLabel* location,
                        QLabel* comment);

// Where one job goes: a printer of the system, or a PDF file.
struct PrintJobTarget {
  QString PrinterName;
  QString FileName;  // non-empty: a PDF file
  int Copies = 1;
  std::optional<QPageLayout> Layout;  // unset: the chosen one
};
void ConfigurePrinter(QPrinter& printer, const PrintJobTarget& target);

// The pages of a QPrinter.
class QtPrinterDevice : public PrintDevice {
 public:
  explicit QtPrinterDevice(QPrinter& printer) : printer_(printer) {}
  ~QtPrinterDevice() override { EndDoc(); }

  int32_t PageWidth() const override { return printer_.width(); }
  int32_t PageHeight() const override { return printer_.height(); }
  bool BeginDoc(const std::string& title) override;
  bool NewPage() override { return printer_.newPage(); }
  void EndDoc() override;
  DrawingSurface* Surface() override { return surface_ ? &*surface_ : nullptr; }

 private:
  QPrinter& printer_;
  QPainter painter_;
  std::optional<QtPainterSurface> surface_;
};

// "Druckeinrichtung": the printer, its paper and the orientation, kept as the choice.
class TPrinterSetupDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TPrinterSetupDialog(QWidget* parent = nullptr);
  ~TPrinterSetupDialog() override;
  void accept() override;

 private:
  void PrinterChanged();

  std::unique_ptr<Ui::TPrinterSetupDialog> ui_;
};

}  // namespace nb
