// The main window's mouse and key handling: presses, drags and releases on the elements, the
// pressed look and its timer, field clicks and their refusals, the window buttons, docking,
// and the keys with NumLock, Shift and Ctrl and the input-mode keys.
#include <gtest/gtest.h>

#include "commands_fixture.h"
#include "engine/board.h"

namespace nb::testing {
namespace {

// The fifth button of each digit group, the one for digit 5, as the press-and-release test shows.
constexpr int32_t kSetDigit5 = element::kSetDigit + 4;
constexpr int32_t kAddDigit5 = element::kAddDigit + 4;
constexpr int32_t kRemoveDigit5 = element::kRemoveDigit + 4;
int32_t FieldElement(int i) {
  return element::kField + i;
}

// By default, a non-extended key with NumLock on and no character.
TranslatedKey K(int32_t vk, uint32_t ch = 0, bool extended = false, bool numLock = true) {
  TranslatedKey k;
  k.Vk = vk;
  k.UnshiftedChar = ch;
  k.Extended = extended;
  k.NumLock = numLock;
  return k;
}
// A top-row digit key with its character; KeypadDigit below builds the keypad's.
TranslatedKey Digit(int d) {
  return K(vk::k0 + d, static_cast<uint32_t>('0' + d));
}
TranslatedKey KeypadDigit(int d) {
  return K(vk::kNumpad0 + d, static_cast<uint32_t>('0' + d));
}

class MainInputTest : public CommandsFixture {
 protected:
  void SetUp() override { Load(); }
  bool Down(const TranslatedKey& k) { return SendKey(InputMsg::KeyDown, k); }
  bool Up(const TranslatedKey& k) { return SendKey(InputMsg::KeyUp, k); }
};

// Every element acts on exactly one edge. The digit buttons below kSavePoint, close and minimise
// act on release, and all others on press; -1, which is no element, acts on neither.
TEST_F(MainInputTest, ElementsActOnTheirButtonEdge) {
  for (int e = 0; e < kElementCount; ++e) {
    EXPECT_NE(MainInput::ActsOnButtonDown(e), MainInput::ActsOnButtonUp(e)) << e;
    const bool up = e < element::kSavePoint || e == element::kClose || e == element::kMinimize;
    EXPECT_EQ(MainInput::ActsOnButtonUp(e), up) << e;
  }
  EXPECT_FALSE(MainInput::ActsOnButtonDown(-1));
  EXPECT_FALSE(MainInput::ActsOnButtonUp(-1));
}

// A field acts on the press and is never drawn pressed. A digit button is painted pressed with the
// key timer on, and only its release enters the digit, paints it normal, stops the timer and
// clears PressedElement.
TEST_F(MainInputTest, AFieldActsOnPressAndADigitButtonOnRelease) {
  EXPECT_TRUE(Press(FieldElement(2)));
  EXPECT_EQ(g.SelIndex, 2);
  EXPECT_FALSE(inputHost.keyTimer);  // a field is never drawn pressed
  EXPECT_TRUE(Release(FieldElement(2)));

  EXPECT_TRUE(Press(kSetDigit5));
  EXPECT_EQ(Cell(2), 0);
  EXPECT_EQ(inputHost.paints.back(), std::make_pair(kSetDigit5, true));
  EXPECT_TRUE(inputHost.keyTimer);
  EXPECT_TRUE(Release(kSetDigit5));
  EXPECT_EQ(Cell(2), M({5}));
  EXPECT_EQ(inputHost.paints.back(), std::make_pair(kSetDigit5, false));
  EXPECT_FALSE(inputHost.keyTimer);
  EXPECT_EQ(input->PressedElement(), -1);
}

// Leaving a pressed digit button paints it normal and stops the timer. Releasing over field 30
// runs nothing, because a field acts only on a press, so field 2 stays empty and selected.
TEST_F(MainInputTest, ADigitButtonDraggedOntoAFieldDoesNothing) {
  c->SelectCell(2);
  Press(kAddDigit5);
  EXPECT_TRUE(Drag(FieldElement(30)));
  // The button is drawn normal as soon as the pointer leaves it.
  EXPECT_EQ(inputHost.paints.back(), std::make_pair(kAddDigit5, false));
  EXPECT_FALSE(inputHost.keyTimer);
  Release(FieldElement(30));
  EXPECT_EQ(Cell(2), 0);
  EXPECT_EQ(g.SelIndex, 2);  // a field acts on the press only
}

// The press selects field 3. Releasing over the remove button of 5 runs it on that field, so {5,
// 6} becomes {6}.
TEST_F(MainInputTest, APressOnAFieldReleasedOverADigitButtonRunsTheButton) {
  Press(FieldElement(3));
  Drag(kRemoveDigit5);
  EXPECT_EQ(inputHost.paints.back(), std::make_pair(kRemoveDigit5, true));
  c->Edits().AddDigitToSelectedCell(5);
  c->Edits().AddDigitToSelectedCell(6);
  Release(kRemoveDigit5);
  EXPECT_EQ(Cell(3), M({6}));
}

// A move with the flag set but no press tracks nothing, and after a press a move without the flag
// leaves the pressed element as it is.
TEST_F(MainInputTest, MovesOnlyTrackWhileTheButtonIsHeld) {
  Mouse(InputMsg::MouseMove, FakeInputHost::X(kSetDigit5), 0, true);
  EXPECT_EQ(input->PressedElement(), -1);
  Press(kSetDigit5);
  Mouse(InputMsg::MouseMove, FakeInputHost::X(kAddDigit5), 0, false);  // the button flag is off
  EXPECT_EQ(input->PressedElement(), kSetDigit5);
  // A double click acts like a second press.
  c->SelectCell(2);
  Release(kSetDigit5);
  // The double click on field 4 selects it like a press and leaves the mouse counted as down.
  Mouse(InputMsg::LButtonDblClk, FakeInputHost::X(FieldElement(4)));
  EXPECT_EQ(g.SelIndex, 4);
  EXPECT_TRUE(input->MouseDown());
}

// Each timer tick reads the pointer. Over another element the press moves there and is painted
// pressed; off every element the look is released and the timer stops; with the button up the
// press is forgotten, though no release arrived.
TEST_F(MainInputTest, TheKeyTimerFollowsThePointerAndSeesTheButtonGoUp) {
  Press(kSetDigit5);
  inputHost.leftDown = true;
  inputHost.pointerX = FakeInputHost::X(kAddDigit5);
  input->KeyTimerTimer();
  EXPECT_EQ(input->PressedElement(), kAddDigit5);
  EXPECT_EQ(inputHost.paints.back(), std::make_pair(kAddDigit5, true));
  // Off every element (outside the window) the button is released.
  inputHost.pointerX = -30;
  input->KeyTimerTimer();
  EXPECT_EQ(input->PressedElement(), -1);
  EXPECT_EQ(inputHost.paints.back(), std::make_pair(kAddDigit5, false));
  EXPECT_FALSE(inputHost.keyTimer);
  // The button went up where no release was seen.
  inputHost.leftDown = false;
  input->KeyTimerTimer();
  EXPECT_FALSE(input->MouseDown());
}

// KillFocus clears the press but returns false, so the window still handles it; an unknown message
// is not consumed either.
TEST_F(MainInputTest, LosingTheFocusForgetsThePressButIsNotConsumed) {
  Press(kSetDigit5);
  EXPECT_FALSE(Mouse(InputMsg::KillFocus, 0));
  EXPECT_FALSE(input->MouseDown());
  EXPECT_FALSE(Mouse(InputMsg::Other, 0));
}

// During an automatic run a field press is refused with StopAutoRunFirst. Without a puzzle it is
// refused with NoPuzzleChosen, and the selection stays -1.
TEST_F(MainInputTest, FieldClicksAreRefusedDuringARunAndWithoutAPuzzle) {
  c->Word().SetAutoMode(true);
  Press(FieldElement(5));
  EXPECT_EQ(status.LastError(), TextId::StopAutoRunFirst);
  EXPECT_NE(g.SelIndex, 5);
  c->Word().SetAutoMode(false);
  c->ResetGame();
  Press(FieldElement(5));
  EXPECT_EQ(status.LastError(), TextId::NoPuzzleChosen);
  EXPECT_EQ(g.SelIndex, -1);
}

// Clicking a field switches an unlocked mode back to set (0). Mode 3, add with the lock, keeps add
// (1) across the click.
TEST_F(MainInputTest, AFieldClickGivesSetModeUnlessLocked) {
  c->SetInputMode(1);
  Click(FieldElement(6));
  EXPECT_EQ(c->Word().InputMode(), 0);
  c->SetInputMode(3);  // add, locked
  Click(FieldElement(7));
  EXPECT_EQ(g.SelIndex, 7);
  EXPECT_EQ(c->Word().InputMode(), 1);
}

// Bit 3 of EnabledButtons is menu button 3. A press on it while it is disabled opens nothing, so
// only the Files press produces a popup.
TEST_F(MainInputTest, MenuButtonsActOnlyWhenEnabled) {
  // Undo is disabled at the start of a game; Files is always enabled.
  ASSERT_FALSE((c->Word().EnabledButtons() >> 3) & 1);
  Press(element::kMenuButton + 3);
  Press(element::kMenuButton + 0);
  ASSERT_EQ(host.popups.size(), 1u);
  EXPECT_EQ(host.popups[0].first, PopupMenuId::Files);
  // Start on an empty board is disabled: no run fills it with candidates.
  c->ResetGame();
  Press(element::kMenuButton + 2);
  EXPECT_EQ(Cell(2), 0);
  EXPECT_FALSE(c->TestStateBit(StateBit::HelpUsed));
}

// A save point acts on the press: an empty one stores the current step, and an occupied one is
// recalled.
TEST_F(MainInputTest, SavePointButtonsActOnPress) {
  c->SelectCell(2);
  c->Edits().SetDigitInSelectedCell(4);
  Press(element::kSavePoint + 3);
  EXPECT_FALSE(c->SavePoints().IsSavePointEmpty(3));
  Press(element::kSavePoint + 3);  // occupied: recalled, which here is a jump to the same step
  EXPECT_EQ(Cell(2), M({4}));
}

// Close and minimise act on release, so they need a full click, while the move bar acts on the
// press. With no release sent the move bar stays the pressed element, and the key timer is off.
TEST_F(MainInputTest, WindowButtons) {
  Click(element::kClose);
  Click(element::kMinimize);
  Press(element::kMoveBar);
  EXPECT_EQ(inputHost.commands,
            (std::vector<WindowCommand>{WindowCommand::Close, WindowCommand::Minimize,
                                        WindowCommand::Move}));
  // Close and minimise are drawn pressed; the move bar keeps its look.
  EXPECT_EQ(input->PressedElement(), element::kMoveBar);
  EXPECT_FALSE(inputHost.keyTimer);
}

// DispatchElement is called directly with values past each kind's range: digit 0 and 10, field 81,
// menu 9, save point 9 and window button 3 all do nothing.
TEST_F(MainInputTest, ValuesOutOfRangeDoNothing) {
  c->SelectCell(2);
  input->DispatchElement(ekSetDigit, 0);
  input->DispatchElement(ekSetDigit, 10);
  input->DispatchElement(ekField, 81);
  input->DispatchElement(ekMenuButton, 9);
  input->DispatchElement(ekSavePoint, 9);
  input->DispatchElement(ekWindowButton, 3);
  EXPECT_EQ(Cell(2), 0);
  EXPECT_EQ(g.SelIndex, 2);
  EXPECT_TRUE(inputHost.commands.empty());
  EXPECT_TRUE(host.popups.empty());
}

// A Move message is never consumed. Its position goes to StateWndFollow only while docking and
// with the Ready bit set, so of the three moves only (100, 50) is followed.
TEST_F(MainInputTest, TheStatusWindowFollowsOnlyADockedReadyWindow) {
  inputHost.docking = true;
  EXPECT_FALSE(Mouse(InputMsg::Move, 100, 50));
  inputHost.docking = false;
  Mouse(InputMsg::Move, 200, 60);
  inputHost.docking = true;
  c->SetStateBit(StateBit::Ready, false);
  Mouse(InputMsg::Move, 300, 70);
  EXPECT_EQ(inputHost.follows, (std::vector<std::pair<int, int>>{{100, 50}}));
}

// Field i lies in row i / 9, column i % 9. Right and left step through the board and wrap past its
// ends, 8 going on to 9. Down from the last row goes to the top of the next column (72 to 1). From
// 40, which is row 4 column 4, Home, Prior, End and Next move diagonally to 30, 32, 48 and 50.
TEST_F(MainInputTest, CursorKeysMoveWithWrapAround) {
  struct Case {
    int from;
    int32_t vk;
    int to;
  };
  const Case cases[] = {
      {80, vk::kRight, 0},  {80, vk::kDown, 0}, {0, vk::kLeft, 80},  {0, vk::kUp, 80},
      {8, vk::kRight, 9},   {9, vk::kLeft, 8},  {72, vk::kDown, 1},  {40, vk::kHome, 30},
      {40, vk::kPrior, 32}, {40, vk::kEnd, 48}, {40, vk::kNext, 50}, {10, vk::kUp, 1},
  };
  for (const Case& k : cases) {
    c->SelectCell(k.from);
    EXPECT_TRUE(Down(K(k.vk, 0, true))) << k.from << " " << k.vk;
    EXPECT_EQ(g.SelIndex, k.to) << k.from << " " << k.vk;
  }
}

// With no selection a cursor key selects field 0. During an automatic run the keys still move, and
// without a puzzle they select nothing.
TEST_F(MainInputTest, CursorKeysSelectTheFirstFieldAndAlsoMoveDuringARun) {
  c->SelectCell(-1);
  Down(K(vk::kRight, 0, true));
  EXPECT_EQ(g.SelIndex, 0);
  c->Word().SetAutoMode(true);
  Down(K(vk::kDown, 0, true));
  EXPECT_EQ(g.SelIndex, 9);
  c->Word().SetAutoMode(false);
  c->ResetGame();
  Down(K(vk::kRight, 0, true));
  EXPECT_EQ(g.SelIndex, -1);
}

// Without NumLock the keypad arrives as cursor keys: up moves 40 to 31, and clear is consumed
// without moving. With NumLock a keypad digit is entered in the input mode and the selection
// stays.
TEST_F(MainInputTest, TheKeypadWithAndWithoutNumLock) {
  c->SelectCell(40);
  // NumLock off: keypad 8 moves up, keypad 5 does nothing.
  EXPECT_TRUE(Down(K(vk::kUp, 0, false, false)));
  EXPECT_EQ(g.SelIndex, 31);
  EXPECT_TRUE(Down(K(vk::kClear, 0, false, false)));
  EXPECT_EQ(g.SelIndex, 31);
  // NumLock on: keypad 8 enters 8 in the input mode.
  c->SelectCell(2);
  c->SetInputMode(1);
  EXPECT_TRUE(Down(KeypadDigit(8)));
  EXPECT_EQ(Cell(2), M({8}));
  EXPECT_EQ(g.SelIndex, 2);
}

// A non-extended up key with NumLock on is taken as keypad 8 pressed with Shift. It sets 8,
// replacing {1}, and marks Shift as down until the Shift key-up.
TEST_F(MainInputTest, ShiftWithAKeypadDigitUnderNumLockSetsTheDigit) {
  // As a PC keyboard reports it: the cursor key, after a Shift that seems released.
  c->SelectCell(2);
  c->SetInputMode(1);
  c->Edits().AddDigitToSelectedCell(1);
  EXPECT_TRUE(Down(K(vk::kUp, 0, false, true)));
  EXPECT_EQ(Cell(2), M({8}));
  EXPECT_TRUE(input->ShiftDown());
  EXPECT_TRUE(Up(K(vk::kShift)));
  EXPECT_FALSE(input->ShiftDown());
  // With Shift seen held the keypad digit itself sets the digit too.
  c->SelectCell(3);
  c->SetInputMode(1);
  Down(K(vk::kShift));
  // In add mode, Shift held turns keypad 6 into a set, so the field holds only 6.
  Down(KeypadDigit(6));
  EXPECT_EQ(Cell(3), M({6}));
}

// Shift turns any mode into set. Ctrl swaps add and remove and turns set into remove. With both
// held, Shift wins.
TEST_F(MainInputTest, DigitsByInputModeShiftAndCtrl) {
  struct Case {
    const char* what;
    int mode;
    bool shift;
    bool ctrl;
    CellMask before;
    int digit;
    CellMask after;
  };
  const Case cases[] = {
      {"set mode sets", 0, false, false, M({1, 2}), 4, M({4})},
      {"add mode adds", 1, false, false, M({1}), 4, M({1, 4})},
      {"remove mode removes", 2, false, false, M({1, 4}), 4, M({1})},
      {"shift sets in add mode", 1, true, false, M({1}), 4, M({4})},
      {"ctrl in add mode removes", 1, false, true, M({1, 4}), 4, M({1})},
      {"ctrl in remove mode adds", 2, false, true, M({1}), 4, M({1, 4})},
      {"ctrl in set mode removes", 0, false, true, M({1, 4}), 1, M({4})},
      {"shift before ctrl", 2, true, true, M({1}), 4, M({4})},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    c->SelectCell(2);
    c->Edits().ChangeSelectedCell(k.before);
    c->SetStateBit(StateBit::InputLocked, true);  // keep the mode over the change
    c->SetInputMode(k.mode);
    if (k.shift) Down(K(vk::kShift));
    if (k.ctrl) Down(K(vk::kControl));
    EXPECT_TRUE(Down(Digit(k.digit)));
    EXPECT_EQ(Cell(2), k.after);
    if (k.shift) Up(K(vk::kShift));
    if (k.ctrl) Up(K(vk::kControl));
    // After the releases neither modifier is reported held, so the next case starts clean.
    EXPECT_FALSE(input->ShiftDown() || input->CtrlDown());
  }
}

// Space, the digit 0, the extended Delete and the keypad Delete without NumLock all clear the
// field through the edit check, which refuses a given with GivenUnchangeable.
TEST_F(MainInputTest, SpaceZeroAndDeleteClearUnderTheEditCheck) {
  const TranslatedKey keys[] = {K(vk::kSpace, ' '), Digit(0), K(vk::kDelete, 0, true),
                                K(vk::kDelete, 0, false, false)};
  for (const TranslatedKey& k : keys) {
    c->SelectCell(2);
    c->Edits().ChangeSelectedCell(M({1, 2}));
    EXPECT_TRUE(Down(k));
    EXPECT_EQ(Cell(2), 0) << k.Vk;
  }
  c->SelectCell(0);  // a given
  Down(K(vk::kSpace, ' '));
  EXPECT_EQ(status.LastError(), TextId::GivenUnchangeable);
  EXPECT_EQ(Cell(0), M({5}));
}

// Starting unlocked in set mode, '+' cycles through add, add locked, set locked and add, and '-'
// does the same with remove. The icon equals the mode, except that locked add shows 3 and locked
// remove shows 4; '.' returns to set.
TEST_F(MainInputTest, TheModeKeysCycle) {
  const TranslatedKey plus = K(vk::kOemPlus, '+');
  const TranslatedKey minus = K(vk::kSubtract, '-');
  struct Step {
    TranslatedKey key;
    int mode;
    bool locked;
    int icon;
  };
  const Step steps[] = {
      {plus, 1, false, 1},  {plus, 1, true, 3},
      {plus, 0, true, 0},   {plus, 1, false, 1},
      {minus, 2, false, 2}, {minus, 2, true, 4},
      {minus, 0, true, 0},  {minus, 2, false, 2},
      {plus, 1, false, 1},  {K(vk::kOemPeriod, '.'), 0, false, 0},
  };
  for (const Step& s : steps) {
    EXPECT_TRUE(Down(s.key));
    EXPECT_EQ(c->Word().InputMode(), s.mode);
    EXPECT_EQ(c->TestStateBit(StateBit::InputLocked), s.locked);
    EXPECT_EQ(status.inputIcon, s.icon);
  }
  // "." leaves the lock as it is.
  Down(plus);
  // From unlocked set mode, two presses of '+' give add locked, and '.' then sets mode 0 but keeps
  // the lock.
  Down(plus);
  Down(K(vk::kOemPeriod, '.'));
  EXPECT_EQ(c->Word().InputMode(), 0);
  EXPECT_TRUE(c->TestStateBit(StateBit::InputLocked));
}

// While held, Ctrl shows the remove icon 2 and Shift shows the set icon 0, the modes they turn a
// digit into. Releasing Ctrl restores the locked-add icon 3.
TEST_F(MainInputTest, ModifierKeysShowWhatTheyDoInTheIcon) {
  c->SetInputMode(3);  // add, locked
  EXPECT_EQ(status.inputIcon, 3);
  EXPECT_TRUE(Down(K(vk::kControl)));
  EXPECT_EQ(status.inputIcon, 2);
  EXPECT_TRUE(Up(K(vk::kControl)));
  EXPECT_EQ(status.inputIcon, 3);
  // Ctrl comes through the navigation table without NumLock, and as an extended key.
  EXPECT_TRUE(Down(K(vk::kControl, 0, true)));
  EXPECT_TRUE(input->CtrlDown());
  Up(K(vk::kControl, 0, true));
  EXPECT_TRUE(Down(K(vk::kControl, 0, false, false)));
  EXPECT_TRUE(input->CtrlDown());
  Up(K(vk::kControl));
  Down(K(vk::kShift));
  EXPECT_EQ(status.inputIcon, 0);
}

// Keys the input does not use, such as letters, the comma, backspace and function keys, return
// false so the window handles them, and so does the key-up of such a key.
TEST_F(MainInputTest, OtherKeysArePassedOn) {
  c->SelectCell(2);
  EXPECT_FALSE(Down(K(vk::kA, 'a')));
  EXPECT_FALSE(Down(K(vk::kA + 25, 'z')));
  EXPECT_FALSE(Down(K(vk::kOemComma, ',')));
  EXPECT_FALSE(Down(K(vk::kBack, '\b')));
  EXPECT_FALSE(Down(K(vk::kF1 + 2)));
  EXPECT_FALSE(Up(K(vk::kA, 'a')));
  // An extended key outside the navigation table is swallowed.
  EXPECT_TRUE(Down(K(vk::kInsert, 0, true)));
  EXPECT_TRUE(Down(K(vk::kDivide, '/', true)));
  // The swallowed keys changed neither the field nor the selection.
  EXPECT_EQ(Cell(2), 0);
  EXPECT_EQ(g.SelIndex, 2);
}

}  // namespace
}  // namespace nb::testing
