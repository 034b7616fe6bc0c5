#include "game/window/error_box.h"

#include <QGuiApplication>

#include "platform/message_dialog.h"

namespace nb {

namespace {

ErrorBoxHook& Hook() {
  static ErrorBoxHook hook;
  return hook;
}

}  // namespace

void ShowErrorBox(const QString& text, QWidget* parent) {
  if (Hook()) {
    Hook()(text);
    return;
  }
  MessageDialog box(text, MsgDlgType::Error, mbOK, parent);
  box.setWindowTitle(QGuiApplication::applicationDisplayName());
  box.exec();
}

void SetErrorBoxHook(ErrorBoxHook hook) {
  Hook() = std::move(hook);
}

}  // namespace nb
