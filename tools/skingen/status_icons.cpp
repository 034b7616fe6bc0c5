/*
 * Paints the status window's four animated icons frame by frame with QPainter and flattens each
 * frame into the all-or-nothing pixels a GIF frame holds. PaintStatusIcons builds each icon by
 * handing a drawing lambda to Render, which draws into a transparent 22 x 22 image and then keeps
 * each pixel either opaque over the matte or fully transparent. The drawing functions share the
 * centre kC and take the one value that changes between frames: a hand angle, a gear rotation, a
 * badge colour, sign and lock, or a mood. FrameImage turns a finished frame back into a QImage for
 * previews.
 */
#include "status_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>

#include "draw_util.h"

namespace skingen {
namespace {

using FramePainter = std::function<void(QPainter&)>;

// Pixels under half coverage (alpha below 128) become the word 0; all others become opaque with
// their colour composited over the matte, so no frame holds partial alpha.
GifFrame Render(const QColor& matte, int delayMs, const FramePainter& paint) {
  QImage img(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  {
    // The braces end the painter, so the drawing is finished before the scanlines are read below.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
  }
  GifFrame f;
  f.delayMs = delayMs;
  for (int y = 0; y < kIconSize; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < kIconSize; ++x) {
      const QRgb px = row[x];
      const int a = qAlpha(px);
      if (a < 128) {
        f.pixels.push_back(0);
        continue;
      }
      // Premultiplied colour over the matte.
      auto over = [a](int c, int m) { return std::min(255, c + m * (255 - a) / 255); };
      // The premultiplied channel already carries the alpha, so only the matte's share is added:
      // with a = 192, red 150 and matte red 60, the result is 150 + 60 * 63 / 255 = 164.
      const int r = over(qRed(px), matte.red());
      const int g = over(qGreen(px), matte.green());
      const int b = over(qBlue(px), matte.blue());
      f.pixels.push_back(0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b));
    }
  }
  return f;
}

const QPointF kC(11, 11);

// minuteAngle is in degrees clockwise from twelve; hand subtracts 90 because Qt's angle 0 points
// right with y downwards, so 0 points straight up. The short hand stays at 300, and the four ticks
// sit at 3, 6, 9 and 12.
void Clock(QPainter& p, double minuteAngle) {
  QRadialGradient face(kC + QPointF(-2.5, -3), 11);
  face.setColorAt(0, QColor(255, 255, 250));
  face.setColorAt(1, QColor(226, 222, 210));
  p.setPen(QPen(QColor(56, 62, 78), 1.8));
  p.setBrush(face);
  p.drawEllipse(kC, 9.2, 9.2);
  p.setPen(QPen(QColor(56, 62, 78), 1.2, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 4; ++i) {
    const double a = i * M_PI / 2;
    p.drawLine(kC + QPointF(6.3 * std::cos(a), 6.3 * std::sin(a)),
               kC + QPointF(7.8 * std::cos(a), 7.8 * std::sin(a)));
  }
  auto hand = [&](double deg, double len, double width, const QColor& c) {
    const double a = (deg - 90) * M_PI / 180;
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(kC, kC + QPointF(len * std::cos(a), len * std::sin(a)));
  };
  hand(300, 4.3, 1.9, QColor(40, 44, 56));
  hand(minuteAngle, 6.6, 1.5, QColor(200, 40, 30));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(200, 40, 30));
  p.drawEllipse(kC, 1.3, 1.3);
}

void Gear(QPainter& p, double rotation) {
  QRadialGradient g(kC + QPointF(-3, -3), 13);
  g.setColorAt(0, QColor(255, 200, 110));
  g.setColorAt(1, QColor(200, 110, 20));
  p.setPen(QPen(QColor(96, 52, 10), 1.1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(g);
  // Frame i of the running icon passes 7.5 * i degrees here, so twelve frames of 100 ms turn the
  // gear by 82.5 degrees in 1.2 s.
  p.drawPath(GearPath(kC, 8, 10.2, 7.2, 2.7, rotation));
  p.setPen(QPen(QColor(120, 66, 14, 160), 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(kC, 4.8, 4.8);
}

// The input modes use the signs and colours of the digit groups of the main window.
void ModeBadge(QPainter& p, const QColor& colour, const QString& sign, bool locked) {
  QRadialGradient g(kC + QPointF(-3, -4), 13);
  g.setColorAt(0, Shade(colour, 1.4));
  g.setColorAt(1, Shade(colour, 0.8));
  p.setPen(QPen(Shade(colour, 0.5), 1.2));
  p.setBrush(g);
  p.drawEllipse(kC, 9.6, 9.6);
  p.setPen(Qt::NoPen);
  // With the lock, the sign shrinks from 17 to 14 and moves 1.6 up and left, leaving the lower
  // right corner to the padlock.
  const QPointF at = locked ? kC + QPointF(-1.6, -1.6) : kC;
  p.fillPath(CenteredGlyphs(Face::LatoBlack, locked ? 14 : 17, sign, at), QColor(255, 255, 255));
  if (locked) {
    // A padlock in the lower right corner.
    p.setPen(QPen(QColor(70, 50, 10), 1.4));
    p.setBrush(Qt::NoBrush);
    // Qt arc angles are in sixteenths of a degree, so 0 to 180 * 16 draws the upper half: the
    // shackle above the body that starts at y 13.5.
    p.drawArc(QRectF(13.2, 10.4, 5.6, 6.4), 0, 180 * 16);
    p.setPen(QPen(QColor(70, 50, 10), 1.0));
    QLinearGradient lg(QPointF(0, 13.5), QPointF(0, 21));
    lg.setColorAt(0, QColor(255, 224, 110));
    lg.setColorAt(1, QColor(210, 150, 30));
    p.setBrush(lg);
    p.drawRoundedRect(QRectF(12, 13.5, 8, 7), 1.2, 1.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 50, 10));
    p.drawEllipse(QPointF(16, 16.6), 1.0, 1.0);
  }
}

// Mood 0 is a yellow smile, 1 an orange face with a straight mouth and raised brows, 2 a grey-blue
// frown with a sweat drop; PaintStatusIcons passes only 0 to 2.
void SmileyFace(QPainter& p, int mood) {
  const QColor skin = mood == 0   ? QColor(255, 214, 60)
                      : mood == 1 ? QColor(255, 160, 40)
                                  : QColor(170, 184, 204);
  QRadialGradient g(kC + QPointF(-3, -4), 13);
  g.setColorAt(0, Shade(skin, 1.3));
  g.setColorAt(1, Shade(skin, 0.85));
  const QColor ink(70, 44, 16);
  p.setPen(QPen(Shade(skin, 0.45), 1.2));
  p.setBrush(g);
  p.drawEllipse(kC, 9.6, 9.6);
  p.setPen(Qt::NoPen);
  p.setBrush(mood == 2 ? QColor(40, 50, 70) : ink);
  const double eyeY = mood == 1 ? 8.6 : 8.8;
  const double eyeH = mood == 1 ? 2.0 : 1.6;
  p.drawEllipse(QPointF(7.8, eyeY), 1.3, eyeH);
  p.drawEllipse(QPointF(14.2, eyeY), 1.3, eyeH);
  QPen mouth(mood == 2 ? QColor(40, 50, 70) : ink, 1.6, Qt::SolidLine, Qt::RoundCap);
  p.setPen(mouth);
  p.setBrush(Qt::NoBrush);
  if (mood == 0) {
    QPainterPath m;
    m.moveTo(6.3, 12.6);
    m.quadTo(11, 18.2, 15.7, 12.6);
    p.drawPath(m);
  } else if (mood == 1) {
    // Eyebrows up, mouth straight: the game is watching.
    p.drawLine(QPointF(6.4, 5.6), QPointF(9.0, 5.0));
    p.drawLine(QPointF(13.0, 5.0), QPointF(15.6, 5.6));
    p.drawLine(QPointF(7.5, 14.6), QPointF(14.5, 14.6));
  } else {
    QPainterPath m;
    m.moveTo(7.0, 15.6);
    m.quadTo(11, 12.0, 15.0, 15.6);
    p.drawPath(m);
    // A bead of sweat: the game was helped.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 160, 240));
    QPainterPath drop;
    drop.moveTo(17.0, 4.2);
    drop.quadTo(19.4, 7.6, 17.0, 8.4);
    drop.quadTo(14.6, 7.6, 17.0, 4.2);
    p.drawPath(drop);
  }
}

}  // namespace

std::vector<StatusIcon> PaintStatusIcons(const QColor& matte) {
  std::vector<StatusIcon> icons;
  {
    StatusIcon started{"started.gif", {}};
    for (int i = 0; i < 3; ++i) {
      // Three frames of 100 ms put the red hand at 0, 120 and 240 degrees.
      started.frames.push_back(Render(matte, 100, [i](QPainter& p) { Clock(p, 120.0 * i); }));
    }
    icons.push_back(std::move(started));
  }
  {
    StatusIcon running{"running.gif", {}};
    // Two teeth per cycle, so the last frame runs on into the first.
    for (int i = 0; i < 12; ++i) {
      running.frames.push_back(Render(matte, 100, [i](QPainter& p) { Gear(p, 90.0 * i / 12); }));
    }
    icons.push_back(std::move(running));
  }
  {
    const QColor set(40, 84, 150), add(58, 128, 56), remove(178, 52, 38);
    StatusIcon mode{"inputmode.gif", {}};
    mode.frames.push_back(Render(matte, 100, [&](QPainter& p) { ModeBadge(p, set, "=", false); }));
    mode.frames.push_back(Render(matte, 100, [&](QPainter& p) { ModeBadge(p, add, "+", false); }));
    mode.frames.push_back(
        Render(matte, 100, [&](QPainter& p) { ModeBadge(p, remove, "\u2212", false); }));
    mode.frames.push_back(Render(matte, 100, [&](QPainter& p) { ModeBadge(p, add, "+", true); }));
    mode.frames.push_back(
        Render(matte, 100, [&](QPainter& p) { ModeBadge(p, remove, "\u2212", true); }));
    icons.push_back(std::move(mode));
  }
  {
    StatusIcon smilies{"smilies.gif", {}};
    for (int mood = 0; mood < 3; ++mood) {
      smilies.frames.push_back(Render(matte, 100, [mood](QPainter& p) { SmileyFace(p, mood); }));
    }
    icons.push_back(std::move(smilies));
  }
  return icons;
}

// pixels is read row by row at y * 22 + x, so the frame must hold at least 484 entries. Frames
// from Render have alpha 0 or 255, and for them the test leaves every pixel as it is.
QImage FrameImage(const GifFrame& frame) {
  QImage img(kIconSize, kIconSize, QImage::Format_ARGB32);
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const uint32_t px = frame.pixels[static_cast<size_t>(y) * kIconSize + x];
      img.setPixel(x, y, (px >> 24) >= 128 ? px : 0);
    }
  }
  return img;
}

}  // namespace skingen
