// One QApplication for a test binary, made on first use (not at start-up, so listing the tests
// needs no display).
#pragma once

#include <QApplication>

namespace nb::test {

inline QApplication& QtApp() {
  static int argc = 1;
  static char name[] = "numbra-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace nb::test
