// Message dialogs by string number.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "foundation/texts.h"
#include "platform/message_dialog.h"

class QWidget;

namespace nb {

// Each shows a modal message dialog and returns the result of the button pressed (mrYes, ...).
int MessageDlgShort(const std::string& text, MsgDlgType kind, MsgDlgButtons buttons,
                    QWidget* parent = nullptr);
int MessageDlgId(TextId id, MsgDlgType kind, MsgDlgButtons buttons, QWidget* parent = nullptr);
int MessageDlgFmtId(TextId id, std::initializer_list<FmtArg> args, MsgDlgType kind,
                    MsgDlgButtons buttons, QWidget* parent = nullptr);

}  // namespace nb
