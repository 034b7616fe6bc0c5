// The main window's mouse and keyboard input: every event of the window's hook is decided
// here, from the hit test of the skin's elements and the translated keys. What it needs of the
// window goes through InputHost, so it runs without a display.
#pragma once

#include <cstdint>

#include "engine/game_state.h"
#include "foundation/play/elements.h"
#include "foundation/play/play_controller.h"
#include "foundation/play/play_interfaces.h"
#include "game/commands/num_pad_keys.h"
#include "game/commands/play_commands.h"
#include "platform/virtual_keys.h"

namespace nb {

// The window commands of the window buttons.
enum class WindowCommand { Close, Minimize, Move };

class InputHost {
 public:
  virtual ~InputHost() = default;
  // The element under the client point (X, Y), or -1 with ekNone.
  virtual int32_t HitTestElement(int x, int y, TElementKind& kind, int32_t& value) = 0;
  // The 100 ms timer that follows a pressed on-screen button.
  virtual void SetKeyTimerEnabled(bool on) = 0;
  // The pointer in client coordinates and whether the left button is down at this moment.
  virtual void PointerState(int& x, int& y, bool& leftDown) = 0;
  // Close, minimise, or let the user move the window with the held button.
  virtual void SystemCommand(WindowCommand command) = 0;
  virtual void StateWndFollow(int x, int y) = 0;
  // The option that docks the status window to the main window.
  virtual bool DockingStateWnd() const = 0;
};

// One event of the main window, as the hook hands it on.
enum class InputMsg {
  Other,
  Move,         // the window moved; X, Y its new left and top
  KillFocus,    // the window lost the keyboard focus
  SetFocus,     // the window got the focus back; Shift and Ctrl as the keyboard holds them
  LButtonDown,  // X, Y in client coordinates
  LButtonDblClk,
  LButtonUp,
  MouseMove,  // LeftButton: the left button is held
  KeyDown,    // Key
  KeyUp,
};

struct InputMessage {
  InputMsg Msg = InputMsg::Other;
  int X = 0;
  int Y = 0;
  bool LeftButton = false;
  bool Shift = false;
  bool Ctrl = false;
  TranslatedKey Key;
};

class MainInput {
 public:
  // The input-mode icon follows this input's modifier keys while it exists.
  // A pressed on-screen button is drawn on Canvas.
  MainInput(GameState& g, PlayController& controller, PlayCommands& commands, PlayStatus& status,
            InputHost& host, PlayCanvas& canvas, const NumPadKeyTable& numPadKeys);
  ~MainInput();
  MainInput(const MainInput&) = delete;
  MainInput& operator=(const MainInput&) = delete;

  // True when the event is consumed; the others go on to the window's normal handling.
  bool MainWinProcHookHandledWindow(const InputMessage& msg);
  void DispatchElement(TElementKind kind, int32_t value);
  void TrackPressedElement(int32_t element);
  void KeyTimerTimer();
  void MoveSelection(int dx, int dy);
  void SetModifierKey(int32_t key, bool down);
  // The key handling of a key going down; True when consumed.
  bool KeyDown(const TranslatedKey& key);

  // The Shift and Ctrl keys as this window's key messages show them, taken again from the
  // keyboard whenever the window gets the focus back.
  bool ShiftDown() const { return keys_.ShiftDown; }
  bool CtrlDown() const { return keys_.CtrlDown; }
  int32_t PressedElement() const { return pressedElement_; }
  bool MouseDown() const { return mouseDown_; }

  // Save points, menu buttons, fields and the move bar act when the left button goes down;
  // the digit buttons, close and minimise when it comes up.
  static bool ActsOnButtonDown(int32_t e);
  static bool ActsOnButtonUp(int32_t e);

 private:
  int32_t HitTest(int x, int y, TElementKind& kind, int32_t& value);
  void ModeKey(uint8_t mode);

  GameState& g_;
  PlayController& c_;
  PlayCommands& commands_;
  PlayStatus& status_;
  InputHost& host_;
  PlayCanvas& canvas_;
  NumPadKeyTable numPadKeys_;
  ModifierKeys keys_;
  int32_t pressedElement_ = -1;
  bool mouseDown_ = false;
};

}  // namespace nb
