#include "tests/support/server_input.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>

namespace nb::test {

ServerInput::ServerInput(const std::string& display)
    : display_(display.empty() ? nullptr : XOpenDisplay(display.c_str())) {}

ServerInput::~ServerInput() {
  if (!display_) return;
  while (!held_.empty()) Up(held_.back());
  XCloseDisplay(display_);
}

bool ServerInput::Usable() const {
  int event = 0, error = 0, major = 0, minor = 0;
  return display_ && XTestQueryExtension(display_, &event, &error, &major, &minor);
}

void ServerInput::Down(unsigned long keysym) {
  Send(keysym, true);
  held_.push_back(keysym);
}

void ServerInput::Up(unsigned long keysym) {
  Send(keysym, false);
  held_.erase(std::remove(held_.begin(), held_.end(), keysym), held_.end());
}

void ServerInput::Click(unsigned long keysym) {
  Down(keysym);
  Up(keysym);
}

void ServerInput::FocusAsWindowManager(uint64_t window) {
  if (!display_) return;
  XSetInputFocus(display_, static_cast<Window>(window), RevertToParent, CurrentTime);
  XSync(display_, False);
}

void ServerInput::CloseAsWindowManager(uint64_t window) {
  if (!display_) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = static_cast<Window>(window);
  e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, static_cast<Window>(window), False, NoEventMask, &e);
  XSync(display_, False);
}

void ServerInput::Type(const std::string& text) {
  for (const char c : text) Click(c == '-' ? XK_minus : XK_0 + static_cast<unsigned long>(c - '0'));
}

void ServerInput::ClickAt(int x, int y) {
  if (!display_) return;
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
}

uint64_t ServerInput::TopLevelAt(int x, int y) const {
  if (!display_) return 0;
  const Window root = DefaultRootWindow(display_);
  Window child = 0;
  int atX = 0, atY = 0;
  // The topmost mapped child of the root that holds the point.
  if (!XTranslateCoordinates(display_, root, root, x, y, &atX, &atY, &child)) return 0;
  return child;
}

uint64_t ServerInput::FocusWindow() const {
  if (!display_) return 0;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return focus;
}

void ServerInput::Send(unsigned long keysym, bool down) {
  if (!display_) return;
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), down ? True : False, CurrentTime);
  XSync(display_, False);
}

}  // namespace nb::test
