#include "platform/error_box.h"

#include <QGuiApplication>

#include "platform/message_dialog.h"
#include "platform/settings_store.h"

namespace nb {

namespace {

ErrorBoxHook& Hook() {
  static ErrorBoxHook hook;
  return hook;
}

QString& Title() {
  static QString title;
  return title;
}

void ShowText(const QString& text, QWidget* parent) {
  if (Hook()) {
    Hook()(text);
    return;
  }
  MessageDialog box(text, MsgDlgType::Error, mbOK, parent);
  box.setWindowTitle(Title().isEmpty() ? QGuiApplication::applicationDisplayName() : Title());
  box.exec();
}

}  // namespace

void ShowErrorBox(const std::exception& error, QWidget* parent) {
  if (AlreadyAnnounced(error)) return;
  ShowText(QString::fromUtf8(error.what()), parent);
}

void SetErrorBoxTitle(const QString& title) {
  Title() = title;
}

void SetErrorBoxHook(ErrorBoxHook hook) {
  Hook() = std::move(hook);
}

}  // namespace nb
