#include "platform/message_dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace nb {

namespace {

// Without a screen the text is laid out for one of 1024 pixels.
constexpr int kDefaultScreenWidth = 1024;

struct ButtonInfo {
  MsgDlgButtons Bit;
  const char* Label;
  const char* Name;
  int Result;
};

// The order in which the buttons are shown.
constexpr ButtonInfo kButtons[] = {
    {mbYes, "&Ja", "Yes", mrYes},
    {mbNo, "&Nein", "No", mrNo},
    {mbOK, "OK", "OK", mrOk},
    {mbCancel, "Abbrechen", "Cancel", mrCancel},
};

QStyle::StandardPixmap IconFor(MsgDlgType kind) {
  switch (kind) {
    case MsgDlgType::Warning:
      return QStyle::SP_MessageBoxWarning;
    case MsgDlgType::Error:
      return QStyle::SP_MessageBoxCritical;
    case MsgDlgType::Information:
      return QStyle::SP_MessageBoxInformation;
    case MsgDlgType::Confirmation:
      return QStyle::SP_MessageBoxQuestion;
  }
  return QStyle::SP_MessageBoxInformation;
}

}  // namespace

MessageTextLayout LayOutMessageText(const QFontMetrics& fm, const QString& text, int screenWidth) {
  MessageTextLayout layout;
  const int limit = std::max(1, screenWidth / 2);
  for (const QString& line : text.split('\n'))
    layout.Width = std::max(layout.Width, fm.horizontalAdvance(line));
  if (layout.Width > limit) {
    layout.Width = limit;
    layout.Wrap = true;
  }
  return layout;
}

QString MessageDialogCaption(MsgDlgType kind) {
  switch (kind) {
    case MsgDlgType::Warning:
      return QStringLiteral("Warnung");
    case MsgDlgType::Error:
      return QStringLiteral("Fehler");
    case MsgDlgType::Information:
      return QStringLiteral("Informationen");
    case MsgDlgType::Confirmation:
      return QStringLiteral("Bestätigung");
  }
  return {};
}

MessageDialog::MessageDialog(const QString& text, MsgDlgType kind, MsgDlgButtons buttons,
                             QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(MessageDialogCaption(kind));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  if ((buttons & (mbYes | mbNo | mbOK | mbCancel)) == 0) buttons = mbOK;

  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("Image"));
  int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  icon->setPixmap(style()->standardIcon(IconFor(kind), nullptr, this).pixmap(iconSize));
  icon->setAlignment(Qt::AlignTop);

  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("Message"));
  // Plain text: file names and other outside text in a message are never read as markup.
  text_->setTextFormat(Qt::PlainText);
  text_->setText(text);
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  const MessageTextLayout textLayout = LayOutMessageText(
      QFontMetrics(text_->font()), text, screen ? screen->geometry().width() : kDefaultScreenWidth);
  text_->setWordWrap(textLayout.Wrap);
  text_->setFixedWidth(textLayout.Width);

  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addSpacing(8);
  top->addWidget(text_, 1);

  auto* row = new QHBoxLayout;
  row->addStretch(1);
  QPushButton* defaultButton = nullptr;
  for (const ButtonInfo& b : kButtons) {
    if (!(buttons & b.Bit)) continue;
    auto* button = new QPushButton(QString::fromUtf8(b.Label), this);
    button->setObjectName(QString::fromLatin1(b.Name));
    button->setMinimumSize(75, 25);
    button->setProperty("modalResult", b.Result);
    int result = b.Result;
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    buttons_.append(button);
    row->addWidget(button);
    if (b.Bit == mbOK || (b.Bit == mbYes && !(buttons & mbOK))) defaultButton = button;
  }
  row->addStretch(1);
  if (defaultButton) {
    defaultButton->setDefault(true);
    defaultButton->setFocus();
  }

  escapeResult_ = (buttons & mbCancel) ? mrCancel : (buttons & mbNo) ? mrNo : mrOk;

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addSpacing(12);
  layout->addLayout(row);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

QPushButton* MessageDialog::ButtonFor(int modalResult) const {
  for (QPushButton* b : buttons_)
    if (b->property("modalResult").toInt() == modalResult) return b;
  return nullptr;
}

QString MessageDialog::Text() const {
  return text_->text();
}

void MessageDialog::reject() {
  done(escapeResult_);
}

int ShowMessageDialog(const QString& text, MsgDlgType kind, MsgDlgButtons buttons,
                      QWidget* parent) {
  if (!parent) parent = QApplication::activeWindow();
  MessageDialog dlg(text, kind, buttons, parent);
  return dlg.exec();
}

}  // namespace nb
