#include "platform/key_translator.h"

#include <QKeyEvent>

#include <array>

#include "platform/key_tables.h"

namespace nb {

namespace {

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

// The virtual key of a key that produces no character, by Qt's key; 0 for the others.
int32_t VkOfQtKey(int key) {
  for (const QtKeyVk& k : kQtKeyVks)
    if (k.Key == key) return k.Vk;
  return 0;
}

// Qt's key for a keypad key other than the digits, when an event carries no native code.
int QtKeyOfKeypadVk(int32_t v) {
  switch (v) {
    case vk::kSubtract:
      return Qt::Key_Minus;
    case vk::kAdd:
      return Qt::Key_Plus;
    case vk::kMultiply:
      return Qt::Key_Asterisk;
    case vk::kDivide:
      return Qt::Key_Slash;
    case vk::kReturn:
      return Qt::Key_Enter;
    default:
      return 0;
  }
}

}  // namespace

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
  for (const KeypadDigitKey& k : KeypadDigitKeys()) {
    // Qt's key for the cursor key without NumLock is the one whose virtual key it is.
    if (evdev >= 0 ? evdev == k.Scan
                   : keypad && (VkOfQtKey(key) == k.NavVk ||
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
  for (const KeypadOtherKey& k : KeypadOtherKeys()) {
    if (evdev >= 0 ? evdev == k.Evdev : keypad && key == QtKeyOfKeypadVk(k.Vk)) {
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
    if (const int32_t scan = ExtendedScanOfEvdev(evdev)) {
      r.Scan = scan;
      r.Extended = true;
    }
  } else {
    r.Extended = !keypad && IsCursorBlockKey(key);
  }
  r.UnshiftedChar = layout && native > 8 ? info.Unshifted : CharOfQtKey(key);
  r.Vk = VkOfQtKey(key);
  if (r.Vk == 0 && key >= Qt::Key_F1 && key <= Qt::Key_F24) r.Vk = vk::kF1 + (key - Qt::Key_F1);
  if (r.Vk == 0) r.Vk = VkOfChar(r.UnshiftedChar);
  if (r.Vk == 0 && key >= Qt::Key_A && key <= Qt::Key_Z) r.Vk = vk::kA + (key - Qt::Key_A);
  if (r.Vk == 0 && IsDigitKey(key)) r.Vk = vk::k0 + (key - Qt::Key_0);
  return r;
}

}  // namespace nb
