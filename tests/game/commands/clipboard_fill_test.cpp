// Copy and paste of a field's digits, the clipboard unit's errors, the fills towards a
// direction and the fills with all nine candidates.
#include <gtest/gtest.h>

#include "commands_fixture.h"
#include "engine/board.h"
#include "foundation/play/text_id_error.h"
#include "foundation/texts.h"
#include "game/commands/clipboard.h"

namespace nb::testing {
namespace {

// Field 2 of the easy puzzle: row 0, column 2; its units hold 3, 5, 6, 7, 8 and 9.
constexpr int kField = 2;

// Each test starts with the puzzle loaded and field 2 selected, so copy and paste act on that
// field unless a test selects another.
class ClipboardTest : public CommandsFixture {
 protected:
  void SetUp() override {
    Load();
    c->SelectCell(kField);
  }
  // Checks the mask as a replacement before applying it, and stops the test if the check refuses,
  // so no test goes on with a field that silently kept its old digits.
  void SetField(CellMask m) {
    ASSERT_TRUE(c->Edits().ValidateCellChange(m, ccReplace));
    c->Edits().ChangeSelectedCell(m);
  }
};

// The copied text lists the set bits from the lowest digit up, joined by commas: M({9, 2, 3}) is
// copied as 2,3,9, and a single digit has no comma.
TEST_F(ClipboardTest, CopyPutsTheDigitsInAscendingOrder) {
  SetField(M({9, 2, 3}));
  cmd->Action_Edit_CopyExecute();
  EXPECT_EQ(clipboard.text, "2,3,9");
  SetField(M({6}));
  cmd->Action_Edit_CopyExecute();
  EXPECT_EQ(clipboard.text, "6");
  // Every successful open of the clipboard must have been matched by a close.
  EXPECT_EQ(clipboard.opens, clipboard.closes);
  // A given field can be copied.
  c->SelectCell(0);
  // Field 0 holds the given 5 of the easy puzzle, and it is copied like any other field.
  cmd->Action_Edit_CopyExecute();
  EXPECT_EQ(clipboard.text, "5");
  EXPECT_TRUE(status.errors.empty());
}

// Field 2 starts empty, so the copy returns before opening the clipboard: the earlier text stays
// and no open is counted. With no selection (-1) it never opens either.
TEST_F(ClipboardTest, CopyingAnEmptyFieldLeavesTheClipboardAlone) {
  clipboard.text = "earlier";
  cmd->Action_Edit_CopyExecute();
  EXPECT_EQ(clipboard.text, "earlier");
  EXPECT_EQ(clipboard.opens, 0);
  c->SelectCell(-1);
  cmd->Action_Edit_CopyExecute();
  EXPECT_EQ(clipboard.opens, 0);
}

// Each case makes exactly one clipboard step fail. Whichever step it is, the command reports the
// single CopyFailed text and the clipboard is closed again afterwards.
TEST_F(ClipboardTest, ClipboardFailuresOfCopyShowText527AndCloseTheClipboard) {
  SetField(M({1, 4}));
  struct Case {
    const char* what;
    // A pointer to one of the fake's bool members, so the loop can switch on whichever failing
    // step the case names.
    bool FakeClipboard::*failure;
  };
  const Case cases[] = {{"busy", &FakeClipboard::openFails},
                        {"not emptied", &FakeClipboard::emptyFails},
                        {"no memory", &FakeClipboard::setFails}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A fresh fake per case clears the previous case's flag and its open and close counts.
    clipboard = FakeClipboard{};
    clipboard.*k.failure = true;
    status.errors.clear();
    cmd->Action_Edit_CopyExecute();
    EXPECT_EQ(status.errors, std::vector<TextId>{TextId::CopyFailed});
    EXPECT_EQ(clipboard.opens, clipboard.closes);
    EXPECT_FALSE(clipboard.isOpen);
  }
}

// Calls the clipboard unit directly rather than through a command. Its failures arrive as
// TextIdError, whose what() is the text LoadStr gives for the same id.
TEST_F(ClipboardTest, TheClipboardUnitRaisesItsOwnTexts) {
  clipboard.openFails = true;
  try {
    CopyStringToClipboard(clipboard, "1");
    FAIL() << "no error";
  } catch (const TextIdError& e) {
    EXPECT_EQ(e.Id(), TextId::ClipboardBusy);
    EXPECT_EQ(std::string(e.what()), LoadStr(TextId::ClipboardBusy));
    EXPECT_EQ(std::string(e.what()), "Zwischenablage wird von einer anderen Anwendung verwendet.");
  }
  // The fresh fake has no text, so the paste fails at the availability check, which the fake
  // answers without an open; hence the open count of 0 below.
  clipboard = FakeClipboard{};
  try {
    PasteStringFromClipboard(clipboard);
    FAIL() << "no error";
  } catch (const TextIdError& e) {
    EXPECT_EQ(e.Id(), TextId::ClipboardNoText);
    EXPECT_EQ(std::string(e.what()), "Kein Text in der Zwischenablage verfügbar.");
  }
  EXPECT_EQ(clipboard.opens, 0);  // looked for text without opening
  // No text or an empty one: nothing at all.
  CopyTextToClipboard(clipboard, nullptr);
  CopyTextToClipboard(clipboard, "");
  EXPECT_EQ(clipboard.opens, 0);
  // A block without data pastes the empty text.
  clipboard.text = "123";
  // Text is available but reading it fails: the paste yields an empty string instead of raising an
  // error, and the clipboard is still closed.
  clipboard.getFails = true;
  EXPECT_EQ(PasteStringFromClipboard(clipboard), "");
  EXPECT_EQ(clipboard.opens, clipboard.closes);
}

// Each character 1 to 9 sets its bit, and everything else, 0 included, is skipped. A repeated
// digit sets the same bit once, so 4,4,1 gives {1, 4]. Text without a digit gives the mask 0,
// which clears the field rather than being refused.
TEST_F(ClipboardTest, PasteTakesTheDigitsOfTheText) {
  struct Case {
    const char* text;
    CellMask mask;
  };
  const Case cases[] = {
      {"1,4,7", M({1, 4, 7})},
      {"Die Ziffern 3 und 5", M({3, 5})},
      {"4,4,1", M({1, 4})},
      {"keine Ziffer", 0},  // a clearing of the field
      {"0", 0},             // no digit: bit 0 never enters a field
      {"0,2", M({2})},
      {"", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    // Starting every case from {1, 2} makes a clearing paste visible and keeps one case's result
    // out of the next.
    SetField(M({1, 2}));
    clipboard.text = k.text;
    cmd->Action_Edit_PasteExecute();
    EXPECT_EQ(Cell(kField), k.mask);
    EXPECT_TRUE(status.errors.empty());
    EXPECT_EQ(clipboard.opens, clipboard.closes);
  }
}

TEST_F(ClipboardTest, PasteIsAnOrdinaryEditWithItsStepAndHistory) {
  const int32_t steps = c->GetStepCount();
  const int32_t position = c->UndoList().Position();
  clipboard.text = "1,4";
  cmd->Action_Edit_PasteExecute();
  // A paste goes through the normal edit path: the step count grows by two, the history by one
  // entry, and the clock is running afterwards.
  EXPECT_EQ(c->GetStepCount(), steps + 2);
  EXPECT_EQ(c->UndoList().Position(), position + 1);
  EXPECT_TRUE(c->Clock().ClockRunning());
}

TEST_F(ClipboardTest, PasteTakesTextOnlyUpToItsEnd) {
  // Six bytes with a NUL after 1,2. Only the text before the NUL is read, so the 3 never reaches
  // the field.
  clipboard.text = std::string("1,2\0,3", 6);
  cmd->Action_Edit_PasteExecute();
  EXPECT_EQ(Cell(kField), M({1, 2}));
}

// The default fake holds no text, so the first paste fails; the second fails at the open. Both
// report PasteFailed, and neither touches the board or the step count.
TEST_F(ClipboardTest, PasteWithoutTextShows528AndChangesNothing) {
  SetField(M({4}));
  const auto before = g.Board.Cells;
  const int32_t steps = c->GetStepCount();
  cmd->Action_Edit_PasteExecute();
  EXPECT_EQ(status.errors, std::vector<TextId>{TextId::PasteFailed});
  clipboard.text = "1";
  clipboard.openFails = true;
  cmd->Action_Edit_PasteExecute();
  // Errors accumulate in the status, so the second failure appends a second PasteFailed.
  EXPECT_EQ(status.errors, (std::vector<TextId>{TextId::PasteFailed, TextId::PasteFailed}));
  EXPECT_EQ(g.Board.Cells, before);
  EXPECT_EQ(c->GetStepCount(), steps);
}

TEST_F(ClipboardTest, PasteGoesThroughTheEditCheck) {
  // At this warning level the edit check refuses 1,5 because field 2's units already hold 5. The
  // check's own text is reported and the field stays empty.
  options.WarningLevel = warning::kAgainstRules;
  clipboard.text = "1,5";
  cmd->Action_Edit_PasteExecute();
  EXPECT_EQ(status.errors,
            std::vector<TextId>{
                TextId::PastedDigitPlacedAlready});  // the check's own text, not the paste error
  EXPECT_EQ(Cell(kField), 0);
  // Field 0 is a given, so the edit check refuses the paste with GivenUnchangeable.
  c->SelectCell(0);
  cmd->Action_Edit_PasteExecute();
  EXPECT_EQ(status.LastError(), TextId::GivenUnchangeable);
  // Without a puzzle or a selected field nothing happens at all.
  status.errors.clear();
  c->SelectCell(-1);
  cmd->Action_Edit_PasteExecute();
  c->ResetGame();
  cmd->Action_Edit_PasteExecute();
  EXPECT_TRUE(status.errors.empty());
  // Only the two earlier pastes opened the clipboard. Without a selection, or without a puzzle,
  // the paste returns before opening it.
  EXPECT_EQ(clipboard.opens, 2);
}

// Fills copy the selected field's digits into other fields of its row, column or block, and each
// filled field becomes its own history entry.
class FillTest : public CommandsFixture {
 protected:
  void SetUp() override { Load(); }
  void Select(int i, CellMask m) {
    c->SelectCell(i);
    // Changes the field only when it differs, so selecting a field that already holds the mask
    // adds no edit and no history entry.
    if (m != Cell(i)) {
      ASSERT_TRUE(c->Edits().ValidateCellChange(m, ccReplace));
      c->Edits().ChangeSelectedCell(m);
    }
  }
  // The fields each history entry after From was made in.
  std::vector<int32_t> FilledSince(int32_t from) const {
    std::vector<int32_t> r;
    // Collects the SelIndex of every entry from from + 1 up to Count, so the result lists the
    // fields in the order they were filled.
    for (int32_t p = from + 1; p < c->UndoList().Count(); ++p)
      r.push_back(c->UndoList().Item(p).SelIndex);
    return r;
  }
};

// Tag 0 fills to the right of field 3. Column 4 keeps its given 7, column 5 keeps the single digit
// 8, and only columns 6 to 8 receive {2, 5}; the selection ends on the row's last field.
TEST_F(FillTest, FillingToTheRightSkipsSingleDigitsAndEndsOnTheLastField) {
  // Row 0 of the easy puzzle: 5 3 . . 7 . . . .; column 4 is a given, column 5 gets a digit.
  Select(5, M({8}));
  Select(3, M({2, 5}));
  const int32_t position = c->UndoList().Position();
  cmd->Action_PasteExecute(0);
  for (int col = 4; col <= 8; ++col) {
    const CellMask expected = col == 4 ? M({7}) : col == 5 ? M({8}) : M({2, 5});
    EXPECT_EQ(Cell(col), expected) << "column " << col;
  }
  EXPECT_EQ(g.SelIndex, 8);
  EXPECT_EQ(FilledSince(position), (std::vector<int32_t>{6, 7, 8}));
}

// Tag 0 from column 8 and tag 2 from column 0 have no field in their direction, so nothing changes
// and the selection stays.
TEST_F(FillTest, FillingOffTheEdgeDoesNothing) {
  Select(8, M({1, 2}));
  const auto before = g.Board.Cells;
  cmd->Action_PasteExecute(0);  // right from column 8
  EXPECT_EQ(g.Board.Cells, before);
  EXPECT_EQ(g.SelIndex, 8);
  Select(18, M({3, 4}));  // row 2, column 0
  const auto before2 = g.Board.Cells;
  cmd->Action_PasteExecute(2);  // left from column 0
  EXPECT_EQ(g.Board.Cells, before2);
  EXPECT_EQ(g.SelIndex, 18);
}

// Tag 4 fills the block. Of its fields 0, 1, 2, 9, 11, 18, 19 and 20 beside the source 10, the
// givens 0, 1, 9, 19 and 20 are skipped, so only 2, 11 and 18 are filled. The selection still ends
// on field 20, the block's last, although it is a given.
TEST_F(FillTest, FillingTheBlockVisitsTheOtherEightFieldsRowByRow) {
  // Block 0: 5 3 . / 6 . . / . 9 8; its middle field is 10.
  Select(10, M({1, 2, 4}));
  const int32_t position = c->UndoList().Position();
  cmd->Action_PasteExecute(4);
  EXPECT_EQ(FilledSince(position), (std::vector<int32_t>{2, 11, 18}));
  for (int i : {2, 11, 18}) EXPECT_EQ(Cell(i), M({1, 2, 4}));
  EXPECT_EQ(Cell(0), M({5}));
  EXPECT_EQ(g.SelIndex, 20);
}

// Tag 5 fills the selected field's column and tag 6 its row. Only fields that are empty in the
// puzzle are checked, and the selection ends on row 8 or on column 8.
TEST_F(FillTest, FillingTheColumnAndTheRow) {
  Select(2, M({1, 2}));  // column 2: . . 8 . . . . . .  (rows 0..8)
  cmd->Action_PasteExecute(5);
  for (int r = 0; r < 9; ++r) {
    const int i = CellIndex(2, r);
    // kEasyPuzzle marks an empty field with '0', so only those fields are expected to hold the
    // copied mask.
    if (kEasyPuzzle[i] == '0') {
      EXPECT_EQ(Cell(i), M({1, 2})) << "row " << r;
    }
  }
  EXPECT_EQ(g.SelIndex, CellIndex(2, 8));
  Select(CellIndex(2, 4), M({6, 7}));  // row 4: 4 0 0 8 0 3 0 0 1
  cmd->Action_PasteExecute(6);
  for (int col = 0; col < 9; ++col) {
    const int i = CellIndex(col, 4);
    if (kEasyPuzzle[i] == '0') {
      EXPECT_EQ(Cell(i), M({6, 7})) << "column " << col;
    }
  }
  EXPECT_EQ(g.SelIndex, CellIndex(8, 4));
}

// Tags 7 and -1 and a missing tag match no fill, so the board and the selection stay. Without a
// selection, tag 0 does nothing either.
TEST_F(FillTest, UnknownOrMissingTagsAndNoSelectionDoNothing) {
  Select(3, M({2, 5}));
  const auto before = g.Board.Cells;
  cmd->Action_PasteExecute(7);
  cmd->Action_PasteExecute(-1);
  cmd->Action_PasteExecute(std::nullopt);
  EXPECT_EQ(g.Board.Cells, before);
  EXPECT_EQ(g.SelIndex, 3);
  c->SelectCell(-1);
  cmd->Action_PasteExecute(0);
  EXPECT_EQ(g.Board.Cells, before);
}

// Against the rules, {2, 5} cannot enter row 0, which holds 5. Every field is refused without any
// error text, field 6 stays empty, and the selection still moves to the row's end at field 8.
TEST_F(FillTest, RefusalsOfTheFillAreSilent) {
  Select(3, M({2, 5}));
  options.WarningLevel = warning::kAgainstRules;  // 5 stands in row 0
  status.errors.clear();
  cmd->Action_PasteExecute(0);
  EXPECT_TRUE(status.errors.empty());
  EXPECT_EQ(Cell(6), 0);
  EXPECT_EQ(g.SelIndex, 8);
}

// Tag 2 sets only the selected field to all candidates and leaves a given alone. Tag 0 sets every
// empty field and keeps fields that hold digits. Tag 1 sets every field that is not a given,
// overwriting 2 and 3 as well.
TEST_F(FillTest, SetToAllCandidatesByTag) {
  Select(2, M({1}));
  Select(3, M({4, 6}));
  c->SelectCell(4);  // a given
  cmd->Action_Help_Set1To9Execute(2);
  EXPECT_EQ(Cell(4), M({7}));
  c->SelectCell(5);
  cmd->Action_Help_Set1To9Execute(2);
  EXPECT_EQ(Cell(5), kAllCandidates);
  EXPECT_EQ(Cell(2), M({1}));

  cmd->Action_Help_Set1To9Execute(0);  // every empty field
  EXPECT_EQ(Cell(2), M({1}));
  EXPECT_EQ(Cell(3), M({4, 6}));
  EXPECT_EQ(Cell(6), kAllCandidates);
  // After the fill the input mode is 2, and it is locked.
  EXPECT_EQ(c->Word().InputMode(), 2);
  EXPECT_TRUE(c->TestStateBit(StateBit::InputLocked));

  cmd->Action_Help_Set1To9Execute(1);  // every field that is not a given
  EXPECT_EQ(Cell(2), kAllCandidates);
  EXPECT_EQ(Cell(3), kAllCandidates);
  EXPECT_EQ(Cell(0), M({5}));
}

// Filling candidates counts as the first move: the clock starts and the NotStarted bit is cleared.
TEST_F(FillTest, SetToAllCandidatesStartsTheClock) {
  ASSERT_FALSE(c->Clock().ClockRunning());
  cmd->Action_Help_Set1To9Execute(0);
  EXPECT_TRUE(c->Clock().ClockRunning());
  EXPECT_FALSE(c->TestStateBit(StateBit::NotStarted));
  EXPECT_EQ(c->SolutionBoard().Cells[2], M({4}));
}

}  // namespace
}  // namespace nb::testing
