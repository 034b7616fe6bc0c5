/*
 * Checks the print core without a printer. It covers where boards land on game and list pages, the
 * dialog hook that keeps the options and the dialog's controls in step, the game and list print
 * jobs drawn onto recording surfaces, and the start values of the print options. FakeDlg plays a
 * dialog's controls and feeds clicks to PrintDlgHook the way the window system would. FakeDevice
 * records every page's drawing and can refuse a document or a page. Its Boards reads the recorded
 * calls back as boards, each with a title and counts of digits. Most numbers use a portrait page
 * of 4800 by 6600.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "collection/print/print_jobs.h"
#include "collection/print/print_layout.h"
#include "collection/print/print_options.h"
#include "collection/recording_surface.h"
#include "engine/board.h"
#include "engine/engine.h"
#include "engine/headless_platform.h"
#include "engine/puzzle_string.h"
#include "tests/support/print_puzzles.h"

namespace nb {
namespace {}  // namespace
// Lets gtest print a placement in failure messages as "S size at (x, y)". It lives in nb itself,
// the namespace of BoardPlacement, so argument-dependent lookup finds it.
void PrintTo(const BoardPlacement& p, std::ostream* os) {
  *os << "S " << p.Size << " at (" << p.X << ", " << p.Y << ")";
}
namespace {

// ---- Page layouts ----

struct GameLayoutCase {
  int32_t W, H;
  uint8_t PrintWhat;
  // First is where the first board lands. Second is checked only for both on one page, the one
  // case with two boards.
  BoardPlacement First, Second;
};

TEST(PrintLayout, GamePrintPlacesTheWorkedPages) {
  // Portrait 4800 by 6600 gives one board of 4320 at (240, 1140), from (4800 - 4320) / 2 and (6600
  // - 4320) / 2, for puzzle, solution and two pages alike. Both on one page halves the long side:
  // boards of 2640 at x 1080, the first at y 330 and the second 3300 lower at 3630. Landscape
  // swaps the axes.
  const GameLayoutCase cases[] = {
      {4800, 6600, kPrintPuzzle, {4320, 240, 1140}, {}},
      {4800, 6600, kPrintSolution, {4320, 240, 1140}, {}},
      {4800, 6600, kPrintBothOnTwoPages, {4320, 240, 1140}, {}},
      {4800, 6600, kPrintBothOnOnePage, {2640, 1080, 330}, {2640, 1080, 3630}},
      {6600, 4800, kPrintBothOnOnePage, {2640, 330, 1080}, {2640, 3630, 1080}},
      {6600, 4800, kPrintPuzzle, {4320, 1140, 240}, {}},
  };
  for (const GameLayoutCase& c : cases) {
    const BoardPlacement first = GameBoardPlacement(c.W, c.H, c.PrintWhat);
    EXPECT_EQ(first, c.First) << c.W << "x" << c.H << " what " << int(c.PrintWhat);
    if (c.PrintWhat == kPrintBothOnOnePage) {
      // The second board is the first one moved by half the page along its longer side.
      EXPECT_EQ(SecondBoardOnPage(first, c.W, c.H), c.Second);
    }
  }
}

TEST(PrintLayout, OddPageSidesDiscardTheHalfPixel) {
  // (W - S) div 2 and W div 2 both drop the remainder.
  EXPECT_EQ(GameBoardPlacement(1001, 2001, kPrintPuzzle), (BoardPlacement{901, 50, 550}));
  const BoardPlacement first = GameBoardPlacement(2001, 1001, kPrintBothOnOnePage);
  EXPECT_EQ(first, (BoardPlacement{800, 100, 100}));
  // The second board starts 2001 div 2 = 1000 to the right of the first, not 1000.5.
  EXPECT_EQ(SecondBoardOnPage(first, 2001, 1001).X, 100 + 1000);
}

TEST(PrintLayout, ListSlotsOnThePage) {
  // Portrait 4800 x 6600, four to a page: slots of 2400 x 3300, S = 2160.
  const BoardPlacement expected4[] = {
      {2160, 120, 570}, {2160, 2520, 570}, {2160, 120, 3870}, {2160, 2520, 3870}};
  // Slots run upper left, upper right, lower left, lower right. Each board sits (2400 - 2160) / 2
  // = 120 in and (3300 - 2160) / 2 = 570 down from its slot's corner.
  for (int slot = 0; slot < 4; ++slot)
    EXPECT_EQ(PlaceInSlot(ListSlotRect(4800, 6600, 4, slot)), expected4[slot]) << slot;
  // Two to a page: the upper and lower half of a portrait page, the left and right of a
  // landscape one.
  EXPECT_EQ(ListSlotRect(4800, 6600, 2, 0), (TRect{0, 0, 4800, 3300}));
  EXPECT_EQ(ListSlotRect(4800, 6600, 2, 1), (TRect{0, 3300, 4800, 6600}));
  EXPECT_EQ(ListSlotRect(6600, 4800, 2, 1), (TRect{3300, 0, 6600, 4800}));
  // In the lower half of 4800 by 3300, the height limits the board to 2970. It is centred at x
  // (4800 - 2970) / 2 = 915 and y 3300 + (3300 - 2970) / 2 = 3465.
  EXPECT_EQ(PlaceInSlot(ListSlotRect(4800, 6600, 2, 1)), (BoardPlacement{2970, 915, 3465}));
  // One to a page gives the same placement as a game print of the puzzle alone.
  EXPECT_EQ(PlaceInSlot(ListSlotRect(4800, 6600, 1, 0)), (BoardPlacement{4320, 240, 1140}));
}

// ---- The hook ----

// A dialog's controls as the hook sees them; radio buttons of one group switch each other off
// only when clicked by the player, as the window system does.
class FakeDlg : public PrintDlgItems {
 public:
  // ids_ holds the controls the dialog template has. Calls for any other id are ignored, so Has
  // shows whether the hook reached a control that exists.
  explicit FakeDlg(std::set<int> ids) : ids_(std::move(ids)) {}
  void EnableDlgItem(int id, bool enable) override {
    if (ids_.count(id)) enabled_[id] = enable;
  }
  void FocusDlgItem(int id) override {
    if (ids_.count(id)) focus_ = id;
  }
  void CheckDlgItem(int id, bool check) override {
    if (ids_.count(id)) checked_[id] = check;
  }
  bool IsDlgItemChecked(int id) const override {
    auto it = checked_.find(id);
    return it != checked_.end() && it->second;
  }
  bool Enabled(int id) const {
    auto it = enabled_.find(id);
    // A control the hook never enabled or disabled counts as enabled.
    return it == enabled_.end() || it->second;
  }
  // True once the hook has enabled, checked or focused the control.
  bool Has(int id) const { return enabled_.count(id) || checked_.count(id) || focus_ == id; }

  // The player clicks Id: its radio group switches the others off, then the dialog's command.
  void Click(TPrintOptions& o, int id) {
    for (const auto& group : kGroups)
      if (group.count(id))
        for (int other : group) checked_[other] = false;
    // kOnlyGivens is a check box, so a click flips it. Any other id becomes checked, including an
    // id in no group such as 999 below.
    if (id == print_id::kOnlyGivens)
      checked_[id] = !IsDlgItemChecked(id);
    else
      checked_[id] = true;
    bool handled = false;
    // The control id travels in the command's first parameter. Every test requires Handled to stay
    // false for both messages.
    PrintDlgHook(*this, o, {WM_COMMAND, static_cast<uint32_t>(id), 0}, handled);
    EXPECT_FALSE(handled);
  }
  void Init(TPrintOptions& o) {
    bool handled = false;
    PrintDlgHook(*this, o, {WM_INITDIALOG, 0, 0}, handled);
    EXPECT_FALSE(handled);
  }
  int Focus() const { return focus_; }

 private:
  // The three radio groups: what to print, colour, and boards per page.
  inline static const std::vector<std::set<int>> kGroups = {
      {print_id::kOnlyPuzzle, print_id::kOnlySolution, print_id::kBothOnOnePage,
       print_id::kBothOnTwoPages},
      {print_id::kBlackWhite, print_id::kColour},
      {print_id::kPerPage1, print_id::kPerPage2, print_id::kPerPage4}};
  std::set<int> ids_;
  std::map<int, bool> enabled_;
  std::map<int, bool> checked_;
  int focus_ = 0;
};

// The game dialog has the only-givens box but no per-page controls; the list dialog has the
// reverse.
const std::set<int> kGameIds = {print_id::kOnlyPuzzle,    print_id::kOnlySolution,
                                print_id::kBothOnOnePage, print_id::kBothOnTwoPages,
                                print_id::kBlackWhite,    print_id::kColour,
                                print_id::kOnlyGivens,    print_id::kPrinterName};
const std::set<int> kListIds = {print_id::kOnlyPuzzle,    print_id::kOnlySolution,
                                print_id::kBothOnOnePage, print_id::kBothOnTwoPages,
                                print_id::kBlackWhite,    print_id::kColour,
                                print_id::kPerPage1,      print_id::kPerPage2,
                                print_id::kPerPage4,      print_id::kPrinterName};

// A default TPrintOptions shows as puzzle only, black and white and one a page, with the focus on
// the printer name.
TEST(PrintHook, InitialisationShowsTheOptions) {
  TPrintOptions o;
  FakeDlg list(kListIds);
  list.Init(o);
  EXPECT_TRUE(list.IsDlgItemChecked(print_id::kOnlyPuzzle));
  EXPECT_TRUE(list.IsDlgItemChecked(print_id::kBlackWhite));
  EXPECT_TRUE(list.IsDlgItemChecked(print_id::kPerPage1));
  EXPECT_EQ(list.Focus(), print_id::kPrinterName);
  EXPECT_FALSE(list.Has(print_id::kOnlyGivens));  // the list template has no such control

  o = {kPrintBothOnTwoPages, true, false, 4, false, true};
  FakeDlg game(kGameIds);
  game.Init(o);
  EXPECT_TRUE(game.IsDlgItemChecked(print_id::kBothOnTwoPages));
  EXPECT_TRUE(game.IsDlgItemChecked(print_id::kColour));
  EXPECT_FALSE(game.IsDlgItemChecked(print_id::kOnlyGivens));
  EXPECT_TRUE(game.Enabled(print_id::kOnlyGivens));
  // The game dialog lacks per-page controls, so the hook must not touch kPerPage4 even though the
  // options ask for four.
  EXPECT_FALSE(game.Has(print_id::kPerPage4));
}

TEST(PrintHook, BothOnOnePageSwitchesToTwoPerPageAndBack) {
  TPrintOptions o;
  FakeDlg dlg(kListIds);
  dlg.Init(o);
  // From one a page, both on one page switches to two a page and marks that choice as automatic.
  // One a page is disabled, since it cannot hold both boards.
  dlg.Click(o, print_id::kBothOnOnePage);
  EXPECT_EQ(o.PrintWhat, kPrintBothOnOnePage);
  EXPECT_EQ(o.PerPage, 2);
  EXPECT_TRUE(o.AutoPerPage);
  EXPECT_FALSE(dlg.IsDlgItemChecked(print_id::kPerPage1));
  EXPECT_TRUE(dlg.IsDlgItemChecked(print_id::kPerPage2));
  EXPECT_FALSE(dlg.Enabled(print_id::kPerPage1));  // one a page cannot hold both

  // Because the two came automatically, leaving both on one page returns to one a page and clears
  // the flag.
  dlg.Click(o, print_id::kOnlyPuzzle);
  EXPECT_EQ(o.PerPage, 1);
  EXPECT_FALSE(o.AutoPerPage);
  EXPECT_TRUE(dlg.IsDlgItemChecked(print_id::kPerPage1));
  EXPECT_FALSE(dlg.IsDlgItemChecked(print_id::kPerPage2));
  EXPECT_TRUE(dlg.Enabled(print_id::kPerPage1));
}

TEST(PrintHook, AClickOnTwoPerPageKeepsIt) {
  TPrintOptions o;
  FakeDlg dlg(kListIds);
  dlg.Init(o);
  dlg.Click(o, print_id::kBothOnOnePage);
  // A click on two a page makes it the player's choice: AutoPerPage turns false, and later changes
  // of what to print keep it.
  dlg.Click(o, print_id::kPerPage2);
  EXPECT_FALSE(o.AutoPerPage);
  dlg.Click(o, print_id::kOnlyPuzzle);
  EXPECT_EQ(o.PerPage, 2);
  EXPECT_TRUE(dlg.IsDlgItemChecked(print_id::kPerPage2));
  dlg.Click(o, print_id::kPerPage4);
  EXPECT_EQ(o.PerPage, 4);
  dlg.Click(o, print_id::kBothOnOnePage);  // not from one a page: four stay
  EXPECT_EQ(o.PerPage, 4);
  EXPECT_FALSE(o.AutoPerPage);
}

TEST(PrintHook, OptionsHoldForBothDialogs) {
  TPrintOptions o;
  FakeDlg game(kGameIds);
  game.Init(o);
  game.Click(o, print_id::kBothOnOnePage);  // the game dialog has no per-page controls, the option
                                            // changes all the same
  game.Click(o, print_id::kColour);
  EXPECT_EQ(o.PerPage, 2);
  // A second dialog built from the same options shows what the first dialog set, per-page choice
  // included.
  FakeDlg list(kListIds);
  list.Init(o);
  EXPECT_TRUE(list.IsDlgItemChecked(print_id::kBothOnOnePage));
  EXPECT_TRUE(list.IsDlgItemChecked(print_id::kPerPage2));
  EXPECT_TRUE(list.IsDlgItemChecked(print_id::kColour));
  list.Click(o, print_id::kBlackWhite);
  EXPECT_FALSE(o.PrintColour);
}

TEST(PrintHook, OnlyGivensIsEnabledForPlayerDigitsUnlessOnlyTheSolution) {
  struct Case {
    bool playerDigits;
    int what;
    bool enabled;
  };
  // kOnlyGivens is enabled only when the board has player digits and more than the solution is
  // printed.
  for (const Case& c :
       {Case{false, print_id::kOnlyPuzzle, false}, Case{true, print_id::kOnlyPuzzle, true},
        Case{true, print_id::kOnlySolution, false}, Case{true, print_id::kBothOnOnePage, true},
        Case{true, print_id::kBothOnTwoPages, true}}) {
    TPrintOptions o;
    o.HasPlayerDigits = c.playerDigits;
    FakeDlg dlg(kGameIds);
    dlg.Init(o);
    dlg.Click(o, c.what);
    EXPECT_EQ(dlg.Enabled(print_id::kOnlyGivens), c.enabled) << c.playerDigits << " " << c.what;
  }
  TPrintOptions o;
  o.HasPlayerDigits = true;
  FakeDlg dlg(kGameIds);
  dlg.Init(o);
  // OnlyGivens starts true, so the first click turns it off and the second turns it back on.
  dlg.Click(o, print_id::kOnlyGivens);
  EXPECT_FALSE(o.OnlyGivens);
  dlg.Click(o, print_id::kOnlyGivens);
  EXPECT_TRUE(o.OnlyGivens);
  dlg.Click(o, 999);  // another control changes nothing
  EXPECT_TRUE(o.OnlyGivens);
}

// ---- The print jobs ----

using test::kPrintPuzzle1;

struct DrawnBoard {
  // Index from 0 in the device's list of pages.
  int Page;
  std::string Title;
  // Where the title was clipped, which tells where its board stood.
  TRect TitleRect;
  int Givens;   // cells drawn in the given font
  int Entered;  // single digits drawn in the entered font
};

// A device that keeps every page's drawing and can refuse.
class FakeDevice : public PrintDevice {
 public:
  FakeDevice(int32_t w, int32_t h) : w_(w), h_(h) {}
  int32_t PageWidth() const override { return w_; }
  int32_t PageHeight() const override { return h_; }
  // Counts the call and records the title before refusing, so a refused document has a title but
  // no page. An accepted one opens its first page.
  bool BeginDoc(const std::string& title) override {
    ++begun;
    this->title = title;
    if (refuseDoc) return false;
    pages.emplace_back();
    return true;
  }
  bool NewPage() override {
    // Refuses when the page to be added would carry number refusePageAt. With one page made and
    // refusePageAt 2, the next NewPage fails.
    if (refusePageAt && static_cast<int>(pages.size()) + 1 == refusePageAt) return false;
    pages.emplace_back();
    return true;
  }
  void EndDoc() override { ++ended; }
  // Null until a document has begun. Drawing always goes to the newest page.
  DrawingSurface* Surface() override { return pages.empty() ? nullptr : &pages.back(); }

  // The boards of every page in drawing order, told apart by their title lines.
  std::vector<DrawnBoard> Boards() const {
    // Each title, a TextClipped call, closes the board drawn before it. The digit counts gathered
    // since the previous title go with that title and are then reset. A board drawn without a
    // title never appears in the result.
    std::vector<DrawnBoard> out;
    for (size_t p = 0; p < pages.size(); ++p) {
      int givens = 0, entered = 0;
      std::optional<RecordedFont> givenFont;  // the renderer writes givens first
      for (const RecordedCall& c : pages[p].Calls()) {
        if (c.Op == RecordedOp::TextCentered && c.Font) {
          if (c.Font->Face == FontFace::ArialBlack && !givenFont) givenFont = c.Font;
          // Compares the whole recorded font with the first Arial Black one seen. Centred texts in
          // that font count as givens, and other centred Arial texts count as entered.
          if (c.Font == givenFont)
            ++givens;
          else if (c.Font->Face == FontFace::Arial)
            ++entered;
        }
        if (c.Op == RecordedOp::TextClipped) {
          out.push_back({static_cast<int>(p), c.Text, c.Rect, givens, entered});
          givens = entered = 0;
          givenFont.reset();
        }
      }
    }
    return out;
  }

  std::vector<RecordingSurface> pages;
  std::string title;
  int begun = 0, ended = 0;
  bool refuseDoc = false;
  int refusePageAt = 0;  // 1-based page number NewPage refuses

 private:
  int32_t w_, h_;
};

class PrintJobTest : public ::testing::Test {
 protected:
  // Builds a named board record from a puzzle text. The EXPECT fails the test if the text is not
  // accepted.
  TBoardRecord Board(const char* puzzle, const char* name) {
    TBoardRecord b;
    b.SetName(name);
    EXPECT_TRUE(SudokuToRecord(b, puzzle));
    return b;
  }
  GameState state_;
  HeadlessPlatform platform_{1};
  Engine engine_{state_, platform_, nullptr};
  // The three entries are numbered 1.1.1, 14.1.1 and 61.1.1, as the titles below show.
  const std::vector<ListPrintEntry> three_ = test::ThreePrintPuzzles();
};

TEST_F(PrintJobTest, ListOfThreeTwoToAPageWithSolutionsOnSeparatePages) {
  TPrintOptions o;
  o.PrintWhat = kPrintBothOnTwoPages;
  o.PerPage = 2;
  FakeDevice dev(4800, 6600);
  PrintListDocument(dev, engine_, three_, o, "2.0.0.1");
  // The document title is "Sudoku v" followed by the version given.
  EXPECT_EQ(dev.title, "Sudoku v2.0.0.1");
  ASSERT_EQ(dev.pages.size(), 4u);
  EXPECT_EQ(dev.ended, 1);
  const std::vector<DrawnBoard> boards = dev.Boards();
  ASSERT_EQ(boards.size(), 6u);
  // Three puzzles two to a page fill pages 0, 0 and 1. The solutions then fill pages 2, 2 and 3,
  // four pages in all.
  const int pages[] = {0, 0, 1, 2, 2, 3};
  const char* titles[] = {"Sudoku Nr. 1.1.1", "Sudoku Nr. 14.1.1", "Sudoku Nr. 61.1.1",
                          "Sudoku Nr. 1.1.1", "Sudoku Nr. 14.1.1", "Sudoku Nr. 61.1.1"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(boards[i].Page, pages[i]) << i;
    EXPECT_EQ(boards[i].Title, titles[i]) << i;
    // Puzzles show only givens; the solutions fill every other cell with a digit.
    EXPECT_EQ(boards[i].Givens + boards[i].Entered == 81, i >= 3) << i;
  }
  // The upper then the lower half: boards of 2970 at y 165 and 3465, titles below them.
  EXPECT_GT(boards[0].TitleRect.Top, 165 + 2970);
  EXPECT_GT(boards[1].TitleRect.Top, 3465 + 2970);
  // The title starts at the board's left edge, 915.
  EXPECT_EQ(boards[0].TitleRect.Left, 915);
}

TEST_F(PrintJobTest, ListPuzzleAndSolutionTakeNeighbouringSlots) {
  TPrintOptions o;
  o.PrintWhat = kPrintBothOnOnePage;
  o.PerPage = 4;
  FakeDevice dev(4800, 6600);
  PrintListDocument(dev, engine_, three_, o, "2.0.0.1");
  // Each puzzle is followed by its solution in the next slot. That gives six boards: four on page
  // 0 and two on page 1.
  ASSERT_EQ(dev.pages.size(), 2u);
  const std::vector<DrawnBoard> boards = dev.Boards();
  ASSERT_EQ(boards.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(boards[i].Page, i / 4);
    EXPECT_EQ(boards[i].Title, "Sudoku Nr. " + three_[i / 2].Number);
    EXPECT_EQ(boards[i].Givens + boards[i].Entered == 81, i % 2 == 1) << i;
  }
  // Slot order: upper left, upper right, lower left, lower right.
  EXPECT_EQ(boards[1].TitleRect.Left, 2520);
  EXPECT_EQ(boards[2].TitleRect.Left, 120);
  // The third board is in the lower left, and its title lies below the slot's board top of 3870.
  EXPECT_GT(boards[2].TitleRect.Top, 3870);
}

TEST_F(PrintJobTest, InvalidEntriesArePassedOver) {
  TPrintOptions o;
  FakeDevice dev(4800, 6600);
  // "123" is too short to be a puzzle and is skipped, so 2.1.1 prints alone on one page.
  PrintListDocument(dev, engine_, {{"1.1.1", "123"}, {"2.1.1", kPrintPuzzle1}}, o, "v");
  ASSERT_EQ(dev.pages.size(), 1u);
  ASSERT_EQ(dev.Boards().size(), 1u);
  EXPECT_EQ(dev.Boards()[0].Title, "Sudoku Nr. 2.1.1");

  // Nothing printable: an empty document is still begun and ended.
  FakeDevice empty(4800, 6600);
  PrintListDocument(empty, engine_, {{"1.1.1", ""}}, o, "v");
  EXPECT_EQ(empty.begun, 1);
  EXPECT_EQ(empty.ended, 1);
  // The first page was opened by BeginDoc and gets no drawing.
  EXPECT_TRUE(empty.pages[0].Calls().empty());
}

TEST_F(PrintJobTest, ARefusedPageIsAnErrorAndTheDocumentIsEnded) {
  TPrintOptions o;
  o.PrintWhat = kPrintBothOnTwoPages;
  FakeDevice dev(4800, 6600);
  // Both on two pages needs a second page for the solution, and that page is refused. PrintError
  // is thrown and the document is still ended.
  dev.refusePageAt = 2;
  EXPECT_THROW(PrintGameDocument(dev, engine_, Board(kPrintPuzzle1, "1.1.1"), o, "v"), PrintError);
  EXPECT_EQ(dev.ended, 1);
  FakeDevice list(4800, 6600);
  // The list's third page is refused after two were made, and those two stay.
  list.refusePageAt = 3;
  EXPECT_THROW(PrintListDocument(list, engine_, three_, o, "v"), PrintError);
  EXPECT_EQ(list.pages.size(), 2u);
  EXPECT_EQ(list.ended, 1);
}

TEST_F(PrintJobTest, ARefusedDocumentIsAnError) {
  TPrintOptions o;
  FakeDevice dev(4800, 6600);
  dev.refuseDoc = true;
  try {
    PrintGameDocument(dev, engine_, Board(kPrintPuzzle1, "1.1.1"), o, "v");
    FAIL() << "no error";
  } catch (const PrintError& e) {
    // The message is the shared kDocumentRefusedText constant.
    EXPECT_STREQ(e.what(), kDocumentRefusedText);
  }
  // The document was refused before any page was opened.
  EXPECT_EQ(dev.pages.size(), 0u);
}

TEST_F(PrintJobTest, GamePrintKeepsThePlayersDigitsOnlyWhenAsked) {
  TBoardRecord b = Board(kPrintPuzzle1, "1.2.3");
  // One set bit makes an entered digit; cell 2 gets two set bits.
  b.Cells[0] = 1u << 5;                // an entered digit
  b.Cells[2] = (1u << 1) | (1u << 8);  // candidates
  ASSERT_TRUE(BoardHasPlayerDigits(b));
  struct Case {
    bool onlyGivens;
    bool hasPlayerDigits;
    uint8_t what;
    int entered;
  };
  // Entered digits print only when OnlyGivens is off and the options say the board has player
  // digits. Even then only one entered digit is expected.
  for (const Case& c : {Case{true, true, kPrintPuzzle, 0}, Case{false, true, kPrintPuzzle, 1},
                        Case{false, false, kPrintPuzzle, 0}}) {
    TPrintOptions o;
    o.OnlyGivens = c.onlyGivens;
    o.HasPlayerDigits = c.hasPlayerDigits;
    o.PrintWhat = c.what;
    FakeDevice dev(4800, 6600);
    PrintGameDocument(dev, engine_, b, o, "v");
    ASSERT_EQ(dev.Boards().size(), 1u);
    EXPECT_EQ(dev.Boards()[0].Entered, c.entered) << c.onlyGivens << c.hasPlayerDigits;
  }
}

TEST_F(PrintJobTest, GamePrintPagesAndPositions) {
  const TBoardRecord b = Board(kPrintPuzzle1, "1.1.1");
  struct Case {
    uint8_t what;
    size_t pages;
    std::vector<std::pair<int, int>> titleLeftPage;  // title x and page of each board
    bool solvedFirst;
  };
  // Puzzle or solution alone puts one board with its title at x 240. Both on one page puts two at
  // x 1080 on one page. Two pages put the puzzle on page 0 and the solution on page 1. Only the
  // solution print shows a solved board first.
  for (const Case& c :
       {Case{kPrintPuzzle, 1, {{240, 0}}, false}, Case{kPrintSolution, 1, {{240, 0}}, true},
        Case{kPrintBothOnOnePage, 1, {{1080, 0}, {1080, 0}}, false},
        Case{kPrintBothOnTwoPages, 2, {{240, 0}, {240, 1}}, false}}) {
    TPrintOptions o;
    o.PrintWhat = c.what;
    FakeDevice dev(4800, 6600);
    PrintGameDocument(dev, engine_, b, o, "2.0.0.1");
    EXPECT_EQ(dev.title, "Sudoku v2.0.0.1");
    EXPECT_EQ(dev.pages.size(), c.pages) << int(c.what);
    const std::vector<DrawnBoard> boards = dev.Boards();
    ASSERT_EQ(boards.size(), c.titleLeftPage.size()) << int(c.what);
    for (size_t i = 0; i < boards.size(); ++i) {
      EXPECT_EQ(boards[i].TitleRect.Left, c.titleLeftPage[i].first);
      EXPECT_EQ(boards[i].Page, c.titleLeftPage[i].second);
      // The second board is always the solution, and for kPrintSolution the only board is solved.
      EXPECT_EQ(boards[i].Givens + boards[i].Entered == 81, i == 1 || c.solvedFirst)
          << int(c.what) << " " << i << ": " << boards[i].Givens << " " << boards[i].Entered;
    }
    if (c.what == kPrintBothOnOnePage) {
      // The second title lies below its board, which starts at y 3630 and is 2640 high.
      EXPECT_GT(boards[1].TitleRect.Top, 3630 + 2640);
    }
  }
}

TEST_F(PrintJobTest, AnEmptyUnnamedBoardPrintsOnlyTheGrid) {
  TPrintOptions o;
  FakeDevice dev(4800, 6600);
  PrintGameDocument(dev, engine_, TBoardRecord{}, o, "v");
  // With no name there is no title, and with no digits there is no centred text, but the grid's
  // rectangles are still drawn.
  EXPECT_TRUE(dev.pages[0].CallsOf(RecordedOp::TextClipped).empty());
  EXPECT_TRUE(dev.pages[0].CallsOf(RecordedOp::TextCentered).empty());
  EXPECT_FALSE(dev.pages[0].CallsOf(RecordedOp::Rectangle).empty());
}

TEST(PrintOptionsTest, StartValues) {
  const TPrintOptions& o = PrintOptions();
  EXPECT_EQ(o.PrintWhat, kPrintPuzzle);
  EXPECT_FALSE(o.PrintColour);
  EXPECT_TRUE(o.OnlyGivens);
  EXPECT_EQ(o.PerPage, 1);
  EXPECT_FALSE(o.AutoPerPage);
  EXPECT_FALSE(o.HasPlayerDigits);
}

}  // namespace
}  // namespace nb
