// The key translator on a table of key events: as Qt reports them on X with the X keyboard's
// NumLock state and characters, and as synthesised events carry them without either.
#include "platform/key_translator.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

#include <vector>

#include "tests/support/qt_test_app.h"

namespace nb {
namespace {

// Stands in for the X keyboard. It gives the same answer for any keycode and records each keycode
// it is asked about, so a case can check that TranslateKey queried the layout exactly once, with
// the event's native code.
class FakeLayout : public KeyboardLayout {
 public:
  // The layout's answer, filled per case from the row's numLock, unshifted and level2.
  LayoutKeyInfo info;
  // Every keycode passed to Query, in call order.
  std::vector<uint32_t> asked;
  LayoutKeyInfo Query(uint32_t keycode) override {
    asked.push_back(keycode);
    return info;
  }
};

// One row: the Qt key and modifiers the event carries, the evdev code, whether a layout is given,
// what that layout reports, and the translation expected.
struct Case {
  const char* what;
  int key;
  Qt::KeyboardModifiers mods;
  uint32_t evdev;  // 0: a synthesised event without a native code
  bool onX;        // the X keyboard answers
  // Left empty in the synthesised rows, where no layout is passed and it is never read.
  std::optional<bool> numLock;
  // The layout's character for the key without Shift, and below it the one with Shift. 0 means the
  // layout gives none, as for the keypad and arrow rows.
  uint32_t unshifted;
  uint32_t level2;
  TranslatedKey expected;
};

// Builds an expected TranslatedKey from positional arguments in the order the test compares its
// fields.
TranslatedKey T(int32_t vkey, int32_t scan, bool ext, bool numLock, uint32_t ch) {
  TranslatedKey k;
  k.Vk = vkey;
  k.Scan = scan;
  k.Extended = ext;
  k.NumLock = numLock;
  k.UnshiftedChar = ch;
  return k;
}

// Short names keep most table rows on one line.
constexpr auto kNone = Qt::NoModifier;
constexpr auto kKeypad = Qt::KeypadModifier;
const Qt::KeyboardModifiers kKeypadShift = Qt::KeypadModifier | Qt::ShiftModifier;

TEST(KeyTranslator, TranslatesKeyEvents) {
  // On X the layout's NumLock, not Qt's key, picks digit or cursor for keypad keys: "Shift+KP8
  // NumLock off" arrives as Key_8 yet expects kUp. Other keys take their vk from the unshifted
  // character: Key_Exclam with unshifted '1' gives k0+1. Without a layout, Shift on a keypad
  // cursor key means a digit, and only keypad keys get a scan code.
  const Case cases[] = {
      // On X, keypad keys by their evdev codes and the NumLock state.
      {"KP8 NumLock on", Qt::Key_8, kKeypad, 72, true, true, 0, 0,
       T(vk::kNumpad0 + 8, 0x48, false, true, '8')},
      {"KP8 NumLock off", Qt::Key_Up, kKeypad, 72, true, false, 0, 0,
       T(vk::kUp, 0x48, false, false, 0)},
      {"Shift+KP8 NumLock on", Qt::Key_Up, kKeypadShift, 72, true, true, 0, 0,
       T(vk::kNumpad0 + 8, 0x48, false, true, '8')},
      {"Shift+KP8 NumLock off", Qt::Key_8, kKeypadShift, 72, true, false, 0, 0,
       T(vk::kUp, 0x48, false, false, 0)},
      {"KP5 NumLock off", Qt::Key_Clear, kKeypad, 76, true, false, 0, 0,
       T(vk::kClear, 0x4C, false, false, 0)},
      {"KP1 NumLock off", Qt::Key_End, kKeypad, 79, true, false, 0, 0,
       T(vk::kEnd, 0x4F, false, false, 0)},
      {"KP0 NumLock on", Qt::Key_0, kKeypad, 82, true, true, 0, 0,
       T(vk::kNumpad0, 0x52, false, true, '0')},
      {"KP decimal NumLock off", Qt::Key_Delete, kKeypad, 83, true, false, 0, 0,
       T(vk::kDelete, 0x53, false, false, 0)},
      {"KP decimal, German layout", Qt::Key_Comma, kKeypad, 83, true, true, 0, ',',
       T(vk::kDecimal, 0x53, false, true, ',')},
      {"KP plus", Qt::Key_Plus, kKeypad, 78, true, true, 0, 0, T(vk::kAdd, 0x4E, false, true, '+')},
      {"KP minus", Qt::Key_Minus, kKeypad, 74, true, false, 0, 0,
       T(vk::kSubtract, 0x4A, false, false, '-')},
      {"KP enter", Qt::Key_Enter, kKeypad, 96, true, true, 0, 0,
       T(vk::kReturn, 0x1C, true, true, '\r')},
      {"KP divide", Qt::Key_Slash, kKeypad, 98, true, true, 0, 0,
       T(vk::kDivide, 0x35, true, true, '/')},
      // On X, the other keys by the layout's unshifted character.
      {"arrow up", Qt::Key_Up, kNone, 103, true, true, 0, 0, T(vk::kUp, 0x48, true, true, 0)},
      {"arrow left, NumLock off", Qt::Key_Left, kNone, 105, true, false, 0, 0,
       T(vk::kLeft, 0x4B, true, false, 0)},
      {"delete", Qt::Key_Delete, kNone, 111, true, true, 0x7F, 0,
       T(vk::kDelete, 0x53, true, true, 0x7F)},
      {"Shift+1 on a German keyboard", Qt::Key_Exclam, Qt::ShiftModifier, 2, true, true, '1', '!',
       T(vk::k0 + 1, 2, false, true, '1')},
      {"the plus key of a German keyboard", Qt::Key_Plus, kNone, 27, true, true, '+', '*',
       T(vk::kOemPlus, 27, false, true, '+')},
      {"Shift+plus on a US keyboard", Qt::Key_Plus, Qt::ShiftModifier, 13, true, true, '=', '+',
       T(vk::kOemPlus, 13, false, true, '=')},
      {"minus key", Qt::Key_Minus, kNone, 53, true, true, '-', '_',
       T(vk::kOemMinus, 53, false, true, '-')},
      {"period key", Qt::Key_Period, kNone, 52, true, true, '.', ':',
       T(vk::kOemPeriod, 52, false, true, '.')},
      {"space", Qt::Key_Space, kNone, 57, true, true, ' ', ' ',
       T(vk::kSpace, 57, false, true, ' ')},
      {"letter a", Qt::Key_A, kNone, 30, true, true, 'a', 'A', T(vk::kA, 30, false, true, 'a')},
      {"left Ctrl", Qt::Key_Control, Qt::ControlModifier, 29, true, true, 0, 0,
       T(vk::kControl, 0x1D, false, true, 0)},
      {"right Ctrl", Qt::Key_Control, Qt::ControlModifier, 97, true, true, 0, 0,
       T(vk::kControl, 0x1D, true, true, 0)},
      {"left Shift", Qt::Key_Shift, Qt::ShiftModifier, 42, true, true, 0, 0,
       T(vk::kShift, 42, false, true, 0)},
      {"F5", Qt::Key_F5, kNone, 63, true, true, 0, 0, T(vk::kF1 + 4, 63, false, true, 0)},
      {"backspace", Qt::Key_Backspace, kNone, 14, true, true, '\b', '\b',
       T(vk::kBack, 14, false, true, '\b')},
      // Synthesised events (the offscreen platform): Qt's key and modifiers alone.
      {"KP8 digit",
       Qt::Key_8,
       kKeypad,
       0,
       false,
       {},
       0,
       0,
       T(vk::kNumpad0 + 8, 0x48, false, true, '8')},
      {"KP8 cursor", Qt::Key_Up, kKeypad, 0, false, {}, 0, 0, T(vk::kUp, 0x48, false, false, 0)},
      {"Shift+KP8 cursor means NumLock on",
       Qt::Key_Up,
       kKeypadShift,
       0,
       false,
       {},
       0,
       0,
       T(vk::kNumpad0 + 8, 0x48, false, true, '8')},
      {"KP5 cursor",
       Qt::Key_Clear,
       kKeypad,
       0,
       false,
       {},
       0,
       0,
       T(vk::kClear, 0x4C, false, false, 0)},
      {"KP decimal",
       Qt::Key_Period,
       kKeypad,
       0,
       false,
       {},
       0,
       0,
       T(vk::kDecimal, 0x53, false, true, '.')},
      {"KP plus", Qt::Key_Plus, kKeypad, 0, false, {}, 0, 0, T(vk::kAdd, 0x4E, false, true, '+')},
      {"arrow", Qt::Key_Right, kNone, 0, false, {}, 0, 0, T(vk::kRight, 0, true, true, 0)},
      {"delete", Qt::Key_Delete, kNone, 0, false, {}, 0, 0, T(vk::kDelete, 0, true, true, 0)},
      {"digit", Qt::Key_5, kNone, 0, false, {}, 0, 0, T(vk::k0 + 5, 0, false, true, '5')},
      {"Shift+digit",
       Qt::Key_5,
       Qt::ShiftModifier,
       0,
       false,
       {},
       0,
       0,
       T(vk::k0 + 5, 0, false, true, '5')},
      {"plus", Qt::Key_Plus, kNone, 0, false, {}, 0, 0, T(vk::kOemPlus, 0, false, true, '+')},
      {"minus", Qt::Key_Minus, kNone, 0, false, {}, 0, 0, T(vk::kOemMinus, 0, false, true, '-')},
      {"period", Qt::Key_Period, kNone, 0, false, {}, 0, 0, T(vk::kOemPeriod, 0, false, true, '.')},
      {"space", Qt::Key_Space, kNone, 0, false, {}, 0, 0, T(vk::kSpace, 0, false, true, ' ')},
      {"letter", Qt::Key_Q, kNone, 0, false, {}, 0, 0, T(vk::kA + 16, 0, false, true, 'q')},
      {"Shift",
       Qt::Key_Shift,
       Qt::ShiftModifier,
       0,
       false,
       {},
       0,
       0,
       T(vk::kShift, 0, false, true, 0)},
      {"Ctrl",
       Qt::Key_Control,
       Qt::ControlModifier,
       0,
       false,
       {},
       0,
       0,
       T(vk::kControl, 0, false, true, 0)},
  };
  test::QtApp();  // the events' keyboard device belongs to the application
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    FakeLayout layout;
    layout.info.NumLock = k.numLock;
    layout.info.Unshifted = k.unshifted;
    layout.info.Level2 = k.level2;
    // X keycodes are evdev codes plus 8, so KP8's 72 is sent as native 80. A zero code stays zero,
    // which marks a synthesised event.
    const uint32_t native = k.evdev ? k.evdev + 8 : 0;
    QKeyEvent e(QEvent::KeyPress, k.key, k.mods, native, 0, 0);
    // A null layout makes the translation rely on the event's key and modifiers alone.
    const TranslatedKey t = TranslateKey(e, k.onX ? &layout : nullptr);
    EXPECT_EQ(t.Vk, k.expected.Vk);
    EXPECT_EQ(t.Scan, k.expected.Scan);
    EXPECT_EQ(t.Extended, k.expected.Extended);
    EXPECT_EQ(t.NumLock, k.expected.NumLock);
    EXPECT_EQ(t.UnshiftedChar, k.expected.UnshiftedChar);
    // Only rows with a layout can check the query. Exactly one call, with the native code and not
    // the evdev code.
    if (k.onX) {
      EXPECT_EQ(layout.asked, std::vector<uint32_t>{native});
    }
  }
}

// The keypad digit table the key handling recognises keypad digits by.
TEST(KeyTranslator, ScanCodesOfTheKeypad) {
  // Indexed by digit minus one: KP1 is 0x4F, End, and KP9 is 0x49, PageUp (kPrior). The navs entry
  // at each index is the cursor key on that digit's keypad key.
  const int32_t scans[] = {0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
  const int32_t navs[] = {vk::kEnd,   vk::kDown, vk::kNext, vk::kLeft, vk::kClear,
                          vk::kRight, vk::kHome, vk::kUp,   vk::kPrior};
  // For each digit, the numpad vk and its cursor vk share one scan code. That scan code maps back
  // to the cursor vk, not to the digit, and the digit's fixed character is the digit itself.
  for (int n = 1; n <= 9; ++n) {
    EXPECT_EQ(ScanCodeOfVk(vk::kNumpad0 + n), scans[n - 1]) << n;
    EXPECT_EQ(ScanCodeOfVk(navs[n - 1]), scans[n - 1]) << n;
    EXPECT_EQ(VkOfScanCode(scans[n - 1]), navs[n - 1]) << n;
    EXPECT_EQ(FixedCharOfVk(vk::kNumpad0 + n), static_cast<uint32_t>('0' + n));
  }
  // Keys outside the table: kA has no scan code, 0x10 has no vk, and a letter has no fixed
  // character, while kAdd does.
  EXPECT_EQ(ScanCodeOfVk(vk::kA), 0);
  EXPECT_EQ(VkOfScanCode(0x10), 0);
  EXPECT_EQ(FixedCharOfVk(vk::kAdd), '+');
  EXPECT_EQ(FixedCharOfVk(vk::kA), 0u);
}

}  // namespace
}  // namespace nb
