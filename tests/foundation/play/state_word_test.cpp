// The state word's enabling, automatic mode, the smiley state and the input mode.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "play_fixture.h"

namespace nb::testing {
namespace {

using A = PlayAction;

class StateWordTest : public PlayFixture {};

struct EnablingCase {
  uint16_t word;
  uint16_t buttons;  // bit b: menu button b enabled
  bool clearItems;
  bool helpItems;
  bool save;
};

TEST_F(StateWordTest, EnablingTable) {
  const EnablingCase cases[] = {
      {0x0000, 0x01C3, false, false, false},  // not ready: only the always-enabled buttons
      {0x0080, 0x01C3, false, false, false},  // loaded but not ready
      {0x0081, 0x01FF, false, true, true},    // ready and loaded: everything
      {0x00B1, 0x01C7, false, true, true},    // neither undo nor redo: Return off too
      {0x0091, 0x01F7, false, true, true},    // no undo: redo and Return stay
      {0x00A1, 0x01EF, false, true, true},    // no redo: undo and Return stay
      {0x0089, 0x01C7, false, false, true},   // automatic run: Start stays to stop it
      {0x0181, 0x01FB, false, false, true},   // solved: no Start, no help
      {0x0041, 0x01C3, true, false, false},   // a save point without a puzzle
      {0x0040, 0x01C3, false, false, false},  // a save point before ready
      {0x01C9, 0x01C3, true, false, true},    // solved during a run, with save points
  };
  for (const EnablingCase& k : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << "word 0x" << k.word);
    c->Word().ApplyState(static_cast<uint16_t>(k.word ^ 0x8000));  // make sure the next one differs
    c->Word().ApplyState(k.word);
    EXPECT_EQ(c->Word().EnabledButtons(), k.buttons);
    for (int b = 0; b < 9; ++b) {
      const bool on = (k.buttons >> b) & 1;
      EXPECT_EQ(window.Enabled(kMenuButtonActions[static_cast<size_t>(b)]), on)
          << "action of button " << b;
      EXPECT_EQ(canvas.LastPaint(36 + b) == 1, !on) << "button " << b;
    }
    for (A a : {A::PopupMenu_Memory_Clear_All, A::PopupMenu_Memory_Clear_All_To,
                A::PopupMenu_Memory_Clear_All_From, A::PopupMenu_Memory_ClearOnce})
      EXPECT_EQ(window.Enabled(a), k.clearItems);
    for (A a :
         {A::Action_Help_OneStep, A::PopupMenu_Help_SetFieldsTo1upto9,
          A::PopupMenu_Help_BenachbarteSpaltenZeilenDesBlocks, A::PopupMenu_Help_AutoClean,
          A::PopupMenu_Help_SeekUniqueValues, A::PopupMenu_Help_SeekUnmistakableValuesIn3x3Group,
          A::PopupMenu_Help_SameNumSetInDiffFields, A::PopupMenu_Help_OneStep})
      EXPECT_EQ(window.Enabled(a), k.helpItems);
    EXPECT_EQ(window.Enabled(A::PopupMenu_Files_Save), k.save);
    EXPECT_TRUE(window.Enabled(A::PopupMenu_Memory_SetGet));  // follows the flag, not the word
  }
}

TEST_F(StateWordTest, SettingABitThatIsSetDoesNothing) {
  Load();
  const size_t paints = canvas.paints.size();
  const int actions = window.actionCalls;
  const int lcd = canvas.lcdDraws;
  c->SetStateBit(StateBit::PuzzleLoaded, true);
  c->Word().ApplyState(c->StateWord());
  EXPECT_EQ(canvas.paints.size(), paints);
  EXPECT_EQ(window.actionCalls, actions);
  EXPECT_EQ(canvas.lcdDraws, lcd);
}

TEST_F(StateWordTest, UnchangedButtonIsNotRepaintedButItsActionFollows) {
  const size_t paints = canvas.paints.size();
  c->Word().SetMenuButtonEnabled(0, true);
  EXPECT_EQ(canvas.paints.size(), paints);
  EXPECT_TRUE(window.Enabled(A::Action_Files));
  c->Word().SetMenuButtonEnabled(9, false);
  EXPECT_EQ(canvas.paints.size(), paints);
}

TEST_F(StateWordTest, EditActionsFollowTheSelectedField) {
  Load();  // field 0 is a given 5, field 2 is open
  struct Case {
    int32_t sel;
    CellMask mask;  // written into an open field first
    bool copy, paste, fill;
  };
  const Case cases[] = {
      {0, 0, true, false, false},     // a given: copy only
      {2, 0, false, true, false},     // empty open field: paste only
      {2, 0x0006, true, true, true},  // open field with candidates: all
      {-1, 0, false, false, false},   // nothing selected
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sel);
    if (k.sel == 2) g.Board.Cells[2] = k.mask;
    c->SelectCell(k.sel == 2 ? 3 : 2);
    c->SelectCell(k.sel);
    EXPECT_EQ(window.Enabled(A::Action_Edit_Copy), k.copy);
    EXPECT_EQ(window.Enabled(A::Action_Edit_Paste), k.paste);
    for (A a : {A::PopupMenu_Help_CopyTo, A::Action_PasteRight, A::Action_PasteBottom,
                A::Action_PasteLeft, A::Action_PasteTop})
      EXPECT_EQ(window.Enabled(a), k.fill);
  }
  // During an automatic run neither copy nor paste is offered.
  c->SelectCell(0);
  c->Word().SetAutoMode(true);
  EXPECT_FALSE(window.Enabled(A::Action_Edit_Copy));
  EXPECT_FALSE(window.Enabled(A::Action_Edit_Paste));
  c->Word().SetAutoMode(false);
}

TEST_F(StateWordTest, AutomaticModeBracketsARun) {
  Load();
  engine->RequestStop();
  g.AutoSteps = 55;
  int stale = 0;
  c->Word().SetAutoMode(true);
  c->Word().RunAfterAutoRun([&] { ++stale; });
  c->Word().SetAutoMode(true);
  EXPECT_TRUE(c->AutoMode());
  EXPECT_TRUE(c->TestStateBit(StateBit::AutoRun));
  EXPECT_FALSE(engine->IsStopped());
  EXPECT_TRUE(c->Clock().ClockRunning());
  EXPECT_TRUE(c->TestStateBit(StateBit::HelpUsed));
  EXPECT_EQ(c->Word().SmileyState(), 2);
  EXPECT_EQ(status.smileyIcon, 2);
  EXPECT_EQ(g.AutoSteps, 0);
  EXPECT_TRUE(status.running);
  EXPECT_FALSE(window.Enabled(A::PopupMenu_Memory_SetGet));
  EXPECT_TRUE(c->Word().AfterAutoRun().Empty());  // a new run discards what an old one left
  c->Word().SetAutoMode(false);
  EXPECT_EQ(stale, 0);
  EXPECT_FALSE(c->TestStateBit(StateBit::AutoRun));
  EXPECT_FALSE(status.running);
  EXPECT_TRUE(window.Enabled(A::PopupMenu_Memory_SetGet));
  EXPECT_TRUE(c->TestStateBit(StateBit::HelpUsed));  // the game stays helped
}

TEST_F(StateWordTest, PendingActionRunsOnceEvenWhenItStartsAnotherRun) {
  Load();
  int runs = 0;
  c->Word().SetAutoMode(true);
  c->Word().RunAfterAutoRun([&] {
    ++runs;
    c->Word().SetAutoMode(true);
    c->Word().SetAutoMode(false);
  });
  c->Word().SetAutoMode(false);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(c->Word().AfterAutoRun().Empty());

  // One that only ends automatic mode again does not call itself.
  runs = 0;
  c->Word().SetAutoMode(true);
  c->Word().RunAfterAutoRun([&] {
    ++runs;
    c->Word().SetAutoMode(false);
  });
  c->Word().SetAutoMode(false);
  EXPECT_EQ(runs, 1);
}

TEST_F(StateWordTest, WorkWaitsForTheEndOfTheRunAndRunsInItsOrder) {
  Load();
  std::string order;
  c->Word().RunAfterAutoRun([&] { order += 'a'; });
  EXPECT_EQ(order, "a");  // no run: at once

  c->Word().SetAutoMode(true);
  for (char ch : {'b', 'c', 'd'}) c->Word().RunAfterAutoRun([&order, ch] { order += ch; });
  // One queued by a waiting action that starts its own run waits for that run's end.
  c->Word().RunAfterAutoRun([&] {
    c->Word().SetAutoMode(true);
    c->Word().RunAfterAutoRun([&] { order += 'f'; });
    order += 'e';
    c->Word().SetAutoMode(false);
  });
  c->Word().RunAfterAutoRun([&] { order += 'g'; });
  EXPECT_EQ(order, "a");
  c->Word().SetAutoMode(false);
  EXPECT_EQ(order, "abcdefg");
  EXPECT_TRUE(c->Word().AfterAutoRun().Empty());
}

TEST_F(StateWordTest, AFailingPendingActionLeavesTheOthersToRun) {
  Load();
  c->Word().SetAutoMode(true);
  int later = 0;
  c->Word().RunAfterAutoRun([] { throw std::runtime_error("first"); });
  c->Word().RunAfterAutoRun([] { throw std::runtime_error("second"); });
  c->Word().RunAfterAutoRun([&] { ++later; });
  try {
    c->Word().SetAutoMode(false);
    ADD_FAILURE() << "the failure went unreported";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "first");
  }
  EXPECT_EQ(later, 1);
  EXPECT_FALSE(c->AutoMode());
  EXPECT_FALSE(status.running);
  EXPECT_TRUE(c->Word().AfterAutoRun().Empty());
}

TEST_F(StateWordTest, SmileyStaysHelpedUntilTheReset) {
  options.WarningLevel = warning::kAgainstRules;
  c->ResetGame();
  EXPECT_EQ(c->Word().SmileyState(), 1);
  const int actions = window.actionCalls;
  c->Word().SetSmileyState(2);
  EXPECT_TRUE(c->TestStateBit(StateBit::HelpUsed));
  EXPECT_EQ(window.actionCalls, actions);  // bit 10 enables nothing
  c->Word().SetSmileyState(1);
  c->Word().SetSmileyState(0);
  EXPECT_EQ(c->Word().SmileyState(), 2);
  EXPECT_EQ(status.smileyIcon, 2);
  c->ResetGame();
  EXPECT_EQ(c->Word().SmileyState(), 1);
  EXPECT_FALSE(c->TestStateBit(StateBit::HelpUsed));
  options.WarningLevel = warning::kNone;
  c->Word().ApplyWarningLevel();
  EXPECT_EQ(status.smileyIcon, 0);
}

TEST_F(StateWordTest, InputModeFrames) {
  ModifierKeys keys;  // the input's
  c->Word().ShowModifiersOf(&keys);
  c->SetInputMode(3);
  EXPECT_EQ(c->Word().InputMode(), 1);
  EXPECT_TRUE(c->TestStateBit(StateBit::InputLocked));
  EXPECT_EQ(status.inputIcon, 3);
  keys.CtrlDown = true;
  c->SetInputMode(c->Word().InputMode());
  EXPECT_EQ(status.inputIcon, 2);  // Ctrl turns add into remove
  keys.CtrlDown = false;
  c->SetInputMode(c->Word().InputMode());
  EXPECT_EQ(status.inputIcon, 3);

  c->SetInputMode(4);
  EXPECT_EQ(c->Word().InputMode(), 2);
  EXPECT_EQ(status.inputIcon, 4);
  keys.CtrlDown = true;
  c->SetInputMode(c->Word().InputMode());
  EXPECT_EQ(status.inputIcon, 1);
  keys.ShiftDown = true;  // both held: neither rule
  c->SetInputMode(c->Word().InputMode());
  EXPECT_EQ(status.inputIcon, 4);
  keys.CtrlDown = false;
  c->SetInputMode(c->Word().InputMode());
  EXPECT_EQ(status.inputIcon, 0);  // Shift means set
  keys.ShiftDown = false;

  c->SetInputMode(0);  // the lock stays, set mode shows frame 0
  EXPECT_TRUE(c->TestStateBit(StateBit::InputLocked));
  EXPECT_EQ(status.inputIcon, 0);
  keys.CtrlDown = true;
  c->SetInputMode(0);
  EXPECT_EQ(status.inputIcon, 2);  // Ctrl turns set into remove
}

// The named conditions against the masks as they are written down, for every word.
TEST(StateEnablingTest, AgreesWithTheRawMasksForEveryWord) {
  auto masked = [](uint16_t w, uint16_t mask, uint16_t want) { return (w & mask) == want; };
  for (uint32_t w = 0; w < 0x1000; ++w) {
    const auto word = static_cast<uint16_t>(w);
    SCOPED_TRACE(::testing::Message() << std::hex << "word 0x" << w);
    const bool undo = masked(word, 0x0099, 0x0081);
    const bool redo = masked(word, 0x00A9, 0x0081);
    uint16_t buttons = 0x01C3;
    if (masked(word, 0x0181, 0x0081)) buttons |= 1u << 2;
    if (undo) buttons |= 1u << 3;
    if (redo) buttons |= 1u << 4;
    if (masked(word, 0x0089, 0x0081) && (undo || redo)) buttons |= 1u << 5;
    const StateEnabling e = EnablingOf(word);
    EXPECT_EQ(e.MenuButtons, buttons);
    EXPECT_EQ(e.ClearSavePoints, masked(word, 0x0041, 0x0041));
    EXPECT_EQ(e.Techniques, masked(word, 0x0189, 0x0081));
    EXPECT_EQ(e.FileSave, masked(word, 0x0081, 0x0081));
    for (bool nonEmpty : {false, true}) {
      for (bool editable : {false, true}) {
        const EditEnabling edit = EditEnablingOf(word, nonEmpty, editable);
        EXPECT_EQ(edit.Copy, masked(word, 0x0089, 0x0081) && nonEmpty);
        EXPECT_EQ(edit.Paste, masked(word, 0x0189, 0x0081) && editable);
        EXPECT_EQ(edit.Fill, masked(word, 0x0189, 0x0081) && editable && nonEmpty);
      }
    }
    EXPECT_EQ(state::ClockWasRunning(word), masked(word, 0x0104, 0x0004));
    EXPECT_EQ((word & state::kUnratedMask) != 0, (word & 0x0300) != 0);
  }
}

}  // namespace
}  // namespace nb::testing
