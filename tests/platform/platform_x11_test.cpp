// The platform layer on a real X server: the keyboard layout as the server has it now, and the
// clipboard held by another program. The tests start their own Xvfb unless NUMBRA_TEST_DISPLAY
// names a display; without an X server they are skipped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <memory>
#include <string>

#include <xcb/xcb.h>

#include "platform/key_translator.h"
#include "platform/qt_clipboard.h"
#include "platform/virtual_keys.h"
#include "tests/support/x11_test_main.h"

namespace nb {
namespace {

using X11Platform = test::X11Test;

// X key codes (the evdev code + 8) of three keys of the main keyboard.
constexpr uint32_t kKeyMinus = 12 + 8;       // "-" on a US keyboard, "ß" on a German one
constexpr uint32_t kKeyRightBrace = 27 + 8;  // "]" on a US keyboard, "+" on a German one
constexpr uint32_t kKeySlash = 53 + 8;       // "/" on a US keyboard, "-" on a German one

TranslatedKey Press(uint32_t keycode) {
  const QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, keycode, 0, 0);
  return TranslateKey(e);
}

bool SetLayout(const QString& layout) {
  QProcess p;
  p.start("setxkbmap", {"-layout", layout});
  return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The server reports a new keymap after setxkbmap has ended; waits until the key shows Char.
bool WaitForChar(uint32_t keycode, uint32_t c) {
  QElapsedTimer timer;
  timer.start();
  while (Press(keycode).UnshiftedChar != c && timer.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return Press(keycode).UnshiftedChar == c;
}

TEST_F(X11Platform, ALayoutChosenWhileTheProgramRunsIsFollowed) {
  if (QStandardPaths::findExecutable("setxkbmap").isEmpty()) GTEST_SKIP() << "no setxkbmap";
  ASSERT_TRUE(SetLayout("us"));
  ASSERT_TRUE(WaitForChar(kKeyRightBrace, ']')) << "the us layout did not arrive";
  ASSERT_NE(SystemKeyboardLayout(), nullptr);
  EXPECT_EQ(Press(kKeyMinus).Vk, vk::kOemMinus);

  ASSERT_TRUE(SetLayout("de"));
  EXPECT_TRUE(WaitForChar(kKeyRightBrace, '+')) << "the de layout did not arrive";
  EXPECT_EQ(Press(kKeyRightBrace).Vk, vk::kOemPlus);
  EXPECT_EQ(Press(kKeySlash).UnshiftedChar, static_cast<uint32_t>('-'));
  EXPECT_EQ(Press(kKeySlash).Vk, vk::kOemMinus);
  EXPECT_EQ(Press(kKeyMinus).UnshiftedChar, 0xDFu);  // ß

  ASSERT_TRUE(SetLayout("us"));
  EXPECT_TRUE(WaitForChar(kKeyRightBrace, ']')) << "the us layout did not come back";
  EXPECT_EQ(Press(kKeyMinus).Vk, vk::kOemMinus);
}

// Another program on its own connection that takes the clipboard and then never answers.
class SilentClipboardOwner {
 public:
  SilentClipboardOwner() {
    c_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c_)) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    window_ = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const char name[] = "CLIPBOARD";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, sizeof name - 1, name), nullptr);
    if (!atom) return;
    clipboard_ = atom->atom;
    free(atom);
    xcb_set_selection_owner(c_, window_, clipboard_, XCB_CURRENT_TIME);
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, clipboard_), nullptr);
    owns_ = owner && owner->owner == window_;
    free(owner);
  }
  ~SilentClipboardOwner() { xcb_disconnect(c_); }
  bool Owns() const { return owns_; }
  // The requests for the clipboard's content that came in so far, none of them answered.
  int Requests() {
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
      if ((e->response_type & 0x7F) == XCB_SELECTION_REQUEST) ++requests_;
      free(e);
    }
    return requests_;
  }

 private:
  xcb_connection_t* c_ = nullptr;
  xcb_window_t window_ = 0;
  xcb_atom_t clipboard_ = 0;
  bool owns_ = false;
  int requests_ = 0;
};

TEST_F(X11Platform, APasteAsksAClipboardOwnerThatNeverAnswersOnce) {
  SilentClipboardOwner owner;
  ASSERT_TRUE(owner.Owns());
  // Qt learns of the new owner.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

  // The paste: is there text, then take it.
  QtClipboard clip;
  std::string text;
  if (clip.IsTextAvailable() && clip.Open()) {
    clip.GetText(text);
    clip.Close();
  }
  EXPECT_EQ(text, "");
  EXPECT_EQ(owner.Requests(), 1);
}

}  // namespace
}  // namespace nb

int main(int argc, char** argv) {
  return nb::test::RunX11Tests<QApplication>(argc, argv, "numbra-platform-x11-test");
}
