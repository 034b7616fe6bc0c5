/*
 * Paints the skin's dialog pictures: the hall of fame and end-game backgrounds, both OK switches
 * off and on, and the LEDs. PaintDialogPictures collects them, each paired with its bitmap id.
 * Both backgrounds start from Body and share Heading, Caption, DarkPanel and SwitchWell, placing
 * panels and wells from the rectangles and colours in dialog_pictures.h. The LEDs are painted with
 * alpha and flattened by Keyed into a key colour over a matte.
 */
#include "dialog_art.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>

#include "draw_util.h"
#include "resources/dialog_pictures.h"

namespace skingen {
namespace {

// A borderless dialog's whole surface: walnut with a bevel along the edge and an inlaid groove
// a little inside it.
void Body(QPainter& p, const Theme& th, const QSize& size, uint32_t seed) {
  const QRectF all(0, 0, size.width(), size.height());
  p.drawImage(0, 0, WoodSurface(th, size.width(), size.height(), seed));
  QPainterPath shape;
  shape.addRect(all);
  // Two inner shadows of the edge, the light one shifted down and the dark one shifted up, make
  // the bevel.
  InnerShadow(p, shape, QPointF(0, 3), 4, WithAlpha(th.rimLight, 120));
  InnerShadow(p, shape, QPointF(0, -3), 4, WithAlpha(th.rimDark, 150));
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(th.rimDark, 2.0));
  // A 2-px pen is centred on its path, so drawing 1 px in keeps the whole dark border inside the
  // picture.
  p.drawRect(all.adjusted(1, 1, -1, -1));
  // The .5 offsets put the 1-px groove lines on pixel centres, so they stay one pixel wide instead
  // of smearing over two.
  const QRectF groove = all.adjusted(9.5, 9.5, -9.5, -9.5);
  p.setPen(QPen(WithAlpha(th.logoInk, 170), 1.0));
  p.drawRoundedRect(groove, 6, 6);
  p.setPen(QPen(WithAlpha(th.logoLight, 80), 1.0));
  p.drawRoundedRect(groove.translated(0, 1), 6, 6);
  p.restore();
}

// A heading cut into the wood like the skin's "SUDOKU", with rules to both sides.
void Heading(QPainter& p, const Theme& th, const QString& text, double size, const QRectF& box,
             double ruleFrom, double ruleTo) {
  const QPainterPath path = PlacedText(Face::LatoBlack, size, text, box);
  DropShadow(p, path, QPointF(0, 1), 1, WithAlpha(th.logoLight, 90));
  // The light copy 1.2 px lower, painted before the ink, shows only as a lit lower edge under the
  // letters.
  p.fillPath(path.translated(0, 1.2), WithAlpha(th.logoLight, 160));
  p.fillPath(path, th.logoInk);
  const QRectF b = path.boundingRect();
  // Flooring and adding 0.5 centres the 1-px rules on a pixel row; the hall of fame's box (0, 30,
  // 640, 50) gives y = 55.5.
  const double y = std::floor(box.center().y()) + 0.5;
  p.save();
  p.setPen(QPen(WithAlpha(th.logoInk, 150), 1.0));
  p.drawLine(QPointF(ruleFrom, y), QPointF(b.left() - 14, y));
  p.drawLine(QPointF(b.right() + 14, y), QPointF(ruleTo, y));
  p.setPen(QPen(WithAlpha(th.logoLight, 90), 1.0));
  p.drawLine(QPointF(ruleFrom, y + 1), QPointF(b.left() - 14, y + 1));
  p.drawLine(QPointF(b.right() + 14, y + 1), QPointF(ruleTo, y + 1));
  p.restore();
}

void Caption(QPainter& p, const Theme& th, double size, const QString& text, const QRectF& box,
             HAlign align = HAlign::Center) {
  EngravedText(p, PlacedText(Face::LatoBold, size, text, box, align), th.labelInk, th.labelLight);
}

// A dark panel sunk into the wood, for text that the dialogs draw themselves.
void DarkPanel(QPainter& p, const Theme& th, const QRectF& r, double radius, const QColor& fill) {
  Recess(p, th, r, radius, 4);
  // The fill sits 3 px inside the recess with a corner radius 2 smaller than r's, then gets its
  // own dark inner shadow.
  const QPainterPath inner = RoundedRect(r.adjusted(3, 3, -3, -3), radius - 2);
  p.fillPath(inner, fill);
  InnerShadow(p, inner, QPointF(0, 2), 3, WithAlpha(QColor(0, 0, 0), 140));
}

// The well the OK switch sits in: the switch picture covers rect, the well shows round it.
void SwitchWell(QPainter& p, const Theme& th, const QRect& rect, const QColor& colour) {
  // The well is 4 px larger on every side, so a 100 by 40 switch gets a 108 by 48 well whose rim
  // shows round the picture.
  const QRectF well = QRectF(rect).adjusted(-4, -4, 4, 4);
  Recess(p, th, well, 7, 3);
  p.fillPath(RoundedRect(well.adjusted(2, 2, -2, -2), 5), colour);
}

// A gold coin with a rim, as the skin's occupied save points have it.
void Coin(QPainter& p, const Theme& th, QPointF c, double r) {
  QPainterPath disc;
  disc.addEllipse(c, r, r);
  DropShadow(p, disc, QPointF(0, 3), 3, WithAlpha(QColor(0, 0, 0), 150));
  // The gradient's centre sits up and left of the disc's; the farthest edge point lies about 1.53
  // r from it, so with radius 1.5 r the lower right reaches coinDark.
  QRadialGradient g(c + QPointF(-r * 0.35, -r * 0.4), r * 1.5);
  g.setColorAt(0, th.coinLight);
  g.setColorAt(1, th.coinDark);
  p.fillPath(disc, g);
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(th.coinRim, 2.0));
  // The 2-px rim stroke at r - 1 spans r - 2 to r and stays inside the disc; the light ring at r -
  // 6 and the dark one at r - 7.2 form an inner pair.
  p.drawEllipse(c, r - 1, r - 1);
  p.setPen(QPen(WithAlpha(th.coinLight, 200), 1.2));
  p.drawEllipse(c, r - 6, r - 6);
  p.setPen(QPen(WithAlpha(th.coinRim, 160), 1.0));
  p.drawEllipse(c, r - 7.2, r - 7.2);
  p.restore();
}

// A medal: two ribbon tails behind a coin with a tick cut into it.
void Medal(QPainter& p, const Theme& th, QPointF c, double r) {
  for (int side = -1; side <= 1; side += 2) {
    QPainterPath tail;
    // For the end game's r = 38 round (250, 160) a tail runs from about (250 ± 9.5, 171.4) to (250
    // ± 36.1, 218.9) and is 16 px wide.
    const double x0 = c.x() + side * r * 0.25, y0 = c.y() + r * 0.3;
    const double x1 = c.x() + side * r * 0.95, y1 = c.y() + r * 1.55;
    const double w = r * 0.42;
    tail.moveTo(x0 - w / 2, y0);
    tail.lineTo(x0 + w / 2, y0);
    tail.lineTo(x1 + w / 2, y1);
    tail.lineTo((x1 + x0) / 2 + side * w * 0.1, y1 - r * 0.28);
    tail.lineTo(x1 - w / 2, y1);
    tail.closeSubpath();
    DropShadow(p, tail, QPointF(0, 2), 2, WithAlpha(QColor(0, 0, 0), 130));
    QLinearGradient g(QPointF(x0, y0), QPointF(x1, y1));
    g.setColorAt(0, Shade(th.accent[0], 0.8));
    g.setColorAt(1, Shade(th.accent[0], 1.15));
    p.fillPath(tail, g);
    p.save();
    p.setPen(QPen(WithAlpha(th.coinLight, 150), 1.4));
    p.drawLine(QPointF(x0, y0), QPointF(x1, y1 - r * 0.1));
    p.restore();
  }
  // The coin is painted after the tails, so its disc covers their upper ends.
  Coin(p, th, c, r);
  QPainterPath tick;
  tick.moveTo(c + QPointF(-r * 0.38, r * 0.02));
  tick.lineTo(c + QPointF(-r * 0.1, r * 0.3));
  tick.lineTo(c + QPointF(r * 0.42, -r * 0.32));
  // The stroker turns the open tick into a filled outline 0.16 r wide with round ends, 6.08 px for
  // r = 38.
  QPainterPathStroker stroke;
  stroke.setWidth(r * 0.16);
  stroke.setCapStyle(Qt::RoundCap);
  stroke.setJoinStyle(Qt::RoundJoin);
  const QPainterPath mark = stroke.createStroke(tick);
  p.fillPath(mark.translated(0, 1.2), WithAlpha(th.coinLight, 220));
  p.fillPath(mark, th.coinText);
}

// A small cup for the hall of fame's heading.
void Trophy(QPainter& p, const Theme& th, QPointF c, double s) {
  // A flat rim s above the centre, 2 s wide; the bowl curves in to a stem 0.28 s wide at 0.6 s
  // below; a base 1.1 s wide runs from 1.05 s to 1.3 s below.
  QPainterPath cup;
  cup.moveTo(c + QPointF(-s, -s));
  cup.lineTo(c + QPointF(s, -s));
  cup.cubicTo(c + QPointF(s, s * 0.2), c + QPointF(s * 0.5, s * 0.55),
              c + QPointF(s * 0.14, s * 0.6));
  cup.lineTo(c + QPointF(s * 0.14, s * 0.95));
  cup.lineTo(c + QPointF(s * 0.55, s * 1.05));
  cup.lineTo(c + QPointF(s * 0.55, s * 1.3));
  cup.lineTo(c + QPointF(-s * 0.55, s * 1.3));
  cup.lineTo(c + QPointF(-s * 0.55, s * 1.05));
  cup.lineTo(c + QPointF(-s * 0.14, s * 0.95));
  cup.lineTo(c + QPointF(-s * 0.14, s * 0.6));
  cup.cubicTo(c + QPointF(-s * 0.5, s * 0.55), c + QPointF(-s, s * 0.2), c + QPointF(-s, -s));
  cup.closeSubpath();
  QPainterPath handles;
  for (int side = -1; side <= 1; side += 2) {
    // Each handle is a ring of outer radius 0.42 s less a 0.24 s hole, 2.7 px thick for s = 15,
    // centred 0.98 s to the side.
    QPainterPath h;
    h.addEllipse(c + QPointF(side * s * 0.98, -s * 0.42), s * 0.42, s * 0.42);
    QPainterPath hole;
    hole.addEllipse(c + QPointF(side * s * 0.98, -s * 0.42), s * 0.24, s * 0.24);
    handles = handles.united(h.subtracted(hole));
  }
  const QPainterPath shape = cup.united(handles);
  DropShadow(p, shape, QPointF(0, 2), 2, WithAlpha(QColor(0, 0, 0), 140));
  QLinearGradient g(c + QPointF(-s, 0), c + QPointF(s, 0));
  g.setColorAt(0, th.coinDark);
  g.setColorAt(0.35, th.coinLight);
  g.setColorAt(1, th.coinDark);
  p.fillPath(shape, g);
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(th.coinRim, 1.0));
  p.drawPath(shape);
  p.restore();
}

// Paints with alpha into an ARGB picture, then flattens it: nearly clear pixels become the key
// colour, the rest are blended over the matte (a key colour knows no partial transparency).
QImage Keyed(int w, int h, const QColor& matte, const std::function<void(QPainter&)>& paint) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  // Starting fully clear, every pixel the painting leaves untouched has alpha 0 and becomes the
  // key colour.
  img.fill(Qt::transparent);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
  }
  QImage out(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const int a = qAlpha(src[x]);
      // Pixels below 96 of 255 alpha, about 38 % cover, count as clear; the rest are kept whole.
      if (a < 96) {
        dst[x] = 0xFF000000u | nb::kLedTransparentColor;
        continue;
      }
      // src is premultiplied, so adding the matte weighted by the uncovered part is source over
      // matte: a = 128, c = 100, m = 200 gives 100 + 200 × 127 / 255 = 199.
      auto over = [a](int c, int m) { return std::min(255, c + m * (255 - a) / 255); };
      dst[x] = qRgb(over(qRed(src[x]), matte.red()), over(qGreen(src[x]), matte.green()),
                    over(qBlue(src[x]), matte.blue()));
    }
  }
  return out;
}

}  // namespace

QImage PaintHallOfFame(const Theme& th) {
  QImage img(640, 520, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  Body(p, th, img.size(), 41);

  Heading(p, th, QStringLiteral("HALL OF FAME"), 40, QRectF(0, 30, 640, 50), 40, 600);
  // Trophies at x 104 and 536 stand symmetric in the 640-wide picture, 64 px inside each end of
  // the rules.
  Trophy(p, th, QPointF(104, 50), 15);
  Trophy(p, th, QPointF(536, 50), 15);

  // The title plaque: the labels draw "Sudoku Nr. ..." in green on it.
  const QRect title = kHallOfFameTitleShadow.united(kHallOfFameTitleShadow.translated(-2, -2));
  // The plaque covers the title shadow rectangle and its copy 2 px up and left, with 14 px more on
  // each side and 6 px above and below.
  DarkPanel(p, th, QRectF(title).adjusted(-14, -6, 14, 6), 8, th.indBack);

  // The table: names, times and step counts in yellow with black shadows.
  const QRect table = kHallOfFameNamesShadow.united(kHallOfFameCountsShadow)
                          .united(kHallOfFameNamesShadow.translated(-2, -2));
  // The panel spans from the names column to the counts column, plus the names shifted 2 px
  // up-left, padded 18 px left, 16 right, 6 above and 2 below.
  const QRectF panel = QRectF(table).adjusted(-18, -6, 16, 2);
  DarkPanel(p, th, panel, 10, th.tray);
  // Grooves between the columns.
  p.save();
  // Each groove lies midway between one column's end and the next one's start; QRect::right() is
  // left + width - 1, hence the + 1: names ending at 199 and times starting at 220 give 210.5.
  for (const double x :
       {(kHallOfFameNamesShadow.right() + 1 + kHallOfFameTimesShadow.left()) / 2.0,
        (kHallOfFameTimesShadow.right() + 1 + kHallOfFameCountsShadow.left()) / 2.0}) {
    const double gx = std::floor(x) + 0.5;
    p.setPen(QPen(WithAlpha(QColor(0, 0, 0), 150), 1.0));
    p.drawLine(QPointF(gx, panel.top() + 12), QPointF(gx, panel.bottom() - 12));
    p.setPen(QPen(WithAlpha(th.recessLight, 70), 1.0));
    p.drawLine(QPointF(gx + 1, panel.top() + 12), QPointF(gx + 1, panel.bottom() - 12));
  }
  p.restore();

  SwitchWell(p, th, kHallOfFameSwitch, kHallOfFameSwitchColor);
  return img;
}

QImage PaintEndGame(const Theme& th) {
  QImage img(500, 313, QImage::Format_RGB32);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  Body(p, th, img.size(), 43);

  Heading(p, th, QStringLiteral("GESCHAFFT!"), 36, QRectF(0, 26, 500, 44), 36, 464);
  Caption(p, th, 17, QStringLiteral("Das Sudoku ist gelöst."), QRectF(0, 80, 500, 22));
  Medal(p, th, QPointF(250, 160), 38);

  // The name slot: the edit draws itself on its own colour; the slot frames it.
  const QRectF slot = QRectF(kEndGameNameEdit).adjusted(-5, -5, 5, 5);
  // The caption box ends at the slot's right edge, reaches 200 px further left and sits 28 px
  // above the slot, so right alignment ends the text flush with the slot.
  Caption(p, th, 14, QStringLiteral("Dein Name für die Hall of Fame:"),
          QRectF(slot.left() - 200, slot.top() - 28, slot.width() + 200, 20), HAlign::Right);
  Recess(p, th, slot, 5, 3);
  const QPainterPath inner = RoundedRect(slot.adjusted(2, 2, -2, -2), 4);
  p.fillPath(inner, kEndGameNameBack);
  InnerShadow(p, inner, QPointF(0, 1.5), 2, WithAlpha(QColor(0, 0, 0), 130));
  // The edit's own rectangle is refilled flat, covering the inner shadow where the edit will draw
  // itself.
  p.fillRect(kEndGameNameEdit, kEndGameNameBack);

  SwitchWell(p, th, kEndGameSwitch, kEndGameSwitchColor);
  return img;
}

QImage PaintOkSwitch(const Theme& th, const QColor& base, bool on) {
  QImage img(kHallOfFameSwitch.size(), QImage::Format_RGB32);
  // The base is the colour SwitchWell lays under the switch, so the corners outside the rounded
  // key blend into the well.
  img.fill(base);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF key(4, 4, img.width() - 8, img.height() - 8);
  const QPainterPath keyShape = RoundedRect(key, 7);
  // Only the off key casts a shadow; when on, the lamp and the text also drop 1 px, so the key
  // looks pressed.
  if (!on) DropShadow(p, keyShape, QPointF(0, 2), 2, WithAlpha(QColor(0, 0, 0), 170));
  KeyFace(p, th, key, 7, on, th.buttonTop, th.buttonBottom);

  // The lamp: dark in its socket when off, amber when on.
  const QPointF lamp(key.left() + 17, key.center().y() + (on ? 1 : 0));
  QPainterPath socket;
  socket.addEllipse(lamp, 7.5, 7.5);
  p.fillPath(socket, th.socket);
  InnerShadow(p, socket, QPointF(0, 1), 1, WithAlpha(QColor(0, 0, 0), 160));
  QPainterPath glass;
  glass.addEllipse(lamp, 5.5, 5.5);
  QRadialGradient g(lamp + QPointF(-1.5, -2), 7);
  if (on) {
    g.setColorAt(0, th.indLitCore);
    g.setColorAt(0.55, th.indLit);
    g.setColorAt(1, th.indLitEdge);
  } else {
    g.setColorAt(0, Shade(th.indLitEdge, 0.5));
    g.setColorAt(1, Shade(th.indLitEdge, 0.22));
  }
  p.fillPath(glass, g);
  p.save();
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(WithAlpha(th.socketRim, 200), 1.0));
  p.drawEllipse(lamp, 7, 7);
  p.restore();

  const QRectF textBox(lamp.x() + 9, key.top() + (on ? 1 : 0), key.right() - lamp.x() - 13,
                       key.height());
  p.fillPath(PlacedText(Face::LatoBlack, 20, QStringLiteral("OK"), textBox), th.buttonText);
  return img;
}

QImage PaintLed(int index, const QColor& matte) {
  // Index 0 is red and dark, 1 red and lit, 2 green and dark, 3 green and lit.
  const bool green = index >= 2;
  const bool lit = index % 2 == 1;
  const QColor hue = green ? QColor(52, 196, 44) : QColor(222, 44, 30);
  // PaintDialogPictures passes the texture's mean colour as the matte, so partly covered edge
  // pixels blend toward that colour.
  return Keyed(25, 25, matte, [&](QPainter& p) {
    const QPointF c(12.5, 12.5);
    // A walnut bezel with a dark ring, the dome inside it.
    QPainterPath bezel;
    bezel.addEllipse(c, 11.5, 11.5);
    QLinearGradient bg(QPointF(0, 1), QPointF(0, 24));
    bg.setColorAt(0, QColor(150, 100, 58));
    bg.setColorAt(1, QColor(62, 36, 18));
    p.fillPath(bezel, bg);
    QPainterPath ring;
    ring.addEllipse(c, 9.2, 9.2);
    p.fillPath(ring, QColor(28, 16, 8));
    QPainterPath dome;
    dome.addEllipse(c, 7.8, 7.8);
    QRadialGradient g(c + QPointF(-1.5, -2), 9.5);
    if (lit) {
      g.setColorAt(0, Mix(hue, Qt::white, 0.75));
      g.setColorAt(0.35, Shade(hue, 1.15));
      g.setColorAt(1, Shade(hue, 0.7));
    } else {
      g.setColorAt(0, Shade(hue, 0.55));
      g.setColorAt(1, Shade(hue, 0.22));
    }
    p.fillPath(dome, g);
    // Highlight on the glass.
    QPainterPath shine;
    shine.addEllipse(QRectF(c.x() - 4.6, c.y() - 6.4, 6.2, 3.8));
    p.fillPath(shine, WithAlpha(Qt::white, lit ? 170 : 90));
  });
}

// The order is fixed: the two backgrounds, the end-game switch off and on, the hall of fame switch
// off and on, then one LED per index from kBitmapFirstLed upward.
std::vector<DialogPicture> PaintDialogPictures(const Theme& theme, const QColor& textureMean) {
  std::vector<DialogPicture> out;
  out.push_back({nb::kBitmapHallOfFame, PaintHallOfFame(theme)});
  out.push_back({nb::kBitmapEndGame, PaintEndGame(theme)});
  out.push_back({nb::kBitmapEndGameSwitchOff, PaintOkSwitch(theme, kEndGameSwitchColor, false)});
  out.push_back({nb::kBitmapEndGameSwitchOn, PaintOkSwitch(theme, kEndGameSwitchColor, true)});
  out.push_back(
      {nb::kBitmapHallOfFameSwitchOff, PaintOkSwitch(theme, kHallOfFameSwitchColor, false)});
  out.push_back(
      {nb::kBitmapHallOfFameSwitchOn, PaintOkSwitch(theme, kHallOfFameSwitchColor, true)});
  for (int i = 0; i < nb::kLedCount; ++i)
    out.push_back({nb::kBitmapFirstLed + static_cast<uint32_t>(i), PaintLed(i, textureMean)});
  return out;
}

}  // namespace skingen
