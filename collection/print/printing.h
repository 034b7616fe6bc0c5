// The print commands: the game print of the main window, the list print of the samples dialog
// and the printer set-up. Printer failures throw PrintError with the German text for the
// caller's error box.
#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collection/board_renderer.h"
#include "collection/print/print_jobs.h"
#include "collection/print/printer_setup.h"

class QWidget;

namespace nb {

class Engine;

// The game print: the dialog of template "PrintDialog", then Board as the options say. False
// when the player cancelled.
bool PrintGame(QWidget* parent, Engine& engine, const TBoardRecord& board,
               const std::string& version, const RenderOptions& render = {});

// The list print: the dialog of template "PrintListDialog", then the selected entries in list
// order. False when the player cancelled.
bool PrintSelectedSamples(QWidget* parent, Engine& engine,
                          const std::vector<ListPrintEntry>& selected, const std::string& version,
                          const RenderOptions& render = {});

// "Drucker einrichten": False when cancelled.
bool ShowPrinterSetup(QWidget* parent);

// Shows the print dialog of the template and asks for the file of "Ausgabe in Datei". Nullopt
// when either is cancelled; throws PrintError when there is no printer and no file.
std::optional<PrintJobTarget> RunPrintDialog(const char* templateName, QWidget* parent);

// The largest document printing to a file takes.
constexpr size_t kMaxPrintFileBytes = size_t{1} << 30;

// Prints one document on a printer set up for Job, into the PDF file Job names if any; false
// when the printer reports an error.
using DocumentPrinter =
    std::function<bool(const PrintJobTarget& job, const std::function<void(PrintDevice&)>& print)>;
bool PrintOnQPrinter(const PrintJobTarget& job, const std::function<void(PrintDevice&)>& print);

// Prints one document to Target through Printer. A file is made aside and replaces the file of
// that name only when the printer reports success and the document is complete; otherwise
// FileError, and the old file stays as it was.
void PrintToTarget(const PrintJobTarget& target, const std::function<void(PrintDevice&)>& print,
                   const DocumentPrinter& printer = PrintOnQPrinter);

// True when a PDF document ends as a complete one does: its cross-reference table where the
// trailer says and "%%EOF" at the end.
bool PdfDocumentComplete(std::string_view pdf);

}  // namespace nb
