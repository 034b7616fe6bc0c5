/*
 * Draws the game print and the list print through the PrintDevice interface. Each job places its
 * boards with the layout functions and prepares the board records, which are cleared, parsed or
 * solved by the engine. It then draws them inside a Document, which begins the job, begins later
 * pages and ends the job on return or when a PrintError escapes.
 */
#include "collection/print/print_jobs.h"

#include "collection/print/print_layout.h"
#include "engine/board.h"
#include "engine/engine.h"
#include "engine/puzzle_string.h"

namespace nb {

namespace {

// Ends a begun document however the printing ends.
class Document {
 public:
  Document(PrintDevice& device, const std::string& title) : device_(device) {
    if (!device_.BeginDoc(title)) throw PrintError(kDocumentRefusedText);
  }
  // Runs during unwinding too, so a page refused mid-job still ends the document; a constructor
  // that throws never reaches it.
  ~Document() { device_.EndDoc(); }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  void NewPage() {
    if (!device_.NewPage()) throw PrintError(kPageRefusedText);
  }

 private:
  PrintDevice& device_;
};

void Draw(PrintDevice& device, const BoardPlacement& p, uint8_t style, const TBoardRecord& board,
          const RenderOptions& render) {
  DrawBoard(device.Surface(), p.Size, p.Size, p.X, p.Y, style, board, true, render);
}

}  // namespace

std::string PrintJobTitle(const std::string& version) {
  return "Sudoku v" + version;
}

bool BoardHasPlayerDigits(const TBoardRecord& board) {
  for (int i = 0; i < kCellCount; ++i)
    if (!board.Given.Test(i) && board.Cells[i] != 0) return true;
  return false;
}

uint8_t PrintStyle(const TPrintOptions& options) {
  return options.PrintColour ? kStyleColour : kStyleBlackWhite;
}

void PrintGameDocument(PrintDevice& device, Engine& engine, const TBoardRecord& board,
                       const TPrintOptions& o, const std::string& version,
                       const RenderOptions& render) {
  const int32_t w = device.PageWidth();
  const int32_t h = device.PageHeight();
  BoardPlacement place = GameBoardPlacement(w, h, o.PrintWhat);

  TBoardRecord copy = board;
  // A solution print keeps only the givens before solving. Player digits survive only when Only
  // givens is off and the board has some.
  if (o.OnlyGivens || !o.HasPlayerDigits || o.PrintWhat == kPrintSolution) ClearNonGiven(copy);
  if (o.PrintWhat == kPrintSolution) engine.SolveBoard(copy);

  const uint8_t style = PrintStyle(o);
  Document doc(device, PrintJobTitle(version));
  Draw(device, place, style, copy, render);
  // A puzzle or a solution alone is one board on one page.
  if (o.PrintWhat == kPrintPuzzle || o.PrintWhat == kPrintSolution) return;

  // The second board is this copy after SolveFromGivens, drawn beside or below the first, or on a
  // fresh page.
  engine.SolveFromGivens(copy);
  if (o.PrintWhat == kPrintBothOnOnePage)
    place = SecondBoardOnPage(place, w, h);
  else
    doc.NewPage();
  Draw(device, place, style, copy, render);
}

void PrintListDocument(PrintDevice& device, Engine& engine,
                       const std::vector<ListPrintEntry>& selected, const TPrintOptions& o,
                       const std::string& version, const RenderOptions& render) {
  Document doc(device, PrintJobTitle(version));
  const int32_t w = device.PageWidth();
  const int32_t h = device.PageHeight();
  const int32_t perPage = o.PerPage == 2 || o.PerPage == 4 ? o.PerPage : 1;
  const uint8_t style = PrintStyle(o);
  // Both on two pages runs the list twice, puzzles then solutions, and the slot reset makes the
  // solutions start a new page. Both on one page draws each entry twice in consecutive slots,
  // puzzle then solution.
  const int passes = o.PrintWhat == kPrintBothOnTwoPages ? 2 : 1;
  const int repeats = o.PrintWhat == kPrintBothOnOnePage ? 2 : 1;
  int32_t slot = 0;
  bool pageUsed = false;
  for (int pass = 0; pass < passes; ++pass) {
    slot = 0;
    for (const ListPrintEntry& entry : selected) {
      for (int rep = 0; rep < repeats; ++rep) {
        TBoardRecord record;
        record.SetName(entry.Number);
        // An entry that does not parse uses no slot.
        if (!SudokuToRecord(record, entry.Puzzle)) continue;
        const bool solve = o.PrintWhat == kPrintSolution || rep == 1 || pass == 1;
        if (solve) engine.SolveFromGivens(record);
        const BoardPlacement place = PlaceInSlot(ListSlotRect(w, h, perPage, slot));
        // Example: five entries, four to a page. The fifth gets slot 0 on a used page and opens
        // page 2. The first page is the one BeginDoc gave, and no empty page is left at the end.
        if (slot == 0 && pageUsed) doc.NewPage();
        Draw(device, place, style, record, render);
        pageUsed = true;
        if (++slot == perPage) slot = 0;
      }
    }
  }
}

}  // namespace nb
