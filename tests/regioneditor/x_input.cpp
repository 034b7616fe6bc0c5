/*
 * Synthetic pointer and key events are sent through the XTEST extension on one X connection, which
 * the constructor opens and the destructor closes. Call the other methods only when Ready() holds,
 * since they use the connection without checking it. Click, SelectAll and Type end with an XSync,
 * so their events have reached the server when they return.
 */
#include "tests/regioneditor/x_input.h"

// Apart from the Qt code: Xlib's macros clash with names in Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace mw::test {
namespace {

Display* D(void* d) {
  return static_cast<Display*>(d);
}

}  // namespace

XInput::XInput() {
  Display* d = XOpenDisplay(nullptr);
  int event = 0, error = 0, major = 0, minor = 0;
  // A display without XTEST is closed and kept as null, so Ready() reports false.
  if (d && !XTestQueryExtension(d, &event, &error, &major, &minor)) {
    XCloseDisplay(d);
    d = nullptr;
  }
  display_ = d;
}

XInput::~XInput() {
  if (display_) XCloseDisplay(D(display_));
}

void XInput::Flush() {
  XSync(D(display_), False);
}

void XInput::Click(QPoint global) {
  Display* d = D(display_);
  // Screen -1 moves the pointer on the screen it is on now.
  XTestFakeMotionEvent(d, -1, global.x(), global.y(), CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  Flush();
}

unsigned long XInput::TopLevelAt(QPoint global) {
  Display* d = D(display_);
  const Window root = DefaultRootWindow(d);
  Window child = 0;
  int x = 0, y = 0;
  // The topmost mapped child of the root that holds the point.
  if (!XTranslateCoordinates(d, root, root, global.x(), global.y(), &x, &y, &child)) return 0;
  return child;
}

void XInput::Key(unsigned long keysym, bool down) {
  Display* d = D(display_);
  XTestFakeKeyEvent(d, XKeysymToKeycode(d, keysym), down ? True : False, CurrentTime);
}

void XInput::SelectAll() {
  Key(XK_Control_L, true);
  Key(XK_a, true);
  Key(XK_a, false);
  Key(XK_Control_L, false);
  Flush();
}

void XInput::Type(const QString& text) {
  for (const QChar c : text) {
    // Every character other than '-' is taken as a digit counted from XK_0: '7' gives XK_0 + 7,
    // which is XK_7.
    const unsigned long sym = c == u'-' ? XK_minus : XK_0 + (c.unicode() - u'0');
    Key(sym, true);
    Key(sym, false);
  }
  Flush();
}

}  // namespace mw::test
