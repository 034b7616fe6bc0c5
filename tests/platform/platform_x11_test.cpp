// The platform layer on a real X server: the keyboard layout as the server has it now, and the
// clipboard held by another program. The tests start their own Xvfb unless NUMBRA_TEST_DISPLAY
// names a display; without an X server they are skipped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <string>

#include "platform/key_translator.h"
#include "platform/virtual_keys.h"
#include "tests/game/x11_display.h"

namespace nb {
namespace {

bool g_haveDisplay = false;

class X11Platform : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!g_haveDisplay) GTEST_SKIP() << "no X server could be started";
  }
};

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
  ASSERT_TRUE(WaitForChar(kKeyRightBrace, ']'));
  ASSERT_NE(SystemKeyboardLayout(), nullptr);
  EXPECT_EQ(Press(kKeyMinus).Vk, vk::kOemMinus);

  ASSERT_TRUE(SetLayout("de"));
  EXPECT_TRUE(WaitForChar(kKeyRightBrace, '+'));
  EXPECT_EQ(Press(kKeyRightBrace).Vk, vk::kOemPlus);
  EXPECT_EQ(Press(kKeySlash).UnshiftedChar, static_cast<uint32_t>('-'));
  EXPECT_EQ(Press(kKeySlash).Vk, vk::kOemMinus);
  EXPECT_EQ(Press(kKeyMinus).UnshiftedChar, 0xDFu);  // ß

  ASSERT_TRUE(SetLayout("us"));
  EXPECT_TRUE(WaitForChar(kKeyRightBrace, ']'));
  EXPECT_EQ(Press(kKeyMinus).Vk, vk::kOemMinus);
}

}  // namespace
}  // namespace nb

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QByteArray display = qgetenv("NUMBRA_TEST_DISPLAY");
  std::unique_ptr<nb::test::XvfbServer> xvfb;
  if (display.isEmpty()) {
    xvfb = std::make_unique<nb::test::XvfbServer>();
    display = QByteArray::fromStdString(xvfb->Display());
  }
  nb::g_haveDisplay = !display.isEmpty();
  if (nb::g_haveDisplay) {
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  int result = 1;
  {
    int qtArgc = 1;
    char name[] = "numbra-platform-x11-test";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
