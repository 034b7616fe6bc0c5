/*
 * Turns the main window's mouse, focus and key messages into play actions. Presses, releases and
 * pointer moves are hit-tested to elements, and the pressed look is tracked. A timer keeps that
 * look in step with the pointer. Keys become cursor moves, input-mode changes and digit edits on
 * the selected cell. keys_ holds the Shift and Ctrl state that the controller's word shows while
 * this object lives.
 */
#include "game/commands/main_input.h"

#include "resources/text_ids.h"

namespace nb {

MainInput::MainInput(GameState& g, PlayController& controller, PlayCommands& commands,
                     PlayStatus& status, InputHost& host, PlayCanvas& canvas,
                     const NumPadKeyTable& numPadKeys)
    : g_(g),
      c_(controller),
      commands_(commands),
      status_(status),
      host_(host),
      canvas_(canvas),
      numPadKeys_(numPadKeys) {
  // The word reads the modifier state through this pointer. The destructor takes it away again
  // before keys_ goes away.
  c_.Word().ShowModifiersOf(&keys_);
}

MainInput::~MainInput() {
  c_.Word().ShowModifiersOf(nullptr);
}

// Save points and the other elements up to kClose act at once when pressed, and so does the move
// bar.
bool MainInput::ActsOnButtonDown(int32_t e) {
  return (e >= element::kSavePoint && e < element::kClose) || e == element::kMoveBar;
}

// Fields, digit and menu elements below kSavePoint, Close and Minimize act only on release, and
// only these get the pressed look.
bool MainInput::ActsOnButtonUp(int32_t e) {
  return (e >= 0 && e < element::kSavePoint) || e == element::kClose || e == element::kMinimize;
}

// The point travels as two unsigned 16-bit halves, so a point left or above the window is far
// outside it.
int32_t MainInput::HitTest(int x, int y, TElementKind& kind, int32_t& value) {
  return host_.HitTestElement(x & 0xFFFF, y & 0xFFFF, kind, value);
}

bool MainInput::MainWinProcHookHandledWindow(const InputMessage& msg) {
  TElementKind kind = ekNone;
  int32_t value = -1;
  switch (msg.Msg) {
    case InputMsg::Move:
      // The state window follows the main window only once the game is ready and the state window
      // is docked.
      if (c_.TestStateBit(StateBit::Ready) && host_.DockingStateWnd())
        host_.StateWndFollow(msg.X, msg.Y);
      return false;
    case InputMsg::KillFocus:
      mouseDown_ = false;
      return false;
    case InputMsg::SetFocus:
      // A modifier released while another window had the focus (a dialog opened by Ctrl+P)
      // sent its key-up there; one pressed there and still held counts as well.
      if (keys_.ShiftDown != msg.Shift) SetModifierKey(vk::kShift, msg.Shift);
      if (keys_.CtrlDown != msg.Ctrl) SetModifierKey(vk::kControl, msg.Ctrl);
      return false;
    case InputMsg::LButtonDown:
    case InputMsg::LButtonDblClk: {
      // A double click counts as a second press.
      mouseDown_ = true;
      const int32_t e = HitTest(msg.X, msg.Y, kind, value);
      TrackPressedElement(e);
      if (ActsOnButtonDown(e)) DispatchElement(kind, value);
      return true;
    }
    case InputMsg::LButtonUp: {
      mouseDown_ = false;
      // The element under the pointer now acts, wherever the press began.
      const int32_t e = HitTest(msg.X, msg.Y, kind, value);
      if (ActsOnButtonUp(e)) DispatchElement(kind, value);
      // The pressed look is removed after the dispatch, which also stops the key timer.
      TrackPressedElement(-1);
      return true;
    }
    case InputMsg::MouseMove:
      // The pressed look follows the pointer only while this window saw the press and the button
      // is still held.
      if (mouseDown_ && msg.LeftButton) TrackPressedElement(HitTest(msg.X, msg.Y, kind, value));
      return true;
    case InputMsg::KeyDown:
      return KeyDown(msg.Key);
    case InputMsg::KeyUp:
      if (msg.Key.Vk == vk::kShift || msg.Key.Vk == vk::kControl) {
        SetModifierKey(msg.Key.Vk, false);
        return true;
      }
      return false;
    case InputMsg::Other:
      break;
  }
  return false;
}

void MainInput::DispatchElement(TElementKind kind, int32_t value) {
  switch (kind) {
    case ekNone:
      return;
    case ekRemoveDigit:
      if (value >= 1 && value <= 9) c_.Edits().RemoveDigitFromSelectedCell(value);
      return;
    case ekAddDigit:
      if (value >= 1 && value <= 9) c_.Edits().AddDigitToSelectedCell(value);
      return;
    case ekSetDigit:
      if (value >= 1 && value <= 9) c_.Edits().SetDigitInSelectedCell(value);
      return;
    case ekSavePoint:
      if (value >= 0 && value < kSavePointCount)
        c_.SavePoints().SavePointButton(static_cast<uint8_t>(value));
      return;
    // A menu button acts only if its bit in EnabledButtons is set; for example, value 3 needs bit
    // 3.
    case ekMenuButton:
      if (value >= 0 && value < kMenuButtonCount && ((c_.Word().EnabledButtons() >> value) & 1))
        commands_.MenuButtonExecute(value);
      return;
    case ekField:
      if (value < 0 || value >= kCellCount) return;
      // Auto mode is checked before the puzzle, so a running auto mode gets its own error even
      // without a puzzle.
      if (c_.AutoMode()) {
        status_.StateShowErrorId(TextId::StopAutoRunFirst);
      } else if (!c_.TestStateBit(StateBit::PuzzleLoaded)) {
        status_.StateShowErrorId(TextId::NoPuzzleChosen);
      } else {
        c_.SelectCell(value);
        // Choosing a field switches to set mode, unless the input mode is locked.
        if (!c_.TestStateBit(StateBit::InputLocked)) c_.SetInputMode(imSet);
      }
      return;
    case ekWindowButton:
      if (value == 0) host_.SystemCommand(WindowCommand::Close);
      if (value == 1) host_.SystemCommand(WindowCommand::Minimize);
      if (value == 2) host_.SystemCommand(WindowCommand::Move);
      return;
  }
}

// Only elements that act on release are painted as pressed, and the key timer runs only while one
// of them is pressed.
void MainInput::TrackPressedElement(int32_t e) {
  if (e == pressedElement_) return;
  if (ActsOnButtonUp(pressedElement_)) {
    canvas_.PaintElement(pressedElement_, false);
    host_.SetKeyTimerEnabled(false);
  }
  if (ActsOnButtonUp(e)) {
    canvas_.PaintElement(e, true);
    host_.SetKeyTimerEnabled(true);
  }
  pressedElement_ = e;
}

// Polls the pointer. Once the button is seen released, the press ends, even if the release message
// went to another window.
void MainInput::KeyTimerTimer() {
  int x = 0, y = 0;
  bool left = false;
  host_.PointerState(x, y, left);
  if (mouseDown_ && left) {
    // The pressed look follows the pointer also where no mouse events arrive.
    TElementKind kind = ekNone;
    int32_t value = -1;
    TrackPressedElement(HitTest(x, y, kind, value));
  } else {
    mouseDown_ = false;
  }
}

void MainInput::MoveSelection(int dx, int dy) {
  if (!c_.TestStateBit(StateBit::PuzzleLoaded)) return;
  const int32_t sel = g_.SelIndex;
  // With no cell selected, any move selects cell 0.
  if (sel < 0 || sel >= kCellCount) {
    c_.SelectCell(0);
  } else {
    // Cell index = row * 9 + column. Cell 10 is column 1, row 1, and Right gives (2, 1), which is
    // cell 11.
    const GridPos p = WrapGridPos(sel % 9 + dx, sel / 9 + dy);
    c_.SelectCell(p.Y * 9 + p.X);
  }
  if (!c_.TestStateBit(StateBit::InputLocked)) c_.SetInputMode(imSet);
}

void MainInput::SetModifierKey(int32_t key, bool down) {
  if (key == vk::kShift)
    keys_.ShiftDown = down;
  else if (key == vk::kControl)
    keys_.CtrlDown = down;
  else
    return;
  // Setting the current mode again repaints the mode icon for the new modifier state.
  c_.SetInputMode(c_.Word().InputMode());  // the icon shows what the modifier does
}

// "+" and "-": add (remove) mode, then the same locked, then set mode with the lock kept.
void MainInput::ModeKey(uint8_t mode) {
  // Pressing "+" in set mode gives add mode unlocked. A second "+" locks it. A third gives set
  // mode with the lock still set, and the next "+" clears the lock and gives add mode again.
  const bool locked = c_.TestStateBit(StateBit::InputLocked);
  if (c_.Word().InputMode() == mode && !locked) {
    c_.SetStateBit(StateBit::InputLocked, true);
    c_.SetInputMode(mode);
  } else if (c_.Word().InputMode() == mode) {
    c_.SetInputMode(imSet);
  } else {
    c_.SetStateBit(StateBit::InputLocked, false);
    c_.SetInputMode(mode);
  }
}

bool MainInput::KeyDown(const TranslatedKey& key) {
  // Extended keys, and keypad keys with NumLock off, are read as navigation.
  if (key.Extended || !key.NumLock) {
    switch (key.Vk) {
      case vk::kLeft:
        MoveSelection(-1, 0);
        return true;
      case vk::kRight:
        MoveSelection(1, 0);
        return true;
      case vk::kUp:
        MoveSelection(0, -1);
        return true;
      case vk::kDown:
        MoveSelection(0, 1);
        return true;
      // The diagonals follow the keypad: 7 up-left, 9 up-right, 1 down-left, 3 down-right.
      case vk::kHome:
        MoveSelection(-1, -1);
        return true;
      case vk::kPrior:
        MoveSelection(1, -1);
        return true;
      case vk::kEnd:
        MoveSelection(-1, 1);
        return true;
      case vk::kNext:
        MoveSelection(1, 1);
        return true;
      case vk::kClear:
        // Keypad 5 without NumLock is taken and does nothing.
        return true;
      case vk::kDelete:
        c_.Edits().ClearSelectedCell();
        return true;
      case vk::kControl:
        SetModifierKey(vk::kControl, true);
        return true;
      default:
        break;
    }
  }
  // Every other extended key is taken here, so it never reaches the digit handling.
  if (key.Extended) return true;
  if (key.Vk == vk::kShift || key.Vk == vk::kControl) {
    SetModifierKey(key.Vk, true);
    return true;
  }
  int32_t v = key.Vk;
  uint32_t ch = key.UnshiftedChar;
  // Shift with a keypad digit under NumLock arrives as the cursor key after a released Shift.
  if (!keys_.ShiftDown) {
    // Table entries with VkFromScan 0 are skipped. A match is read as its digit key with Shift
    // held.
    for (const NumPadKey& k : numPadKeys_) {
      if (k.VkFromScan != 0 && v == k.VkFromScan) {
        v = k.Vk;
        ch = FixedCharOfVk(v);
        SetModifierKey(vk::kShift, true);
        break;
      }
    }
  }
  // Characters are matched unshifted, so the keyboard layout, not Shift, decides which key is "+"
  // or "0".
  switch (ch) {
    case ' ':
    case '0':
      c_.Edits().ClearSelectedCell();
      return true;
    case '+':
      ModeKey(imAdd);
      return true;
    case '-':
      ModeKey(imRemove);
      return true;
    case '.':
      c_.SetInputMode(imSet);  // the lock stays as it is
      return true;
    default:
      break;
  }
  // Shift sets the digit. Ctrl does the opposite of remove mode (add in remove mode, remove
  // otherwise). With neither, the current input mode decides.
  if (ch >= '1' && ch <= '9') {
    const int d = static_cast<int>(ch - '0');
    if (keys_.ShiftDown) {
      c_.Edits().SetDigitInSelectedCell(d);
    } else if (keys_.CtrlDown) {
      if (c_.Word().InputMode() == imRemove)
        c_.Edits().AddDigitToSelectedCell(d);
      else
        c_.Edits().RemoveDigitFromSelectedCell(d);
    } else if (c_.Word().InputMode() == imSet) {
      c_.Edits().SetDigitInSelectedCell(d);
    } else if (c_.Word().InputMode() == imAdd) {
      c_.Edits().AddDigitToSelectedCell(d);
    } else {
      c_.Edits().RemoveDigitFromSelectedCell(d);
    }
    return true;
  }
  // Any other key is left for the window's own handling.
  return false;
}

}  // namespace nb
