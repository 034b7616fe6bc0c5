// Keys and clicks through the X server (its XTest extension), as a user works them: the server
// holds the keyboard's state and sends key events to the window that has its focus and clicks
// to whatever window lies under the pointer. A key held down is let go when the connection
// ends. Key names are X key symbols (<X11/keysym.h>). Xlib stays out of this header: its
// macros clash with names in Qt's headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace nb::test {

class ServerInput {
 public:
  // A connection of its own to Display.
  explicit ServerInput(const std::string& display);
  ~ServerInput();
  ServerInput(const ServerInput&) = delete;
  ServerInput& operator=(const ServerInput&) = delete;

  // Whether the server is there and has XTest.
  bool Usable() const;
  // Each returns once the server has taken the key.
  void Down(unsigned long keysym);
  void Up(unsigned long keysym);
  void Click(unsigned long keysym);
  // Digits and "-" typed one key after another.
  void Type(const std::string& text);
  // A left click at a point of the screen.
  void ClickAt(int x, int y);
  // The top-level window the server finds at a point of the screen, stacking taken into
  // account: a program's own requests (a raise, say) only count once they reached the server.
  uint64_t TopLevelAt(int x, int y) const;
  // Gives the window the keyboard's focus, as a window manager does with a window it shows.
  void FocusAsWindowManager(uint64_t window);
  // Asks the window to close, as a window manager's close button does: the program gets no key
  // and no click, only the request.
  void CloseAsWindowManager(uint64_t window);
  // The window that has the keyboard's focus now, once the server has done all it was asked.
  uint64_t FocusWindow() const;

 private:
  void Send(unsigned long keysym, bool down);

  _XDisplay* display_ = nullptr;
  std::vector<unsigned long> held_;
};

}  // namespace nb::test
