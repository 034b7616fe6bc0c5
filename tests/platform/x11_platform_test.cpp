// The platform both programs take: X11 on an X desktop and on a Wayland one (through XWayland),
// whatever the environment asks for, and a clear German word when there is no X server.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <optional>
#include <string>

#include "platform/x11_platform.h"
#include "tests/support/x11_test_main.h"

namespace nb {
namespace {

using std::nullopt;
using Opt = std::optional<std::string>;

// Each case gives the Qt platform asked for, the X display and the Wayland display, together with
// the platform expected to be set. An empty Chosen means nothing is set: either X11 was asked for
// already, or a platform that needs no display, such as offscreen or vnc, is kept.
TEST(QtPlatformChoice, X11IsTakenUnlessAnotherDisplayLessPlatformIsAskedFor) {
  struct Case {
    const char* what;
    Opt qtPlatform, display, wayland;
    Opt chosen;
  } cases[] = {
      {"an X desktop", nullopt, ":0", nullopt, "xcb"},
      {"a Wayland desktop with XWayland", nullopt, ":0", "wayland-0", "xcb"},
      {"a session that asks Qt for Wayland", "wayland", ":1", "wayland-0", "xcb"},
      {"a session that asks for Wayland first", "wayland;xcb", ":1", "wayland-0", "xcb"},
      {"an empty choice", "", ":0", nullopt, "xcb"},
      {"X11 asked for already", "xcb", ":0", "wayland-0", nullopt},
      {"offscreen, as the tests draw", "offscreen", nullopt, "wayland-0", nullopt},
      {"a VNC server", "vnc", nullopt, nullopt, nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string asked;
    const PlatformChoice choice =
        ChooseQtPlatform({c.qtPlatform, c.display, c.wayland}, "Numbra", [&](const std::string& d) {
          asked = d;
          return true;
        });
    EXPECT_EQ(choice.QtPlatform, c.chosen);
    EXPECT_EQ(choice.Problem, "");
    // The server is asked whenever X11 is to be taken.
    if (c.chosen || c.qtPlatform == "xcb") {
      EXPECT_EQ(asked, c.display.value_or(""));
    }
  }
}

// An unset or empty DISPLAY gives the "nicht gesetzt" text. A DISPLAY that does not answer is
// named in the text. The XWayland hint appears when a Wayland display is set or Wayland was asked
// for.
TEST(QtPlatformChoice, WithoutAnXServerTheProgramSaysWhy) {
  struct Case {
    Opt qtPlatform, display, wayland;
    bool answers;
    const char* problem;
  } cases[] = {
      {nullopt, nullopt, nullopt, true,
       "Numbra braucht einen X-Server (X11), aber DISPLAY ist nicht gesetzt."},
      {nullopt, "", "wayland-0", true,
       "Numbra braucht einen X-Server (X11, auf diesem Wayland-Desktop XWayland), aber DISPLAY "
       "ist nicht gesetzt."},
      {"wayland", nullopt, "wayland-0", true,
       "Numbra braucht einen X-Server (X11, auf diesem Wayland-Desktop XWayland), aber DISPLAY "
       "ist nicht gesetzt."},
      {"xcb", ":7", nullopt, false,
       "Numbra braucht einen X-Server (X11), aber unter DISPLAY=:7 antwortet keiner."},
      {nullopt, ":7", "wayland-0", false,
       "Numbra braucht einen X-Server (X11, auf diesem Wayland-Desktop XWayland), aber unter "
       "DISPLAY=:7 antwortet keiner."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const PlatformChoice choice = ChooseQtPlatform({c.qtPlatform, c.display, c.wayland}, "Numbra",
                                                   [&](const std::string&) { return c.answers; });
    EXPECT_EQ(choice.Problem, c.problem);
    // Whenever there is a problem, no platform is chosen.
    EXPECT_EQ(choice.QtPlatform, nullopt);
  }
}

TEST(QtPlatformChoice, TheXServerIsAskedWhetherItAnswers) {
  // This test needs a real X server from the test support code and is skipped when none could be
  // started.
  if (!test::HaveX11Display()) GTEST_SKIP() << "no X server could be started";
  EXPECT_TRUE(XServerReachable(qgetenv("DISPLAY").toStdString()));
  // A display number no server has.
  EXPECT_FALSE(XServerReachable(":65000"));
}

}  // namespace
}  // namespace nb
