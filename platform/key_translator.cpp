#include "platform/key_translator.h"

#include <QKeyEvent>

#include <array>

namespace nb {

namespace {

// The keypad keys that carry a digit with NumLock on and a cursor key without it. Their PC scan
// codes equal their evdev codes.
struct KeypadDigitKey {
  int32_t Scan;
  int32_t DigitVk;
  int32_t NavVk;
  Qt::Key NavQtKey;  // Qt's key for it without NumLock
};
constexpr std::array<KeypadDigitKey, 11> kKeypadDigits = {{
    {0x52, vk::kNumpad0 + 0, vk::kInsert, Qt::Key_Insert},
    {0x4F, vk::kNumpad0 + 1, vk::kEnd, Qt::Key_End},
    {0x50, vk::kNumpad0 + 2, vk::kDown, Qt::Key_Down},
    {0x51, vk::kNumpad0 + 3, vk::kNext, Qt::Key_PageDown},
    {0x4B, vk::kNumpad0 + 4, vk::kLeft, Qt::Key_Left},
    {0x4C, vk::kNumpad0 + 5, vk::kClear, Qt::Key_Clear},
    {0x4D, vk::kNumpad0 + 6, vk::kRight, Qt::Key_Right},
    {0x47, vk::kNumpad0 + 7, vk::kHome, Qt::Key_Home},
    {0x48, vk::kNumpad0 + 8, vk::kUp, Qt::Key_Up},
    {0x49, vk::kNumpad0 + 9, vk::kPrior, Qt::Key_PageUp},
    {0x53, vk::kDecimal, vk::kDelete, Qt::Key_Delete},
}};

// The keypad's other keys, by evdev code.
struct KeypadOtherKey {
  int32_t Evdev;
  int32_t Scan;
  int32_t Vk;
  bool Extended;
  uint32_t Char;
  Qt::Key QtKey;
};
constexpr std::array<KeypadOtherKey, 5> kKeypadOthers = {{
    {74, 0x4A, vk::kSubtract, false, '-', Qt::Key_Minus},
    {78, 0x4E, vk::kAdd, false, '+', Qt::Key_Plus},
    {55, 0x37, vk::kMultiply, false, '*', Qt::Key_Asterisk},
    {98, 0x35, vk::kDivide, true, '/', Qt::Key_Slash},
    {96, 0x1C, vk::kReturn, true, '\r', Qt::Key_Enter},
}};

// Keys of the extended block outside the keypad: evdev code and PC scan code.
struct ExtendedKey {
  int32_t Evdev;
  int32_t Scan;
};
constexpr std::array<ExtendedKey, 17> kExtendedKeys = {{
    {97, 0x1D},   // right Ctrl
    {100, 0x38},  // right Alt
    {102, 0x47},  // Home
    {103, 0x48},  // Up
    {104, 0x49},  // Page Up
    {105, 0x4B},  // Left
    {106, 0x4D},  // Right
    {107, 0x4F},  // End
    {108, 0x50},  // Down
    {109, 0x51},  // Page Down
    {110, 0x52},  // Insert
    {111, 0x53},  // Delete
    {99, 0x37},   // Print
    {69, 0x45},   // NumLock
    {125, 0x5B},  // left Windows key
    {126, 0x5C},  // right Windows key
    {127, 0x5D},  // menu key
}};

// Virtual keys of the keys that produce no character.
struct QtKeyVk {
  Qt::Key Key;
  int32_t Vk;
};
constexpr std::array<QtKeyVk, 32> kQtKeyVks = {{
    {Qt::Key_Backspace, vk::kBack},   {Qt::Key_Tab, vk::kTab},
    {Qt::Key_Backtab, vk::kTab},      {Qt::Key_Clear, vk::kClear},
    {Qt::Key_Return, vk::kReturn},    {Qt::Key_Enter, vk::kReturn},
    {Qt::Key_Shift, vk::kShift},      {Qt::Key_Control, vk::kControl},
    {Qt::Key_Alt, vk::kMenu},         {Qt::Key_AltGr, vk::kMenu},
    {Qt::Key_Pause, vk::kPause},      {Qt::Key_CapsLock, vk::kCapital},
    {Qt::Key_Escape, vk::kEscape},    {Qt::Key_Space, vk::kSpace},
    {Qt::Key_PageUp, vk::kPrior},     {Qt::Key_PageDown, vk::kNext},
    {Qt::Key_End, vk::kEnd},          {Qt::Key_Home, vk::kHome},
    {Qt::Key_Left, vk::kLeft},        {Qt::Key_Up, vk::kUp},
    {Qt::Key_Right, vk::kRight},      {Qt::Key_Down, vk::kDown},
    {Qt::Key_Print, vk::kSnapshot},   {Qt::Key_SysReq, vk::kSnapshot},
    {Qt::Key_Insert, vk::kInsert},    {Qt::Key_Delete, vk::kDelete},
    {Qt::Key_Meta, vk::kLWin},        {Qt::Key_Super_L, vk::kLWin},
    {Qt::Key_Super_R, vk::kLWin + 1}, {Qt::Key_Menu, vk::kApps},
    {Qt::Key_NumLock, vk::kNumLock},  {Qt::Key_ScrollLock, vk::kScroll},
}};

bool IsCursorBlockKey(int key) {
  switch (key) {
    case Qt::Key_Insert:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Print:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Menu:
    case Qt::Key_NumLock:
    case Qt::Key_AltGr:
      return true;
    default:
      return false;
  }
}

bool IsDigitKey(int key) {
  return key >= Qt::Key_0 && key <= Qt::Key_9;
}

// The virtual key of a key that produces the character C without modifiers.
int32_t VkOfChar(uint32_t c) {
  if (c >= '0' && c <= '9') return vk::k0 + static_cast<int32_t>(c - '0');
  if (c >= 'a' && c <= 'z') return vk::kA + static_cast<int32_t>(c - 'a');
  if (c >= 'A' && c <= 'Z') return vk::kA + static_cast<int32_t>(c - 'A');
  switch (c) {
    case ' ':
      return vk::kSpace;
    case '+':
    case '=':  // the key of "=" and "+" on a US keyboard
      return vk::kOemPlus;
    case ',':
      return vk::kOemComma;
    case '-':
      return vk::kOemMinus;
    case '.':
      return vk::kOemPeriod;
    default:
      return 0;
  }
}

// Without the layout: Qt's key stands for the key's own character.
uint32_t CharOfQtKey(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint32_t>(key - Qt::Key_A + 'a');
  if (key >= 0x20 && key < 0x7F) return static_cast<uint32_t>(key);
  switch (key) {
    case Qt::Key_Backspace:
      return '\b';
    case Qt::Key_Tab:
      return '\t';
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return '\r';
    case Qt::Key_Escape:
      return 0x1B;
    default:
      return 0;
  }
}

}  // namespace

int32_t ScanCodeOfVk(int32_t v) {
  for (const KeypadDigitKey& k : kKeypadDigits)
    if (k.DigitVk == v || k.NavVk == v) return k.Scan;
  for (const KeypadOtherKey& k : kKeypadOthers)
    if (k.Vk == v) return k.Scan;
  return 0;
}

int32_t VkOfScanCode(int32_t scan) {
  for (const KeypadDigitKey& k : kKeypadDigits)
    if (k.Scan == scan) return k.NavVk;
  for (const KeypadOtherKey& k : kKeypadOthers)
    if (k.Scan == scan) return k.Vk;
  return 0;
}

uint32_t FixedCharOfVk(int32_t v) {
  if (v >= vk::kNumpad0 && v <= vk::kNumpad0 + 9)
    return static_cast<uint32_t>('0' + v - vk::kNumpad0);
  switch (v) {
    case vk::kMultiply:
      return '*';
    case vk::kAdd:
      return '+';
    case vk::kSubtract:
      return '-';
    case vk::kDivide:
      return '/';
    case vk::kSpace:
      return ' ';
    default:
      return 0;
  }
}

TranslatedKey TranslateKey(const QKeyEvent& e, KeyboardLayout* layout) {
  const int key = e.key();
  const Qt::KeyboardModifiers mods = e.modifiers();
  const bool keypad = mods.testFlag(Qt::KeypadModifier);
  const bool shift = mods.testFlag(Qt::ShiftModifier);
  // The native code is the evdev code + 8 on X and Wayland; synthesised events carry 0.
  const uint32_t native = e.nativeScanCode();
  const int32_t evdev = native > 8 ? static_cast<int32_t>(native - 8) : -1;
  LayoutKeyInfo info;
  if (layout) info = layout->Query(native > 8 ? native : 0);

  TranslatedKey r;
  r.NumLock = info.NumLock.value_or(true);

  // Keypad digits: the digit with NumLock on, the cursor key without.
  const KeypadDigitKey* digitKey = nullptr;
  for (const KeypadDigitKey& k : kKeypadDigits) {
    if (evdev >= 0 ? evdev == k.Scan
                   : keypad && (key == k.NavQtKey ||
                                (k.DigitVk == vk::kDecimal
                                     ? key == Qt::Key_Period || key == Qt::Key_Comma
                                     : key == Qt::Key_0 + (k.DigitVk - vk::kNumpad0)))) {
      digitKey = &k;
      break;
    }
  }
  if (digitKey) {
    const bool digitShown = IsDigitKey(key) || key == Qt::Key_Period || key == Qt::Key_Comma;
    // X shows the digit when NumLock is on, or when it is off and Shift is held.
    const bool numLock = info.NumLock.value_or(digitShown != shift);
    r.NumLock = numLock;
    r.Scan = digitKey->Scan;
    r.Extended = false;
    if (!numLock) {
      r.Vk = digitKey->NavVk;
      return r;
    }
    r.Vk = digitKey->DigitVk;
    if (r.Vk == vk::kDecimal) {
      r.UnshiftedChar = info.Level2 != 0 ? info.Level2 : (key == Qt::Key_Comma ? ',' : '.');
    } else {
      r.UnshiftedChar = FixedCharOfVk(r.Vk);
    }
    return r;
  }
  for (const KeypadOtherKey& k : kKeypadOthers) {
    if (evdev >= 0 ? evdev == k.Evdev : keypad && key == k.QtKey) {
      r.Vk = k.Vk;
      r.Scan = k.Scan;
      r.Extended = k.Extended;
      r.UnshiftedChar = k.Char;
      return r;
    }
  }

  // Every other key.
  if (evdev >= 0) {
    if (evdev <= 88) r.Scan = evdev;  // the first 88 evdev codes are the PC scan codes
    for (const ExtendedKey& k : kExtendedKeys) {
      if (k.Evdev == evdev) {
        r.Scan = k.Scan;
        r.Extended = true;
      }
    }
  } else {
    r.Extended = !keypad && IsCursorBlockKey(key);
  }
  r.UnshiftedChar = layout && native > 8 ? info.Unshifted : CharOfQtKey(key);
  for (const QtKeyVk& k : kQtKeyVks) {
    if (k.Key == key) {
      r.Vk = k.Vk;
      break;
    }
  }
  if (r.Vk == 0 && key >= Qt::Key_F1 && key <= Qt::Key_F24) r.Vk = vk::kF1 + (key - Qt::Key_F1);
  if (r.Vk == 0) r.Vk = VkOfChar(r.UnshiftedChar);
  if (r.Vk == 0 && key >= Qt::Key_A && key <= Qt::Key_Z) r.Vk = vk::kA + (key - Qt::Key_A);
  if (r.Vk == 0 && IsDigitKey(key)) r.Vk = vk::k0 + (key - Qt::Key_0);
  return r;
}

}  // namespace nb
