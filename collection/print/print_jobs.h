// The two print jobs, drawn page by page onto any print device: the game print (the puzzle,
// its solution or both) and the list print (selected list entries, 1, 2 or 4 to a page).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "collection/board_renderer.h"
#include "collection/drawing_surface.h"
#include "collection/print/print_options.h"
#include "engine/types.h"

namespace nb {

class Engine;

// A printer (or a file standing in for one) while a document is printed.
class PrintDevice {
 public:
  virtual ~PrintDevice() = default;
  // The printable area of a page in device pixels.
  virtual int32_t PageWidth() const = 0;
  virtual int32_t PageHeight() const = 0;
  // False when the printer refuses the document or the page.
  virtual bool BeginDoc(const std::string& title) = 0;
  virtual bool NewPage() = 0;
  virtual void EndDoc() = 0;
  // The current page; valid between BeginDoc and EndDoc.
  virtual DrawingSurface* Surface() = 0;
};

// A printer that refused to begin a document or a page; the message is German.
class PrintError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline const char* const kDocumentRefusedText = "Der Drucker kann den Druckauftrag nicht beginnen.";
inline const char* const kPageRefusedText = "Der Drucker kann keine neue Seite beginnen.";
// A printer that ends its job in its error state, as a failing driver does.
inline const char* const kJobFailedText = "Der Drucker hat den Druckauftrag nicht beendet.";

// "Sudoku v" and the program's version.
std::string PrintJobTitle(const std::string& version);

// Some cell outside the givens holds a digit or candidates.
bool BoardHasPlayerDigits(const TBoardRecord& board);

uint8_t PrintStyle(const TPrintOptions& options);

// Prints Board as the options say; the solution is the state the logic solver reaches. The
// document is ended also when a page fails. Throws PrintError.
void PrintGameDocument(PrintDevice& device, Engine& engine, const TBoardRecord& board,
                       const TPrintOptions& options, const std::string& version,
                       const RenderOptions& render = {});

// One selected list entry: its puzzle number text and its puzzle text as the list shows it.
struct ListPrintEntry {
  std::string Number;
  std::string Puzzle;
};

// Prints the entries in their order; an entry that is not a puzzle text of 81 characters is
// passed over. Throws PrintError.
void PrintListDocument(PrintDevice& device, Engine& engine,
                       const std::vector<ListPrintEntry>& selected, const TPrintOptions& options,
                       const std::string& version, const RenderOptions& render = {});

}  // namespace nb
