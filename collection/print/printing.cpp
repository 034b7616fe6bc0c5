/*
 * Runs a print from dialog to output. RunPrintDialog shows a template-built print dialog over the
 * shared options and returns where the job goes. PrintToTarget runs a job-drawing callback either
 * on a printer directly or into a PDF, which replaces the named file only once it checks complete.
 * PrintGame and PrintSelectedSamples join the two. PrintOnQPrinter is a DocumentPrinter that sets
 * up a QPrinter for the target and reports whether the job ended without error or abort.
 */
#include "collection/print/printing.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <cerrno>
#include <charconv>

#include "collection/print/dialog_template.h"
#include "collection/print/print_dialog.h"
#include "platform/busy_cursor.h"
#include "platform/file_dialog_details.h"
#include "platform/file_errors.h"
#include "platform/file_io.h"

namespace nb {

namespace {

// "Druckausgabe speichern unter": the player names the PDF file.
QString AskOutputFile(QWidget* parent) {
  ProgramFileDialog dialog(parent, QStringLiteral("Druckausgabe speichern unter"));
  dialog.setObjectName(QStringLiteral("PrintToFileDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("PDF-Dateien (*.pdf)"));
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  // Cancelling, or choosing no file, gives an empty name, which the caller treats as a cancel.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace

bool PrintOnQPrinter(const PrintJobTarget& job, const std::function<void(PrintDevice&)>& print) {
  QPrinter printer(QPrinter::HighResolution);
  ConfigurePrinter(printer, job);
  QtPrinterDevice device(printer);
  print(device);
  // Ends the document before the state is read, so a failure in finishing the job still shows in
  // it.
  device.EndDoc();
  return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}

bool PdfDocumentComplete(std::string_view pdf) {
  // The last lines are "startxref", the offset of the cross-reference table and "%%EOF"; a
  // document cut short lacks them or points past what it holds.
  constexpr std::string_view kStart = "startxref";
  constexpr std::string_view kEnd = "%%EOF";
  // Example: a text ending in "startxref\n1234\n%%EOF\n" passes if "xref" starts at byte 1234.
  // Trailing line ends and spaces are skipped, and empty text fails here.
  const size_t end = pdf.find_last_not_of("\r\n ");
  if (end == std::string_view::npos || end + 1 < kEnd.size() ||
      pdf.substr(end + 1 - kEnd.size(), kEnd.size()) != kEnd)
    return false;
  // rfind takes the last startxref, the one in the final lines.
  const size_t start = pdf.rfind(kStart);
  if (start == std::string_view::npos) return false;
  size_t at = start + kStart.size();
  while (at < pdf.size() && (pdf[at] == '\r' || pdf[at] == '\n' || pdf[at] == ' ')) ++at;
  size_t offset = 0;
  const auto [ptr, ec] = std::from_chars(pdf.data() + at, pdf.data() + pdf.size(), offset);
  if (ec != std::errc() || ptr == pdf.data() + at) return false;
  // Requiring the offset to lie before startxref also keeps the substring inside the text.
  return offset < start && pdf.substr(offset, 4) == "xref";
}

std::optional<PrintJobTarget> RunPrintDialog(const char* templateName, QWidget* parent) {
  const DlgTemplate* t = FindDialogTemplate(templateName);
  if (!t) return std::nullopt;
  TPrintDialog dialog(*t, PrintOptions(), parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  PrintJobTarget target;
  target.PrinterName = dialog.PrinterName();
  target.Copies = dialog.Copies();
  // The printer is remembered for later dialogs even when the job goes to a file.
  if (!target.PrinterName.isEmpty()) CurrentPrinterChoice().PrinterName = target.PrinterName;
  if (dialog.PrintToFile()) {
    target.FileName = AskOutputFile(parent);
    if (target.FileName.isEmpty()) return std::nullopt;
  } else if (target.PrinterName.isEmpty()) {
    throw PrintError(kNoDefaultPrinterText);
  }
  return target;
}

void PrintToTarget(const PrintJobTarget& target, const std::function<void(PrintDevice&)>& print,
                   const DocumentPrinter& printer) {
  // A list of thousands of puzzles takes its time.
  const BusyCursor busy;
  if (target.FileName.isEmpty()) {
    if (!printer(target, print)) throw PrintError(kJobFailedText);
    return;
  }
  // The document is made in a folder of its own and replaces the file of that name only when
  // the device reports success and the document is complete: a full disk truncates it silently.
  const std::string fileName = target.FileName.toStdString();
  // The folder and its document are removed when it leaves scope, so a failed job leaves the
  // target file untouched.
  const QTemporaryDir scratch;
  if (!scratch.isValid()) throw FileError(FileCreateErrorText(fileName, EIO), EIO);
  PrintJobTarget job = target;
  job.FileName = scratch.filePath(QStringLiteral("document.pdf"));
  const bool deviceOk = printer(job, print);
  std::string pdf;
  int err = ReadFileBytes(job.FileName.toStdString(), kMaxPrintFileBytes, OverLimit::Refuse, pdf);
  // A read error keeps its own code. A readable file from a failed device, or an incomplete
  // document, becomes EIO.
  if (err == 0 && !(deviceOk && PdfDocumentComplete(pdf))) err = EIO;
  if (err != 0) throw FileError(FileCreateErrorText(fileName, err), err);
  WriteWholeFile(fileName, pdf, FileErrorTexts::OpenCreate);
}

bool PrintGame(QWidget* parent, Engine& engine, const TBoardRecord& board,
               const std::string& version, const RenderOptions& render) {
  TPrintOptions& options = PrintOptions();
  // Set before the dialog opens, because the hook enables Only givens from it at WM_INITDIALOG.
  options.HasPlayerDigits = BoardHasPlayerDigits(board);
  const std::optional<PrintJobTarget> target = RunPrintDialog("PrintDialog", parent);
  if (!target) return false;
  // The lambda reads the shared options after the dialog has changed them.
  PrintToTarget(*target, [&](PrintDevice& device) {
    PrintGameDocument(device, engine, board, options, version, render);
  });
  // False when no target came back, from a cancel or a missing template; printing failures arrive
  // as exceptions.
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
