#include "game/window/bit_btn.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace nb {

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent) {}

void TBitBtn::SetGlyphPlace(int margin, int spacing) {
  margin_ = margin;
  spacing_ = spacing;
  update();
}

void TBitBtn::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionButton opt;
  initStyleOption(&opt);
  p.drawControl(QStyle::CE_PushButtonBevel, opt);
  // A pressed button shows its face one pixel down and right.
  const QPoint shift = isDown() ? QPoint(1, 1) : QPoint(0, 0);
  const QSize glyph = iconSize();
  const QRect glyphRect(
      QPoint(width() - margin_ - glyph.width(), (height() - glyph.height()) / 2) + shift, glyph);
  icon().paint(&p, glyphRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
  const QRect captionRect =
      QRect(0, 0, glyphRect.left() - shift.x() - spacing_, height()).translated(shift);
  p.drawItemText(captionRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                 isEnabled(), text(), QPalette::ButtonText);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &opt, this);
    p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

}  // namespace nb
