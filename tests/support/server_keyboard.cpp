#include "tests/support/server_keyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>

namespace nb::test {

ServerKeyboard::ServerKeyboard(const std::string& display)
    : display_(display.empty() ? nullptr : XOpenDisplay(display.c_str())) {}

ServerKeyboard::~ServerKeyboard() {
  if (!display_) return;
  while (!held_.empty()) Up(held_.back());
  XCloseDisplay(display_);
}

bool ServerKeyboard::Usable() const {
  int event = 0, error = 0, major = 0, minor = 0;
  return display_ && XTestQueryExtension(display_, &event, &error, &major, &minor);
}

void ServerKeyboard::Down(unsigned long keysym) {
  Send(keysym, true);
  held_.push_back(keysym);
}

void ServerKeyboard::Up(unsigned long keysym) {
  Send(keysym, false);
  held_.erase(std::remove(held_.begin(), held_.end(), keysym), held_.end());
}

void ServerKeyboard::Click(unsigned long keysym) {
  Down(keysym);
  Up(keysym);
}

void ServerKeyboard::FocusAsWindowManager(uint64_t window) {
  if (!display_) return;
  XSetInputFocus(display_, static_cast<Window>(window), RevertToParent, CurrentTime);
  XSync(display_, False);
}

void ServerKeyboard::CloseAsWindowManager(uint64_t window) {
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

uint64_t ServerKeyboard::FocusWindow() const {
  if (!display_) return 0;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  return focus;
}

void ServerKeyboard::Send(unsigned long keysym, bool down) {
  if (!display_) return;
  XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), down ? True : False, CurrentTime);
  XSync(display_, False);
}

}  // namespace nb::test
