// One QApplication for a test binary, made on first use (not at start-up, so listing the tests
// needs no display), with the program's form fonts and the watch of its modal dialogs.
#pragma once

#include <QApplication>

#include "platform/form_font.h"
#include "tests/support/modal_dialogs.h"

namespace nb::test {

// A binary that made its own application object (a subclass) before keeps it.
inline QApplication& QtApp() {
  static int argc = 1;
  static char name[] = "numbra-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    QApplication* a = qApp ? qApp : new QApplication(argc, argv);
    InstallFormFonts();
    return a;
  }();
  WatchModalDialogs();
  return *app;
}

}  // namespace nb::test
