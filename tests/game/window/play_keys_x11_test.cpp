// The play keys on a real X server: the keys come from the server as a player's keyboard sends
// them, while the automatic solver runs and pumps the messages itself.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "game/window/numbra_windows.h"
#include "game/window/qt_engine_platform.h"
#include "platform/error_box.h"
#include "platform/shortcut_suppressor.h"
#include "tests/game/window/window_test_support.h"
#include "tests/support/server_input.h"
#include "tests/support/x11_test_main.h"

namespace nb {
namespace {

using X11PlayKeys = test::X11Test;

// F3 starts the run and, pressed again while the run pumps the messages, stops it as the Start
// button does; F6, another shortcut, stays held back during the run.
TEST_F(X11PlayKeys, F3StopsTheRunningSolver) {
  // Keys on the server's keyboard go to the window that has the input focus.
  test::ServerInput keyboard{qEnvironmentVariable("DISPLAY").toStdString()};
  ASSERT_TRUE(keyboard.Usable()) << "the display has no XTest";
  testing::TempSettings settings;
  QtEnginePlatform platform;
  ShortcutSuppressor suppressor;
  SetErrorBoxHook([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
  MainFormContext context = testing::TestFormContext(settings, platform);
  context.ScreenSize = {};
  NumbraWindows windows(std::move(context));
  TSudokuMainForm& form = windows.MainForm();
  form.Commands().Action_SamplesExecute();
  // A third of a second a field: the whole run would take most of a minute.
  settings.g.StepDelayMs = 300;
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form)) << "the window did not become active";
  PlayController& c = form.Controller();

  int fills = 0;
  QObject::connect(form.Actions().FindAction(QStringLiteral("Action_Help_Set1To9_AllFields")),
                   &QAction::triggered, [&] { ++fills; });
  // Looks in while the run pumps: once it goes, F6 and then F3 come from the server.
  bool sent = false;
  QTimer during;
  during.setInterval(20);
  QObject::connect(&during, &QTimer::timeout, [&] {
    if (sent || !c.AutoMode() || !ShortcutSuppressor::Pumping()) return;
    sent = true;
    keyboard.Click(XK_F6);
    keyboard.Click(XK_F3);
  });
  during.start();
  // The run goes on inside the event processing that took the first F3; a run that F3 did not
  // stop ends here, by its button's command, so that the test does not wait for its end.
  bool stoppedByButton = false;
  QTimer late;
  late.setSingleShot(true);
  late.setInterval(30000);
  QObject::connect(&late, &QTimer::timeout, [&] {
    if (!c.AutoMode()) return;
    stoppedByButton = true;
    form.Commands().Action_StartExecute();
  });
  late.start();
  keyboard.Click(XK_F3);
  QElapsedTimer t;
  t.start();
  while (!(sent && !c.AutoMode()) && t.elapsed() < 120000) QTest::qWait(20);
  during.stop();
  late.stop();

  EXPECT_TRUE(sent) << "the run did not start";
  EXPECT_FALSE(c.AutoMode()) << "the run did not end";
  EXPECT_FALSE(stoppedByButton) << "F3 did not stop the run";
  EXPECT_FALSE(c.TestStateBit(8)) << "the run went on to the end";
  EXPECT_TRUE(c.TestStateBit(10));
  EXPECT_EQ(fills, 0);
  SetErrorBoxHook(nullptr);
}

}  // namespace
}  // namespace nb
