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
#include <type_traits>

#include "tests/support/modal_dialogs.h"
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

// What a test program adds to the start: WithServer runs once the display is chosen, before the
// application exists; Prepare with the application in place, before the tests; Finish after
// them, while the application and the server still exist.
struct X11TestSetup {
  std::function<void()> WithServer{};
  std::function<void()> Prepare{};
  std::function<void()> Finish{};
  // A program that only drives other programs on the server draws nothing there itself.
  bool DrawOffscreen = false;
};

// The whole main() of such a test program. App is QApplication or QCoreApplication, made under
// Name once the display is chosen.
template <class App>
int RunX11Tests(int argc, char** argv, const char* name, const X11TestSetup& setup = {}) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QByteArray display = qgetenv("NUMBRA_TEST_DISPLAY");
  std::unique_ptr<XvfbServer> xvfb;
  if (display.isEmpty()) {
    xvfb = std::make_unique<XvfbServer>();
    display = QByteArray::fromStdString(xvfb->Display());
  }
  HaveX11Display() = !display.isEmpty();
  if (HaveX11Display()) qputenv("DISPLAY", display);
  qputenv("QT_QPA_PLATFORM", HaveX11Display() && !setup.DrawOffscreen ? "xcb" : "offscreen");
  if (setup.WithServer) setup.WithServer();
  // The application ends before the server it speaks to.
  std::string programName = name;
  int qtArgc = 1;
  char* qtArgv[] = {programName.data(), nullptr};
  App app(qtArgc, qtArgv);
  if constexpr (std::is_base_of_v<QApplication, App>) WatchModalDialogs();
  if (setup.Prepare) setup.Prepare();
  const int result = RUN_ALL_TESTS();
  if (setup.Finish) setup.Finish();
  return result;
}

}  // namespace nb::test
