// The nine save points: store, recall, clear, and their place in the settings.
#include <gtest/gtest.h>

#include "play_fixture.h"

namespace nb::testing {
namespace {

class SavePointTest : public PlayFixture {
 protected:
  // An easy game with Moves moves; history position Moves.
  void StartGame(int moves) {
    Load();
    for (int i = 0, n = 0; n < moves; ++i)
      if (kEasyPuzzle[i] == '0') {
        Play(i);
        ++n;
      }
  }
  // Reads the Memory value back from the store and decodes it, so the checks see what reached the
  // settings rather than what the controller holds.
  std::array<TSavePoint, kSavePointCount> StoredSlots() {
    auto bytes = store->ReadBinary(kSettingsKey, "Memory");
    EXPECT_TRUE(bytes.has_value());
    // 1872 bytes is nine slots of 208 bytes each.
    EXPECT_EQ(bytes->size(), 1872u);
    MemoryBytes m{};
    std::copy(bytes->begin(), bytes->end(), m.begin());
    return DecodeSavePoints(m);
  }
};

TEST_F(SavePointTest, StoreTakesTheBoardAndItsHistoryPosition) {
  StartGame(4);
  // Selecting cell 40 first shows that the slot also keeps the selection.
  c->SelectCell(40);
  c->SavePoints().SavePointButton(3);
  EXPECT_TRUE(status.errors.empty());
  const TSavePoint& slot = c->SavePoints().Slots()[3];
  EXPECT_EQ(slot.Board, g.Board);
  EXPECT_EQ(slot.StepCount, 4);
  EXPECT_EQ(slot.SelIndex, 40);
  EXPECT_TRUE(c->TestStateBit(StateBit::SavePointUsed));
  // Paint 27 + n follows slot n: 1 while it holds a position, 0 when it is empty.
  EXPECT_EQ(canvas.LastPaint(27 + 3), 1);
  // The slot is linked to history entry 4, the current position, so a later recall can jump
  // instead of restarting.
  EXPECT_EQ(c->UndoList().SavePointIndex(3), 4);
  EXPECT_EQ(StoredSlots(), c->SavePoints().Slots());
  EXPECT_TRUE(window.Enabled(PlayAction::PopupMenu_Memory_Clear_All));
}

TEST_F(SavePointTest, StoreRefusals) {
  Load();
  c->SavePoints().SavePointButton(0);  // a new puzzle, not started
  EXPECT_EQ(status.errors, std::vector<TextId>{TextId::NewPuzzleNotStorable});

  StartGame(2);
  c->Word().SetAutoMode(true);
  status.errors.clear();
  c->SavePoints().StoreSavePoint(0);
  EXPECT_EQ(status.errors, std::vector<TextId>{TextId::StoreDuringAutoRun});
  c->Word().SetAutoMode(false);

  // Slot 0 now holds the current board, so storing the same board into slot 1 below must be
  // refused.
  c->SavePoints().SavePointButton(0);
  status.errors.clear();
  c->SetStepCount(77);  // the comparison covers the board only
  c->SavePoints().SavePointButton(1);
  EXPECT_EQ(status.errors, std::vector<TextId>{TextId::StoredAlready});
  EXPECT_TRUE(c->SavePoints().IsSavePointEmpty(1));
  EXPECT_FALSE(c->SavePoints().IsSavePointEmpty(0));

  // Out-of-range slot numbers are ignored without a message, so the error list still holds only
  // the StoredAlready entry.
  c->SavePoints().SavePointButton(9);  // no such slot
  c->SavePoints().StoreSavePoint(-1);
  EXPECT_EQ(status.errors.size(), 1u);
}

// A restart from a save point and the restore of a record of the same position start the game
// alike: the same history, and the setting up of the givens shows nothing.
TEST_F(SavePointTest, RestartAndRestoreStartFromThePositionAlike) {
  StartGame(3);
  c->SavePoints().SavePointButton(2);
  TGameRecord rec;
  c->MakeGameRecord(rec);
  c->UndoList().SetSavePointIndex(2, -1);  // as after a cut history: the recall restarts

  // Runs one of the two starts and returns the history and the last-action texts it left, so both
  // paths can be compared.
  auto startAndRecord = [&](bool fromSavePoint) {
    status.lastActions.clear();
    if (fromSavePoint)
      c->SavePoints().SavePointButton(2);
    else
      c->RestoreGameRecord(rec, true);
    EXPECT_TRUE(g.ShowSteps);
    std::vector<TUndoData> history;
    for (int32_t i = 0; i < c->UndoList().Count(); ++i) history.push_back(c->UndoList().Item(i));
    return std::make_pair(history, status.lastActions);
  };
  const auto restored = startAndRecord(false);
  window.answers = {dlg::kResultOk};  // the restored game has its time: the restart asks
  // Restoring first gives the game a valid time, so the recall's restart has to be confirmed; the
  // one answer queued covers that question.
  const auto recalled = startAndRecord(true);
  EXPECT_EQ(window.asked, std::vector<TextId>{TextId::RestartWarning});
  // Two entries: the givens-only start and the stored position.
  ASSERT_EQ(restored.first.size(), 2u);
  EXPECT_EQ(recalled.first, restored.first);
  EXPECT_EQ(recalled.second, restored.second);
  EXPECT_EQ(restored.second, std::vector<TextId>{TextId::Idle});  // the reset's idle text only
}

TEST_F(SavePointTest, RecallInsideTheHistoryIsAJump) {
  StartGame(4);
  c->SavePoints().SavePointButton(1);  // at position 4
  c->UndoList().Undo();
  c->UndoList().Undo();
  const uint32_t start = c->Clock().StartTick();
  c->SavePoints().SavePointButton(1);
  EXPECT_TRUE(window.asked.empty());
  EXPECT_EQ(c->UndoList().Position(), 4);
  EXPECT_EQ(c->UndoList().Count(), 5);
  EXPECT_EQ(g.Board, c->SavePoints().Slots()[1].Board);
  EXPECT_EQ(c->GetStepCount(), 4);
  // A jump keeps the clock and its start tick, so the time stays valid.
  EXPECT_EQ(c->Clock().StartTick(), start);
  EXPECT_FALSE(c->TestStateBit(StateBit::NoValidTime));
}

TEST_F(SavePointTest, CutLinkRestartsTheGameAfterTheQuestion) {
  StartGame(5);
  c->SavePoints().SavePointButton(3);  // at position 5
  const TSavePoint slot = c->SavePoints().Slots()[3];
  // After two undos from position 5, the move below replaces entries 4 and 5, so slot 3's link to
  // entry 5 is lost.
  c->UndoList().Undo();
  c->UndoList().Undo();
  Play(OpenField(kEasyPuzzle, 40));  // drops the tail the save point lay in
  ASSERT_EQ(c->UndoList().SavePointIndex(3), -1);
  const TBoardRecord board = g.Board;

  // Cancel at the restart warning must leave the board as it was.
  window.answers = {dlg::kResultCancel};
  c->SavePoints().SavePointButton(3);
  EXPECT_EQ(window.asked, std::vector<TextId>{TextId::RestartWarning});
  EXPECT_EQ(window.styles[0].first, DlgKind::Warning);
  EXPECT_EQ(window.styles[0].second, dlg::kOk | dlg::kCancel);
  EXPECT_EQ(g.Board, board);

  window.answers = {dlg::kResultOk};
  c->SavePoints().SavePointButton(3);
  EXPECT_EQ(g.Board, slot.Board);
  EXPECT_EQ(c->GetStepCount(), 5);
  // The restart rebuilds the history: entry 0 is the givens with open cells empty and step count
  // 0, entry 1 the stored position.
  ASSERT_EQ(c->UndoList().Count(), 2);
  EXPECT_EQ(c->UndoList().Item(0).StepCount, 0);
  EXPECT_EQ(c->UndoList().Item(0).Cells[OpenField()], 0);
  EXPECT_TRUE(c->TestStateBit(StateBit::PuzzleLoaded));
  EXPECT_TRUE(c->TestStateBit(StateBit::NoValidTime));
  EXPECT_FALSE(c->TestStateBit(StateBit::HelpUsed));
  EXPECT_EQ(c->Clock().GetElapsed(), kNoValidTime);
  const std::string l = canvas.Lcd();
  // Characters 0, 2, 3, 5, 6 and 8 of the display must read dashes; 1, 4 and 7 are not checked.
  EXPECT_EQ(std::string({l[0], l[2], l[3], l[5], l[6], l[8]}), "------");
  EXPECT_TRUE(c->Clock().ClockRunning());
  // The restart also unlinks every slot, since the old history entries are gone.
  for (int n = 0; n < kSavePointCount; ++n) EXPECT_EQ(c->UndoList().SavePointIndex(n), -1);

  // Without a valid time there is nothing to lose: the next restart asks nothing.
  window.asked.clear();
  c->SavePoints().SavePointButton(3);
  EXPECT_TRUE(window.asked.empty());
  EXPECT_EQ(c->UndoList().Count(), 2);
}

TEST_F(SavePointTest, RestartFromASlotOfAnotherPuzzleChecksItsSolution) {
  StartGame(3);
  c->SavePoints().SavePointButton(0);
  c->LoadPuzzleString(kOtherPuzzle);
  // Unlinking all slots makes the recall below restart rather than jump.
  for (int n = 0; n < kSavePointCount; ++n) c->UndoList().SetSavePointIndex(n, -1);
  options.WarningLevel = warning::kAgainstSolution;
  c->SavePoints().SavePointButton(0);  // the other game's clock is not running: no question
  EXPECT_TRUE(window.asked.empty());
  // The restart loads the slot's own puzzle, so the solution board is the easy puzzle's again, not
  // that of kOtherPuzzle.
  for (int i = 0; i < 81; ++i) ASSERT_EQ(DigitChar(c->SolutionBoard().Cells[i]), kEasySolution[i]);
}

TEST_F(SavePointTest, RecallRefusalsAndTheSubmenu) {
  StartGame(2);
  c->SavePoints().SavePointButton(0);
  c->Word().SetAutoMode(true);
  status.errors.clear();
  c->SavePoints().RecallSavePoint(0);
  EXPECT_EQ(status.errors, std::vector<TextId>{TextId::StopAutoRunFirst});
  c->Word().SetAutoMode(false);
  // An empty slot chosen from the submenu is stored into.
  Play(OpenField(kEasyPuzzle, 30));
  // The submenu tag counts from one: tag 5 means slot 4.
  c->SavePoints().PopupMenu_Memory_SetReset_Click(5);
  EXPECT_FALSE(c->SavePoints().IsSavePointEmpty(4));
  c->SavePoints().RecallSavePoint(7);  // empty: nothing
  // StartGame(2) and one more Play give position 3; recalling the empty slot 7 leaves it there.
  EXPECT_EQ(c->UndoList().Position(), 3);
}

TEST_F(SavePointTest, SlotSelectionOutOfRangeIsNoSelection) {
  StartGame(2);
  c->SavePoints().Slots()[6].Board = g.Board;
  c->SavePoints().Slots()[6].StepCount = 2;
  // 5000 lies outside the 81 cells, and the restart must turn it into no selection, -1.
  c->SavePoints().Slots()[6].SelIndex = 5000;
  c->UndoList().SetSavePointIndex(6, -1);
  c->SetStateBit(StateBit::NoValidTime, true);  // no question
  c->SavePoints().SavePointButton(6);
  EXPECT_EQ(g.SelIndex, -1);
}

TEST_F(SavePointTest, ClearingByTag) {
  StartGame(1);
  struct Case {
    int tag;
    uint16_t cleared;  // bit n: slot n cleared
  };
  // By this table, 0 clears all slots; 1 to 9 clear slot tag−1; 65 to 73 clear slots 0 to tag−65
  // (70 gives 0x03F); 129 to 137 clear slots tag−129 to 8 (131 gives 0x1FC); 10, 64 and 138 clear
  // nothing.
  const Case cases[] = {{0, 0x1FF},  {1, 0x001},  {9, 0x100},   {5, 0x010},   {70, 0x03F},
                        {65, 0x001}, {73, 0x1FF}, {131, 0x1FC}, {137, 0x100}, {129, 0x1FF},
                        {10, 0},     {64, 0},     {138, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.tag);
    for (int n = 0; n < 9; ++n) {
      // Each case refills all nine slots, and cell 80 gets 2, 4, … 18, so no two slots hold the
      // same board.
      c->SavePoints().Slots()[n].Board = g.Board;
      c->SavePoints().Slots()[n].Board.Cells[80] =
          static_cast<CellMask>((n + 1) << 1);  // nine boards
    }
    c->SetStateBit(StateBit::SavePointUsed, true);
    c->SavePoints().PopupMenu_ClearMemClick(k.tag);
    for (int n = 0; n < 9; ++n) {
      const bool cleared = (k.cleared >> n) & 1;
      EXPECT_EQ(c->SavePoints().IsSavePointEmpty(n), cleared) << n;
      if (cleared) {
        EXPECT_EQ(c->SavePoints().Slots()[n], TSavePoint{});
        EXPECT_EQ(canvas.LastPaint(27 + n), 0);
      }
    }
    // SavePointUsed drops only when every slot was cleared, 0x1FF.
    EXPECT_EQ(c->TestStateBit(StateBit::SavePointUsed), k.cleared != 0x1FF);
    EXPECT_EQ(StoredSlots(), c->SavePoints().Slots());
  }
}

TEST_F(SavePointTest, StartUpReadTakesShortDataAsFarAsItGoes) {
  StartGame(2);
  TSavePoint a, b;
  a.Board = g.Board;
  a.StepCount = 2;
  b.Board = g.Board;
  b.Board.SetName("9.9.9");
  b.StepCount = 3;
  const SavePointBytes ea = EncodeSavePoint(a), eb = EncodeSavePoint(b);
  std::vector<uint8_t> memory(ea.begin(), ea.end());
  memory.insert(memory.end(), eb.begin(), eb.end());
  // Two slots of 208 bytes, well short of the full 1872.
  ASSERT_EQ(memory.size(), 416u);
  store->WriteBinary(kSettingsKey, "Memory", memory);
  canvas.paints.clear();
  MakeController();
  EXPECT_EQ(c->SavePoints().Slots()[0], a);
  EXPECT_EQ(c->SavePoints().Slots()[1], b);
  for (int n = 2; n < 9; ++n) EXPECT_TRUE(c->SavePoints().IsSavePointEmpty(n));
  EXPECT_TRUE(c->TestStateBit(StateBit::SavePointUsed));
  EXPECT_EQ(canvas.LastPaint(27), 1);
  EXPECT_EQ(canvas.LastPaint(28), 1);
  EXPECT_EQ(canvas.LastPaint(29), 0);

  // A full-length block of zeros reads as nine empty slots, so the used bit is off.
  store->WriteBinary(kSettingsKey, "Memory", std::vector<uint8_t>(1872));
  MakeController();
  EXPECT_FALSE(c->TestStateBit(StateBit::SavePointUsed));
}

TEST_F(SavePointTest, FailedWriteIsReportedAndNotTakenAsDone) {
  StartGame(2);
  c->SavePoints().SavePointButton(0);
  Play(OpenField(kEasyPuzzle, 30));
  BreakStore();
  // The failed store leaves no trace: slot 2 stays empty, unpainted and unlinked.
  EXPECT_THROW(c->SavePoints().SavePointButton(2), RegistryError);
  EXPECT_TRUE(c->SavePoints().IsSavePointEmpty(2));
  EXPECT_EQ(canvas.LastPaint(27 + 2), 0);
  EXPECT_EQ(c->UndoList().SavePointIndex(2), -1);
  EXPECT_TRUE(c->TestStateBit(StateBit::SavePointUsed));  // slot 0 still is

  // Tag 0 clears all slots, but the failing write leaves slot 0 filled and painted.
  EXPECT_THROW(c->SavePoints().PopupMenu_ClearMemClick(0), RegistryError);
  EXPECT_FALSE(c->SavePoints().IsSavePointEmpty(0));
  EXPECT_EQ(canvas.LastPaint(27), 1);
  EXPECT_TRUE(c->TestStateBit(StateBit::SavePointUsed));
  RepairStore();
  // With writes working again, the settings still match memory, so neither failed call changed the
  // slots.
  EXPECT_EQ(StoredSlots(), c->SavePoints().Slots());
}

}  // namespace
}  // namespace nb::testing
