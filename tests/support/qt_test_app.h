// One QApplication for a test binary, made on first use (not at start-up, so listing the tests
// needs no display).
#pragma once

#include <QApplication>

namespace nb::test {

// A binary that made its own application object (a subclass) before keeps it.
inline QApplication& QtApp() {
  static int argc = 1;
  static char name[] = "numbra-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qApp ? qApp : new QApplication(argc, argv);
  return *app;
}

}  // namespace nb::test
