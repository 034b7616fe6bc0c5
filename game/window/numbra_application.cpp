#include "game/window/numbra_application.h"

#include <exception>

#include "platform/error_box.h"

namespace nb {

NumbraApplication::NumbraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool NumbraApplication::notify(QObject* receiver, QEvent* event) {
  std::exception_ptr failure;
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception&) {
    failure = std::current_exception();
  }
  // Shown after the handler has unwound: the box runs its own event loop, whose events may
  // fail again and are caught here in turn. The failure itself goes to the box, so a store
  // that has announced it saves nothing is not announced again.
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    ShowErrorBox(e);
  }
  return false;
}

}  // namespace nb
