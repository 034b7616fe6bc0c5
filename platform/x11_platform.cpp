#include "platform/x11_platform.h"

#include <cstdio>
#include <cstdlib>

#ifdef NUMBRA_HAVE_XKB_X11
#include <xcb/xcb.h>
#endif

namespace nb {

namespace {

std::optional<std::string> Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

bool NamesWayland(const std::string& platforms) {
  return platforms.find("wayland") != std::string::npos;
}

}  // namespace

PlatformChoice ChooseQtPlatform(const DisplayEnvironment& env, const std::string& program,
                                const std::function<bool(const std::string&)>& reachable) {
  PlatformChoice choice;
  const bool asked = env.QtPlatform && !env.QtPlatform->empty();
  // Another platform than X11 or Wayland was asked for on purpose (offscreen, vnc): it draws
  // without an X server.
  if (asked && !NamesWayland(*env.QtPlatform) && *env.QtPlatform != "xcb") return choice;
  const bool onWayland = env.WaylandDisplay && !env.WaylandDisplay->empty();
  const std::string needs = program + " braucht einen X-Server (X11" +
                            (onWayland ? ", auf diesem Wayland-Desktop XWayland" : "") + "), aber ";
  if (!env.Display || env.Display->empty()) {
    choice.Problem = needs + "DISPLAY ist nicht gesetzt.";
    return choice;
  }
  if (!reachable(*env.Display)) {
    choice.Problem = needs + "unter DISPLAY=" + *env.Display + " antwortet keiner.";
    return choice;
  }
  if (!asked || *env.QtPlatform != "xcb") choice.QtPlatform = "xcb";
  return choice;
}

bool XServerReachable(const std::string& display) {
#ifdef NUMBRA_HAVE_XKB_X11
  xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
  const bool ok = c && xcb_connection_has_error(c) == 0;
  if (c) xcb_disconnect(c);
  return ok;
#else
  // Without the X library the server is looked for by Qt itself.
  return !display.empty();
#endif
}

bool SelectX11Platform(const std::string& program) {
  const DisplayEnvironment env{Env("QT_QPA_PLATFORM"), Env("DISPLAY"), Env("WAYLAND_DISPLAY")};
  const PlatformChoice choice = ChooseQtPlatform(env, program, XServerReachable);
  if (!choice.Problem.empty()) {
    std::fprintf(stderr, "%s\n", choice.Problem.c_str());
    return false;
  }
  if (choice.QtPlatform) ::setenv("QT_QPA_PLATFORM", choice.QtPlatform->c_str(), 1);
  return true;
}

}  // namespace nb
