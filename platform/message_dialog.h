// The program's message box: four kinds with German captions and the buttons Yes, No, OK and
// Cancel, always in that order (Qt's own message box reorders them by platform style).
#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <cstdint>

class QFontMetrics;
class QLabel;
class QPushButton;

namespace nb {

enum class MsgDlgType { Warning, Error, Information, Confirmation };

// Button set: any combination of these bits.
using MsgDlgButtons = uint8_t;
inline constexpr MsgDlgButtons mbYes = 1;
inline constexpr MsgDlgButtons mbNo = 2;
inline constexpr MsgDlgButtons mbOK = 4;
inline constexpr MsgDlgButtons mbCancel = 8;

// Results, as the callers compare them.
inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

QString MessageDialogCaption(MsgDlgType kind);

// How wide the message text is laid out: as wide as its longest line, so lines stay whole, up
// to half the screen's width, past which a line wraps at word boundaries.
struct MessageTextLayout {
  int Width = 0;
  bool Wrap = false;
};
MessageTextLayout LayOutMessageText(const QFontMetrics& fm, const QString& text, int screenWidth);

class MessageDialog : public QDialog {
  Q_OBJECT

 public:
  // No button at all shows OK. The text is plain text; a line feed starts a new line.
  MessageDialog(const QString& text, MsgDlgType kind, MsgDlgButtons buttons,
                QWidget* parent = nullptr);

  // The buttons from left to right.
  QList<QPushButton*> Buttons() const { return buttons_; }
  QPushButton* ButtonFor(int modalResult) const;
  QString Text() const;
  // What Esc and the window's close box give: Cancel, else No, else OK.
  int EscapeResult() const { return escapeResult_; }

 public slots:
  void reject() override;

 private:
  QLabel* text_ = nullptr;
  QList<QPushButton*> buttons_;
  int escapeResult_ = mrOk;
};

// Shows the dialog modally and returns the result of the button pressed.
int ShowMessageDialog(const QString& text, MsgDlgType kind, MsgDlgButtons buttons,
                      QWidget* parent = nullptr);

}  // namespace nb
