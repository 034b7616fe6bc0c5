#include "collection/qt_surface.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <QString>
#include <cmath>

namespace nb {
namespace {

QColor ToQColor(TColor c) {
  return QColor(c.R, c.G, c.B);
}

QRect ToQRect(const TRect& r) {
  return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

QString ToQString(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

QFont SubstituteFont(FontFace face) {
  QFont font(face == FontFace::Arial ? QStringLiteral("Liberation Sans") : QStringLiteral("Lato"));
  font.setWeight(face == FontFace::Arial ? QFont::Normal : QFont::Black);
  font.setStyleHint(QFont::SansSerif);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  return font;
}

QFont FontForCellHeight(FontFace face, int32_t cellHeight) {
  QFont font = SubstituteFont(face);
  constexpr int kReference = 1000;
  font.setPixelSize(kReference);
  const qreal cell = QFontMetricsF(font).height();
  const int size = cell > 0 ? static_cast<int>(std::lround(cellHeight * kReference / cell)) : 0;
  font.setPixelSize(size > 0 ? size : 1);
  return font;
}

std::vector<int32_t> QtTextMeasurer::Advances(FontFace face, int32_t cellHeight,
                                              const std::u16string& text) const {
  const QFontMetrics fm(FontForCellHeight(face, cellHeight));
  std::vector<int32_t> out;
  out.reserve(text.size());
  for (char16_t ch : text) out.push_back(fm.horizontalAdvance(QChar(ch)));
  return out;
}

QtPainterSurface::QtPainterSurface(QPainter& painter)
    : painter_(painter),
      initialPen_(painter.pen()),
      initialBrush_(painter.brush()),
      shapePen_(painter.pen()),
      textColour_(Qt::black) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
}

void QtPainterSurface::SelectPen(PenKind pen) {
  if (pen == PenKind::None) {
    shapePen_ = QPen(Qt::NoPen);
  } else {
    shapePen_ = QPen(Qt::black, 0);  // cosmetic: one pixel at any scale
  }
}

void QtPainterSurface::SelectBrush(TColor color) {
  painter_.setBrush(QBrush(ToQColor(color)));
}

void QtPainterSurface::UseShapePen() {
  painter_.setPen(shapePen_);
}

void QtPainterSurface::UseTextPen() {
  painter_.setPen(textColour_);
}

void QtPainterSurface::Rectangle(const TRect& r) {
  if (r.IsEmpty()) return;
  painter_.fillRect(ToQRect(r), painter_.brush());
  if (shapePen_.style() == Qt::NoPen) return;
  const QBrush brush = painter_.brush();
  UseShapePen();
  painter_.setBrush(Qt::NoBrush);
  // An aliased outline of (x, y, w, h) covers x .. x + w: the last pixels inside R.
  painter_.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
  painter_.setBrush(brush);
}

void QtPainterSurface::FillRect(const TRect& r) {
  if (!r.IsEmpty()) painter_.fillRect(ToQRect(r), painter_.brush());
}

void QtPainterSurface::Polygon(const TPoint* points, int count) {
  QPolygon poly;
  poly.reserve(count);
  for (int i = 0; i < count; ++i) poly << QPoint(points[i].X, points[i].Y);
  UseShapePen();
  painter_.drawPolygon(poly, Qt::WindingFill);
}

void QtPainterSurface::RestorePenAndBrush() {
  painter_.setPen(initialPen_);
  painter_.setBrush(initialBrush_);
  shapePen_ = initialPen_;
}

void QtPainterSurface::SelectFont(FontFace face, int32_t cellHeight) {
  previousFonts_.push_back(painter_.font());
  QFont font = FontForCellHeight(face, cellHeight);
  // Qt's glyphs ignore the painter's hint: a palette bitmap needs the font to say it.
  if (!painter_.testRenderHint(QPainter::TextAntialiasing))
    font.setStyleStrategy(QFont::NoAntialias);
  // Asked for by weight, the Black face (which carries no bold flag) is thickened by Qt once
  // more, and a PDF gets every such glyph twice in its text. On paper the face is taken by
  // its own family name at normal weight: the same glyphs, drawn once.
  if (face == FontFace::ArialBlack && dynamic_cast<const QPagedPaintDevice*>(painter_.device())) {
    font.setFamilies({QStringLiteral("Lato Black")});
    font.setWeight(QFont::Normal);
  }
  painter_.setFont(font);
}

void QtPainterSurface::DeleteFont() {
  if (previousFonts_.empty()) return;
  painter_.setFont(previousFonts_.back());
  previousFonts_.pop_back();
}

void QtPainterSurface::SetTextColor(TColor color) {
  textColour_ = ToQColor(color);
}

void QtPainterSurface::SetTransparentBackground() {
  painter_.setBackgroundMode(Qt::TransparentMode);
}

void QtPainterSurface::DrawTextCentered(const TRect& r, std::string_view text) {
  UseTextPen();
  painter_.drawText(ToQRect(r), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                    ToQString(text));
}

void QtPainterSurface::DrawTextClipped(const TRect& r, std::string_view text) {
  if (r.IsEmpty()) return;
  painter_.save();
  painter_.setClipRect(ToQRect(r), Qt::IntersectClip);
  UseTextPen();
  painter_.drawText(ToQRect(r), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ToQString(text));
  painter_.restore();
}

}  // namespace nb
