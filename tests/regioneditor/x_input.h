// The pointer and the keyboard worked as a user works them: the events go through the X server
// (its XTEST extension) to whatever window lies under the pointer or holds the focus.
#pragma once

#include <QPoint>
#include <QString>

namespace mw::test {

class XInput {
 public:
  XInput();
  ~XInput();
  XInput(const XInput&) = delete;
  XInput& operator=(const XInput&) = delete;

  // False when the display cannot be opened or has no XTEST.
  bool Ready() const { return display_ != nullptr; }
  // A left click at a point of the screen.
  void Click(QPoint global);
  // The top-level window the server finds at a point of the screen, stacking taken into account:
  // Qt's own requests (a raise, say) only count once they reached the server.
  unsigned long TopLevelAt(QPoint global);
  // Ctrl+A: the whole text of the focused edit.
  void SelectAll();
  // Digits and "-" typed one key after another.
  void Type(const QString& text);

 private:
  void Key(unsigned long keysym, bool down);
  void Flush();

  void* display_ = nullptr;
};

}  // namespace mw::test
