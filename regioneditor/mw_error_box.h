// The editor's error box: every failure of a command ends up here as one German message.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace mw {

void ShowErrorBox(const QString& text, QWidget* parent = nullptr);
// Tests see the messages instead of a modal box.
void SetErrorBoxHook(std::function<void(const QString&)> hook);

// Runs a command; an exception becomes the error box, so none leaves an event handler.
template <typename F>
void Guarded(QWidget* parent, F&& command) {
  try {
    command();
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()), parent);
  }
}

}  // namespace mw
