// Both programs run on X11 only: they place their windows by absolute position and shape them,
// which a Wayland client cannot. On a Wayland desktop they take XWayland, whatever started
// them; without any X server they say so and end.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace nb {

// What the environment says about the displays.
struct DisplayEnvironment {
  std::optional<std::string> QtPlatform;  // QT_QPA_PLATFORM
  std::optional<std::string> Display;     // DISPLAY
  std::optional<std::string> WaylandDisplay;
};

struct PlatformChoice {
  // The value QT_QPA_PLATFORM is to get; none keeps it as it is.
  std::optional<std::string> QtPlatform;
  // Why the program cannot start: no X server (German, one line); empty when it can.
  std::string Problem;
};

// A platform other than Wayland that the environment names (offscreen, say) is kept; otherwise
// Qt is to take X11, on the X server DISPLAY names when Reachable finds it there.
PlatformChoice ChooseQtPlatform(const DisplayEnvironment& env, const std::string& program,
                                const std::function<bool(const std::string&)>& reachable);

// Whether an X server answers at Display.
bool XServerReachable(const std::string& display);

// Applies the choice for this process before the application object exists; false, with the
// problem written to standard error, when the program cannot start.
bool SelectX11Platform(const std::string& program);

}  // namespace nb
