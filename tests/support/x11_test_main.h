// The start of the test programs that need a real X server: the display NUMBRA_TEST_DISPLAY
// names, or else a private Xvfb, is chosen before the application exists. Without either, Qt
// draws offscreen and the tests skip themselves on HaveX11Display().
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <string>

#include "tests/support/x11_display.h"

namespace nb::test {

// Whether the tests of this program have an X server; set by RunX11Tests.
inline bool& HaveX11Display() {
  static bool have = false;
  return have;
}

// The fixture of tests that only need the display.
class X11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveX11Display()) GTEST_SKIP() << "no X server could be started";
  }
};

// The whole main() of such a test program. App is QApplication or QCoreApplication, made under
// Name once the display is chosen; Prepare runs with it in place, before the tests.
template <class App>
int RunX11Tests(int argc, char** argv, const char* name,
                const std::function<void()>& prepare = {}) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QByteArray display = qgetenv("NUMBRA_TEST_DISPLAY");
  std::unique_ptr<XvfbServer> xvfb;
  if (display.isEmpty()) {
    xvfb = std::make_unique<XvfbServer>();
    display = QByteArray::fromStdString(xvfb->Display());
  }
  HaveX11Display() = !display.isEmpty();
  if (HaveX11Display()) {
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  // The application ends before the server it speaks to.
  std::string programName = name;
  int qtArgc = 1;
  char* qtArgv[] = {programName.data(), nullptr};
  App app(qtArgc, qtArgv);
  if (prepare) prepare();
  return RUN_ALL_TESTS();
}

}  // namespace nb::test
