// Keys pressed through the X server (its XTest extension), as a player presses them: the server
// holds the keyboard's state and sends the events to the window that has its focus. A key held
// down is let go when the keyboard ends. Key names are X key symbols (<X11/keysym.h>).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;

namespace nb::test {

class ServerKeyboard {
 public:
  // A connection of its own to Display.
  explicit ServerKeyboard(const std::string& display);
  ~ServerKeyboard();
  ServerKeyboard(const ServerKeyboard&) = delete;
  ServerKeyboard& operator=(const ServerKeyboard&) = delete;

  // Whether the server is there and has XTest.
  bool Usable() const;
  // Each returns once the server has taken the key.
  void Down(unsigned long keysym);
  void Up(unsigned long keysym);
  void Click(unsigned long keysym);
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
