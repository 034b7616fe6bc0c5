#include "regioneditor/mw_error_box.h"

#include "platform/message_dialog.h"

namespace mw {
namespace {

std::function<void(const QString&)>& Hook() {
  static std::function<void(const QString&)> hook;
  return hook;
}

}  // namespace

void ShowErrorBox(const QString& text, QWidget* parent) {
  if (Hook()) {
    Hook()(text);
    return;
  }
  nb::ShowMessageDialog(text, nb::MsgDlgType::Error, nb::mbOK, parent);
}

void SetErrorBoxHook(std::function<void(const QString&)> hook) {
  Hook() = std::move(hook);
}

}  // namespace mw
