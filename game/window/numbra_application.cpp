#include "game/window/numbra_application.h"

#include <exception>
#include <optional>
#include <string>

#include "platform/error_box.h"

namespace nb {

NumbraApplication::NumbraApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool NumbraApplication::notify(QObject* receiver, QEvent* event) {
  std::optional<std::string> failure;
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // Shown after the handler has unwound: the box runs its own event loop, whose events may
  // fail again and are caught here in turn.
  ShowErrorBox(*failure);
  return false;
}

}  // namespace nb
