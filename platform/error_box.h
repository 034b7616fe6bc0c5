// The application's error box, the same in both programs: an error's message with the
// application's title and an OK button. Every failure that reaches a program (a skin that
// cannot be loaded, a failed settings write, a file the region editor cannot read) ends up here
// as the exception it is, never as its text alone, so that the box can keep its rule.
#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace nb {

// The error's message; nothing for a failure the player has been told of already (a settings
// write that failed because the store saves nothing for the rest of the run: AlreadyAnnounced).
void ShowErrorBox(const std::exception& error, QWidget* parent = nullptr);

// The box's title; empty, as at start, gives the application's display name.
void SetErrorBoxTitle(const QString& title);

// While set, the hook receives the texts instead of a box being shown (tests use it).
using ErrorBoxHook = std::function<void(const QString& text)>;
void SetErrorBoxHook(ErrorBoxHook hook);

// Runs a command; an exception becomes the error box, under the same rule as above, so none
// leaves an event handler.
template <typename F>
void Guarded(QWidget* parent, F&& command) {
  try {
    command();
  } catch (const std::exception& e) {
    ShowErrorBox(e, parent);
  }
}

}  // namespace nb
