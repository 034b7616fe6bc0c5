// The busy pointer over all of the program's windows while long work runs inside the command
// that started it; the pointer before it comes back on every way out, an exception included.
// A message box shown for the work's result or failure comes after the scope, with the normal
// pointer.
#pragma once

#include <QGuiApplication>

namespace nb {

class BusyCursor {
 public:
  // Qt::BusyCursor where the player may still press a button of the work (its Stop button).
  explicit BusyCursor(Qt::CursorShape shape = Qt::WaitCursor) {
    QGuiApplication::setOverrideCursor(shape);
  }
  ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace nb
