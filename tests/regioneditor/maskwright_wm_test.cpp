// The editor's mouse modes under a window manager: the main window vanishes, the manager moves
// the focus elsewhere, and Escape, pressed on the X server, still ends the add mode. The test
// starts its own Xvfb with openbox on it; without them it is skipped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <functional>
#include <memory>

#include "tests/regioneditor/editor_fixture.h"
#include "tests/support/run_tool.h"
#include "tests/support/wait_for.h"
#include "tests/support/x11_test_main.h"
#include "ui_mw_main.h"

namespace mw::test {
namespace {

bool g_haveWindowManager = false;

using nb::test::RunTool;
using nb::test::WaitFor;

class MaskwrightUnderWindowManager : public EditorFixture {
 protected:
  void SetUp() override {
    if (!g_haveWindowManager) GTEST_SKIP() << "no X server with openbox could be started";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is missing";
    EditorFixture::SetUp();
  }
};

TEST_F(MaskwrightUnderWindowManager, EscapeEndsTheAddMode) {
  OpenPicture(WriteBmp("a.bmp", 200, 150));
  TypeRegion(kKindAdd, {{10, 10}});
  Main().show();
  Main().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main())) << "the window did not become active";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Bitmap())) << "the window was not shown";
  const QSize full = Main().size();

  QTest::mouseClick(C().Button_AddMouse, Qt::LeftButton);
  ASSERT_TRUE(Main().Mouse().InAddMouseMode());
  ASSERT_TRUE(WaitFor([this] { return !Main().windowHandle()->isExposed(); }))
      << "the main window did not vanish";
  // The key goes through the X server, where the window manager decides who gets it.
  ASSERT_TRUE(RunTool("xdotool", {"key", "Escape"}));
  EXPECT_TRUE(WaitFor([this] { return !Main().Mouse().InAddMouseMode(); }))
      << "Escape did not end the mode";
  EXPECT_EQ(Main().size(), full);
  EXPECT_TRUE(WaitFor([this] { return Main().windowHandle()->isExposed(); }))
      << "the main window did not come back";
  EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// openbox on the test's own display, ended with the test program.
class WindowManager {
 public:
  explicit WindowManager(const QString& display) {
    if (QStandardPaths::findExecutable("openbox").isEmpty()) return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    wm_.setProcessEnvironment(env);
    wm_.start("openbox", {"--sm-disable"});
    if (!wm_.waitForStarted()) return;
    // Running once it has announced itself on the root window.
    running_ = WaitForAnnouncement(env);
  }
  ~WindowManager() {
    if (wm_.state() != QProcess::NotRunning) {
      wm_.terminate();
      if (!wm_.waitForFinished(5000)) wm_.kill();
      wm_.waitForFinished(5000);
    }
  }
  bool Running() const { return running_; }

 private:
  bool WaitForAnnouncement(const QProcessEnvironment& env) {
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
      QProcess p;
      p.setProcessEnvironment(env);
      p.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
      if (p.waitForFinished(5000) && p.readAllStandardOutput().contains("window id")) return true;
      if (wm_.state() == QProcess::NotRunning) return false;
      QThread::msleep(20);
    }
    return false;
  }

  QProcess wm_;
  bool running_ = false;
};

}  // namespace
}  // namespace mw::test

int main(int argc, char** argv) {
  std::unique_ptr<mw::test::WindowManager> wm;
  return nb::test::RunX11Tests<QApplication>(
      argc, argv, "maskwright-wm-test",
      {.WithServer =
           [&wm] {
             if (!nb::test::HaveX11Display()) return;
             wm = std::make_unique<mw::test::WindowManager>(qEnvironmentVariable("DISPLAY"));
             mw::test::g_haveWindowManager = wm->Running();
           },
       // The manager ends with the application, before the server.
       .Finish = [&wm] { wm.reset(); }});
}
