#include "foundation/nb_messages.h"

#include <QString>

namespace nb {

int MessageDlgShort(const std::string& text, MsgDlgType kind, MsgDlgButtons buttons,
                    QWidget* parent) {
  return ShowMessageDialog(QString::fromStdString(text), kind, buttons, parent);
}

int MessageDlgId(TextId id, MsgDlgType kind, MsgDlgButtons buttons, QWidget* parent) {
  return MessageDlgShort(LoadStr(id), kind, buttons, parent);
}

int MessageDlgFmtId(TextId id, std::initializer_list<FmtArg> args, MsgDlgType kind,
                    MsgDlgButtons buttons, QWidget* parent) {
  return MessageDlgShort(FormatId(id, args), kind, buttons, parent);
}

}  // namespace nb
