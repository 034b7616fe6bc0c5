// The play fixture with the commands and the input on top: a recording command host, a
// scripted clipboard and an input host whose hit test puts element E at the point (E * 10, 0).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/play/elements.h"
#include "game/commands/main_input.h"
#include "game/commands/play_commands.h"
#include "platform/settings_store.h"
#include "tests/foundation/play/play_fixture.h"

namespace nb::testing {

// Builds a mask with bit d set for each digit d; for example {1, 4} gives 2 + 16 = 18. A repeated
// digit sets the same bit, and 0 sets bit 0.
constexpr CellMask M(std::initializer_list<int> digits) {
  CellMask m = 0;
  for (int d : digits) m = static_cast<CellMask>(m | (1u << d));
  return m;
}

// Records each host call instead of showing anything, so tests can check which popups, help pages,
// options windows and error boxes a command asked for.
class FakeCommandHost : public CommandHost {
 public:
  std::vector<std::pair<PopupMenuId, TRect>> popups;
  std::vector<std::string> helpPages;
  int optionsShown = 0;
  std::vector<std::string> errorBoxes;
  // The samples dialog: the next answer, or cancelled when none is set.
  std::optional<std::pair<std::string, std::string>> sample;
  int samplesShown = 0;
  // Runs inside ChooseSample before the answer is read, so a test can change state while the
  // dialog is open.
  std::function<void()> onChooseSample;

  std::array<TRect, kElementCount> elementRects{};

  void PopupUnderElement(PopupMenuId menu, const TRect& r) override {
    popups.emplace_back(menu, r);
  }
  TRect ElementRect(int32_t index) const override {
    // at() throws for an index outside the array instead of reading past it.
    return elementRects.at(static_cast<size_t>(index));
  }
  void ShowOptionsWindow() override { ++optionsShown; }
  void ShowHelpPage(const std::string& page) override { helpPages.push_back(page); }
  bool ChooseSample(std::string& puzzle, std::string& number) override {
    ++samplesShown;
    if (onChooseSample) onChooseSample();
    if (!sample) return false;
    puzzle = sample->first;
    number = sample->second;
    return true;
  }
  // What the application's box would show.
  void ShowErrorBox(const std::exception& e) override {
    // Exceptions for which AlreadyAnnounced is true are not recorded.
    if (!AlreadyAnnounced(e)) errorBoxes.push_back(e.what());
  }
};

// Each flag makes one clipboard step fail. Empty, SetText and GetText fail the test when called on
// a closed clipboard, while IsTextAvailable needs no open; tests compare opens with closes to see
// that every open was closed.
class FakeClipboard : public ClipboardBackend {
 public:
  std::optional<std::string> text;  // what the clipboard holds; none: no text format
  bool openFails = false;
  bool emptyFails = false;
  bool setFails = false;
  bool getFails = false;
  int opens = 0;
  int closes = 0;
  bool isOpen = false;

  bool Open() override {
    // A failed open is not counted, so opens counts only successful opens, while closes counts
    // every Close call.
    if (openFails) return false;
    ++opens;
    isOpen = true;
    return true;
  }
  bool Empty() override {
    EXPECT_TRUE(isOpen);
    if (emptyFails) return false;
    // Emptying leaves no text format at all, so a SetText failure after it leaves nothing
    // available.
    text.reset();
    return true;
  }
  bool SetText(const std::string& t) override {
    EXPECT_TRUE(isOpen);
    if (setFails) return false;
    text = t;
    return true;
  }
  bool IsTextAvailable() override { return text.has_value(); }
  bool GetText(std::string& t) override {
    EXPECT_TRUE(isOpen);
    // Without text, reading fails just as it does with getFails.
    if (getFails || !text) return false;
    t = *text;
    return true;
  }
  void Close() override {
    ++closes;
    isOpen = false;
  }
};

// Also the canvas the input draws a pressed button on.
class FakeInputHost : public InputHost, public PlayCanvas {
 public:
  // Every PaintElement call in order, with its pressed flag; tests read back() for the latest
  // look.
  std::vector<std::pair<int32_t, bool>> paints;
  bool keyTimer = false;
  std::vector<WindowCommand> commands;
  std::vector<std::pair<int, int>> follows;
  int pointerX = 0;
  int pointerY = 0;
  bool leftDown = false;
  bool docking = false;

  // Element E lies at (E * 10, 0); every other point has none.
  static int X(int32_t element) { return element * 10; }

  // Only points on y == 0 at a non-negative multiple of 10, up to kMoveBar, hit; the rest give -1,
  // ekNone and value -1. The if-chain sorts e by the group starts, so it expects the groups in the
  // order remove, add, set, save point, menu, field and window buttons. Remove values are e + 1,
  // so element 0 gives digit 1. Fields and window buttons get their offset from their group start;
  // for example kField + 30 gives field 30.
  int32_t HitTestElement(int x, int y, TElementKind& kind, int32_t& value) override {
    kind = ekNone;
    value = -1;
    if (y != 0 || x < 0 || x % 10 != 0 || x / 10 > element::kMoveBar) return -1;
    const int e = x / 10;
    if (e < element::kAddDigit) {
      kind = ekRemoveDigit, value = e + 1;
    } else if (e < element::kSetDigit) {
      kind = ekAddDigit, value = e - 8;
    } else if (e < element::kSavePoint) {
      kind = ekSetDigit, value = e - 17;
    } else if (e < element::kMenuButton) {
      kind = ekSavePoint, value = e - element::kSavePoint;
    } else if (e < element::kField) {
      kind = ekMenuButton, value = e - element::kMenuButton;
    } else if (e < element::kClose) {
      kind = ekField, value = e - element::kField;
    } else {
      kind = ekWindowButton, value = e - element::kClose;
    }
    return e;
  }
  void PaintElement(int32_t index, bool extended) override { paints.emplace_back(index, extended); }
  void DrawLcdChar(int32_t, char) override {}
  void DrawCompletionIndicators(const CompleteUnits&) override {}
  void SetKeyTimerEnabled(bool on) override { keyTimer = on; }
  // Reports the scripted pointer position and button, which the key timer polls.
  void PointerState(int& x, int& y, bool& left) override {
    x = pointerX;
    y = pointerY;
    left = leftDown;
  }
  void SystemCommand(WindowCommand c) override { commands.push_back(c); }
  void StateWndFollow(int x, int y) override { follows.emplace_back(x, y); }
  bool DockingStateWnd() const override { return docking; }
};

// Builds the commands and the input on top of the play fixture, with the fakes as members, so they
// live as long as each test.
class CommandsFixture : public PlayFixture {
 protected:
  CommandsFixture() {
    // Element e gets the rectangle {e, 2e, e + 10, 2e + 20}, which differs for each element, so a
    // popup's rectangle shows which element it was placed under; element 3 gives {3, 6, 13, 26}.
    for (int e = 0; e < kElementCount; ++e)
      host.elementRects[static_cast<size_t>(e)] = TRect{e, 2 * e, e + 10, 2 * e + 20};
    // Made before input, which takes a reference to *cmd.
    cmd = std::make_unique<PlayCommands>(g, *engine, *c, status, host, clipboard);
    // inputHost is passed twice: once as the input host and once as the canvas the pressed button
    // is painted on.
    input = std::make_unique<MainInput>(g, *c, *cmd, status, inputHost, inputHost,
                                        ReadNumPadKeyTable(keyboard));
  }

  // A press and a release on element E, as the hook hands them on.
  bool Press(int32_t e) { return Mouse(InputMsg::LButtonDown, FakeInputHost::X(e)); }
  bool Release(int32_t e) { return Mouse(InputMsg::LButtonUp, FakeInputHost::X(e)); }
  // Moves are tracked only while the left-button flag is set, so a drag sends the flag.
  bool Drag(int32_t e) { return Mouse(InputMsg::MouseMove, FakeInputHost::X(e), 0, true); }
  void Click(int32_t e) {
    Press(e);
    Release(e);
  }
  // Returns whether the input hook consumed the message.
  bool Mouse(InputMsg m, int x, int y = 0, bool left = false) {
    InputMessage msg;
    msg.Msg = m;
    msg.X = x;
    msg.Y = y;
    msg.LeftButton = left;
    return input->MainWinProcHookHandledWindow(msg);
  }
  bool SendKey(InputMsg m, const TranslatedKey& k) {
    InputMessage msg;
    msg.Msg = m;
    msg.Key = k;
    return input->MainWinProcHookHandledWindow(msg);
  }

  CellMask Cell(int i) const { return g.Board.Cells[static_cast<size_t>(i)]; }

  // Forwards to the nb free functions. As a member it is constructed before the constructor body
  // hands it to ReadNumPadKeyTable.
  class TableKeyboard : public KeyboardLayer {
   public:
    int32_t ScanCodeOfVk(int32_t v) override { return nb::ScanCodeOfVk(v); }
    int32_t VkOfScanCode(int32_t s) override { return nb::VkOfScanCode(s); }
  } keyboard;
  FakeCommandHost host;
  FakeClipboard clipboard;
  FakeInputHost inputHost;
  std::unique_ptr<PlayCommands> cmd;
  std::unique_ptr<MainInput> input;
};

}  // namespace nb::testing
