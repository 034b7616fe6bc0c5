#include "collection/print/printing.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

#include "collection/print/dialog_template.h"
#include "collection/print/print_dialog.h"

namespace nb {

namespace {

// "Druckausgabe speichern unter": the player names the PDF file.
QString AskOutputFile(QWidget* parent) {
  QFileDialog dialog(parent, QStringLiteral("Druckausgabe speichern unter"));
  dialog.setObjectName(QStringLiteral("PrintToFileDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("PDF-Dateien (*.pdf)"));
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace

std::optional<PrintJobTarget> RunPrintDialog(const char* templateName, QWidget* parent) {
  const DlgTemplate* t = FindDialogTemplate(templateName);
  if (!t) return std::nullopt;
  TPrintDialog dialog(*t, PrintOptions(), parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  PrintJobTarget target;
  target.PrinterName = dialog.PrinterName();
  target.Copies = dialog.Copies();
  if (!target.PrinterName.isEmpty()) CurrentPrinterChoice().PrinterName = target.PrinterName;
  if (dialog.PrintToFile()) {
    target.FileName = AskOutputFile(parent);
    if (target.FileName.isEmpty()) return std::nullopt;
  } else if (target.PrinterName.isEmpty()) {
    throw PrintError(kNoDefaultPrinterText);
  }
  return target;
}

void PrintToTarget(const PrintJobTarget& target, const std::function<void(PrintDevice&)>& print) {
  PrintJobTarget job = target;
  std::optional<QTemporaryFile> temp;
  if (!target.FileName.isEmpty()) {
    const QFileInfo finalInfo(target.FileName);
    temp.emplace(
        finalInfo.absoluteDir().filePath(finalInfo.fileName() + QStringLiteral(".XXXXXX")));
    if (!temp->open()) throw PrintError(kDocumentRefusedText);
    temp->close();
    job.FileName = temp->fileName();
  }
  {
    QPrinter printer(QPrinter::HighResolution);
    ConfigurePrinter(printer, job);
    QtPrinterDevice device(printer);
    print(device);
  }
  if (temp) {
    // The document is complete: it replaces the file of that name in one step.
    std::error_code ec;
    std::filesystem::rename(temp->fileName().toStdString(), target.FileName.toStdString(), ec);
    if (ec) throw PrintError(kDocumentRefusedText);
    temp->setAutoRemove(false);
  }
}

bool PrintGame(QWidget* parent, Engine& engine, const TBoardRecord& board,
               const std::string& version, const RenderOptions& render) {
  TPrintOptions& options = PrintOptions();
  options.HasPlayerDigits = BoardHasPlayerDigits(board);
  const std::optional<PrintJobTarget> target = RunPrintDialog("PrintDialog", parent);
  if (!target) return false;
  PrintToTarget(*target, [&](PrintDevice& device) {
    PrintGameDocument(device, engine, board, options, version, render);
  });
  return true;
}

bool PrintSelectedSamples(QWidget* parent, Engine& engine,
                          const std::vector<ListPrintEntry>& selected, const std::string& version,
                          const RenderOptions& render) {
  const std::optional<PrintJobTarget> target = RunPrintDialog("PrintListDialog", parent);
  if (!target) return false;
  PrintToTarget(*target, [&](PrintDevice& device) {
    PrintListDocument(device, engine, selected, PrintOptions(), version, render);
  });
  return true;
}

bool ShowPrinterSetup(QWidget* parent) {
  TPrinterSetupDialog dialog(parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace nb
