/*
 * Paints the skin bitmaps for the game window and the per-pixel element mask. PaintSkin paints the
 * body once: a procedural wood or night surface clipped to the window outline, recesses, captions,
 * logo, backings and shadows. It then copies that image twice and paints every element onto both
 * copies, in its plain state on the normal image and its second state on the extended one. Only
 * the extended image also gets the LCD glyph cells and the lit indicator pictures. All positions
 * come from SkinTables and all colours from a Theme built by WoodTheme or NightTheme.
 */
#include "skin_art.h"

#include <QLinearGradient>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>

#include "draw_util.h"

namespace skingen {
namespace {

// Converts the table's integer rectangle to floating point for path and gradient geometry.
QRectF ToRectF(const SmallRect& r) {
  return QRectF(r.x, r.y, r.w, r.h);
}
// Integer rectangle, used for clip rectangles and for the union in IndicatorArea.
QRect ToRect(const SmallRect& r) {
  return QRect(r.x, r.y, r.w, r.h);
}

// Winding fill makes a self-overlapping polygon fill solid instead of leaving even-odd holes where
// its edges cross.
QPainterPath PolygonPath(const Polygon& poly) {
  QPolygonF q;
  for (const Point16& p : poly) q << QPointF(p.x, p.y);
  QPainterPath path;
  path.addPolygon(q);
  path.closeSubpath();
  path.setFillRule(Qt::WindingFill);
  return path;
}

// With no added polygons the whole skin rectangle is the start shape. Otherwise it is the union of
// all added polygons. Subtraction runs afterwards, so a cut-out removes area from every added
// polygon it touches.
QPainterPath WindowShape(const SkinTables& t) {
  QPainterPath add;
  if (t.addPolygons.empty()) {
    add.addRect(0, 0, kSkinWidth, kSkinHeight);
  } else {
    for (const Polygon& p : t.addPolygons) add = add.united(PolygonPath(p));
  }
  for (const Polygon& p : t.subPolygons) add = add.subtracted(PolygonPath(p));
  return add;
}

// ---- surfaces ----

}  // namespace

QImage WoodSurface(const Theme& th, int w, int h, uint32_t seed) {
  // RGB32 has no alpha; the surface is later drawn only through the window-shape clip.
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    // Each RGB32 pixel is one 32-bit QRgb, so a scan line can be written as a QRgb array.
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const double warp = Fbm(x * 0.0035, y * 0.018, seed, 4);
      // Each noise layer gets its own seed offset (+7, +3, +5) so the layers do not reuse one
      // field. The y term gives bands along x, and the low-frequency warp bends them.
      const double band = y * 0.075 + warp * 9.0 + Fbm(x * 0.0012, y * 0.004, seed + 7, 2) * 6.0;
      // Keeps only the fractional part, a 0..1 position within the current band.
      const double ring = band - std::floor(band);
      // Late wood: a narrow dark line in every growth ring.
      const double late = std::pow(std::sin(ring * M_PI), 6.0);
      const double fine = Fbm(x * 0.012, y * 0.55, seed + 3, 3);
      const double blotch = Fbm(x * 0.004, y * 0.006, seed + 5, 3);
      // Ignoring the noise terms, v is 0.62 where late = 1 and 0.62 - 0.20 = 0.42 where late = 0.
      // fine and blotch then add at most ±0.175 and ±0.15.
      double v = 0.62 - 0.40 * (1 - late) * 0.5 + 0.35 * (fine - 0.5) + 0.30 * (blotch - 0.5);
      v = std::clamp(v, 0.0, 1.0);
      const QColor c =
          v < 0.5 ? Mix(th.bodyDark, th.bodyMid, v * 2) : Mix(th.bodyMid, th.bodyLight, v * 2 - 1);
      row[x] = c.rgb();
    }
  }
  return img;
}

namespace {

QImage NightSurface(const Theme& th, int w, int h, uint32_t seed) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    // gy runs from 0 on the top row towards 1 on the bottom one.
    const double gy = double(y) / h;
    for (int x = 0; x < w; ++x) {
      const double cloud = Fbm(x * 0.006, y * 0.009, seed, 5);
      // Takes the top eight bits of the hash and scales them to 0..1.
      const double grain = (Hash(x, y, seed + 1) >> 24) / 255.0;
      // The gradient term is 0.33 on the top row and nearly 0 at the bottom, so the base value
      // goes from 0.68 down to about 0.35 before the cloud and grain noise.
      double v = 0.35 + 0.55 * (1 - gy) * 0.6 + 0.45 * (cloud - 0.5) + 0.05 * (grain - 0.5);
      v = std::clamp(v, 0.0, 1.0);
      const QColor c =
          v < 0.5 ? Mix(th.bodyDark, th.bodyMid, v * 2) : Mix(th.bodyMid, th.bodyLight, v * 2 - 1);
      row[x] = c.rgb();
    }
  }
  return img;
}

void Stars(QPainter& p, int count, uint32_t seed, const QColor& c) {
  p.save();
  p.setPen(Qt::NoPen);
  for (int i = 0; i < count; ++i) {
    const double x = (Hash(i, 1, seed) % 10000) / 10000.0 * kSkinWidth;
    const double y = (Hash(i, 2, seed) % 10000) / 10000.0 * kSkinHeight;
    const double s = 0.5 + (Hash(i, 3, seed) % 1000) / 1000.0;
    const int a = 70 + static_cast<int>(Hash(i, 4, seed) % 150);
    p.setBrush(WithAlpha(c, a));
    p.drawEllipse(QPointF(x, y), s * 0.8, s * 0.8);
    // Only stars with s above 1.35 (roughly the top seventh of the range) get a wide halo at a
    // quarter of their alpha.
    if (s > 1.35) {
      p.setBrush(WithAlpha(c, a / 4));
      p.drawEllipse(QPointF(x, y), s * 2.2, s * 2.2);
    }
  }
  p.restore();
}

}  // namespace

// Sunken panel: fill, then an inner shadow shifted down by depth*0.7 (a depth of 4 gives 2.8). The
// light outline is grown half a pixel outward.
void Recess(QPainter& p, const Theme& th, const QRectF& r, double radius, int depth) {
  const QPainterPath path = RoundedRect(r, radius);
  p.fillPath(path, th.recess);
  InnerShadow(p, path, QPointF(0, depth * 0.7), depth + 1, th.recessShadow);
  // The lower lip catches the light.
  p.save();
  p.setPen(QPen(th.recessLight, 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawPath(RoundedRect(r.adjusted(-0.5, -0.5, 0.5, 0.5), radius + 0.5));
  p.restore();
}

namespace {

// Labels drawn on the body, in the theme's engraved label colours; centred unless an alignment is
// passed.
void Caption(QPainter& p, const Theme& th, Face face, double size, const QString& text,
             const QRectF& box, HAlign align = HAlign::Center) {
  EngravedText(p, PlacedText(face, size, text, box, align), th.labelInk, th.labelLight);
}

// ---- elements ----

struct Ctx {
  // Both references point at PaintSkin's arguments, so a Ctx is only valid during that call.
  const SkinTables& t;
  const Theme& th;
};

// The half-pixel inset keeps the 1-pixel edge stroke inside the element rectangle, which
// PaintElement uses as clip.
QPainterPath ButtonShape(const QRectF& r, double radius) {
  return RoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius);
}

}  // namespace

// When pressed, the theme's pressed colours replace top and bottom and an inner shadow sinks the
// face. When not pressed, a gloss gradient covers the top half (the rectangle shortened by half
// its height) and a faint shadow rims the lower edge. Both states end with the same edge stroke.
void KeyFace(QPainter& p, const Theme& th, const QRectF& r, double radius, bool pressed, QColor top,
             QColor bottom) {
  const QPainterPath shape = ButtonShape(r, radius);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  if (pressed) {
    g.setColorAt(0, th.pressedTop);
    g.setColorAt(1, th.pressedBottom);
  } else {
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
  }
  p.fillPath(shape, g);
  if (pressed) {
    InnerShadow(p, shape, QPointF(0, 2), 2, WithAlpha(QColor(0, 0, 0), 150));
  } else {
    // Gloss on the upper half and a bright upper edge.
    QLinearGradient gloss(r.topLeft(), QPointF(r.left(), r.center().y()));
    gloss.setColorAt(0, WithAlpha(th.buttonGloss, 110));
    gloss.setColorAt(1, WithAlpha(th.buttonGloss, 0));
    p.fillPath(RoundedRect(r.adjusted(2, 1.5, -2, -r.height() / 2), radius - 1.5), gloss);
    InnerShadow(p, shape, QPointF(0, -1.5), 1, WithAlpha(QColor(0, 0, 0), 70));
  }
  p.save();
  p.setPen(QPen(th.buttonEdge, 1.0));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
  p.restore();
}

namespace {

// "-", "+" or "=" drawn as bars: crisper than glyphs at small sizes.
void GroupSign(QPainter& p, int group, QPointF c, double half, double thick, const QColor& ink) {
  // Group 2 draws two bars of height thick at c.y - 1.25*thick and c.y + 0.25*thick, leaving a gap
  // of 0.5*thick centred on c. With thick 1.8 they span -2.25..-0.45 and +0.45..+2.25. Group 1
  // adds a vertical bar to the horizontal one; any other group gets the horizontal bar alone.
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  if (group == 2) {
    p.drawRoundedRect(QRectF(c.x() - half, c.y() - thick * 1.25, 2 * half, thick), 0.6, 0.6);
    p.drawRoundedRect(QRectF(c.x() - half, c.y() + thick * 0.25, 2 * half, thick), 0.6, 0.6);
  } else {
    p.drawRoundedRect(QRectF(c.x() - half, c.y() - thick / 2, 2 * half, thick), 0.6, 0.6);
    if (group == 1) {
      p.drawRoundedRect(QRectF(c.x() - thick / 2, c.y() - half, thick, 2 * half), 0.6, 0.6);
    }
  }
  p.restore();
}

void DigitButton(QPainter& p, const Ctx& c, int e, bool pressed) {
  const QRectF r = ToRectF(c.t.elements[e]);
  // Each run of nine consecutive elements is one group: e = 13 gives group 1 and digit 5.
  const int group = e / 9, digit = e % 9 + 1;
  KeyFace(p, c.th, r, 7, pressed, c.th.buttonTop, c.th.buttonBottom);
  // When pressed, the digit and the group sign both move by the same offset, so they appear pushed
  // in with the face.
  const QPointF shift = pressed ? QPointF(0.8, 1.2) : QPointF(0, 0);
  const QPainterPath d = CenteredGlyphs(Face::LatoBlack, 23, QString::number(digit),
                                        r.center() + QPointF(0.5, 0.5) + shift);
  // A light copy one pixel lower shows under the digit only on the raised face.
  if (!pressed) p.fillPath(d.translated(0, 1), WithAlpha(c.th.buttonGloss, 150));
  p.fillPath(d, c.th.buttonText);
  // The group's sign in the corner, in the group's colour.
  GroupSign(p, group, r.topLeft() + QPointF(9, 9) + shift, 3.5, 1.8, c.th.accent[group]);
}

// ---- menu icons, drawn in a 28 x 28 box around the centre ----

void ArrowHead(QPainterPath& path, QPointF tip, double angle, double size) {
  // The tip sits at tip. The base lies size units back along the direction and spreads 0.75*size
  // to each side. angle is in degrees in the painter's y-down coordinates.
  const double a = angle * M_PI / 180;
  const QPointF dir(std::cos(a), std::sin(a));
  const QPointF n(-dir.y(), dir.x());
  path.moveTo(tip);
  path.lineTo(tip - dir * size + n * size * 0.75);
  path.lineTo(tip - dir * size - n * size * 0.75);
  path.closeSubpath();
}

// k is the menu index 0..8; any other value draws nothing. The translation makes every shape below
// relative to the icon centre, and save/restore undo it along with the mirror scale of case 4.
void MenuIcon(QPainter& p, int k, QPointF c, const QColor& ink, const QColor& accent) {
  p.save();
  p.translate(c);
  QPen pen(ink, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  switch (k) {
    case 0: {  // Datei: folder
      QPainterPath back;
      back.moveTo(-11, -7);
      back.lineTo(-4, -7);
      back.lineTo(-1.5, -4.5);
      back.lineTo(10, -4.5);
      back.lineTo(10, 8);
      back.lineTo(-11, 8);
      back.closeSubpath();
      p.setBrush(Shade(accent, 0.85));
      p.drawPath(back);
      QPainterPath front;
      front.moveTo(-11, 8);
      front.lineTo(-7.5, -1);
      front.lineTo(12.5, -1);
      front.lineTo(10, 8);
      front.closeSubpath();
      p.setBrush(accent);
      p.drawPath(front);
      break;
    }
    case 1: {  // Beispiele: a puzzle sheet
      p.setBrush(Shade(accent, 1.35));
      p.drawRoundedRect(QRectF(-10, -10, 20, 20), 2, 2);
      p.setPen(QPen(ink, 1.2));
      // Two lines each way at 20/3 and 40/3 units split the 20-unit square into a 3 by 3 grid.
      for (int i = 1; i < 3; ++i) {
        p.drawLine(QPointF(-10 + i * 20.0 / 3, -10), QPointF(-10 + i * 20.0 / 3, 10));
        p.drawLine(QPointF(-10, -10 + i * 20.0 / 3), QPointF(10, -10 + i * 20.0 / 3));
      }
      p.setPen(Qt::NoPen);
      p.setBrush(accent);
      // Fills three cells: top-left, column 1 row 2, and column 2 row 1, each inset about a unit
      // from its grid lines.
      p.drawRect(QRectF(-10 + 1.2, -10 + 1.2, 20.0 / 3 - 2.2, 20.0 / 3 - 2.2));
      p.drawRect(
          QRectF(-10 + 20.0 / 3 + 1.1, -10 + 40.0 / 3 + 1.1, 20.0 / 3 - 2.2, 20.0 / 3 - 2.2));
      p.drawRect(
          QRectF(-10 + 40.0 / 3 + 1.1, -10 + 20.0 / 3 + 1.1, 20.0 / 3 - 2.2, 20.0 / 3 - 2.2));
      break;
    }
    case 2: {  // Start: play
      p.setBrush(accent);
      p.drawEllipse(QPointF(0, 0), 11, 11);
      QPainterPath tri;
      tri.moveTo(-3.5, -6);
      tri.lineTo(6.5, 0);
      tri.lineTo(-3.5, 6);
      tri.closeSubpath();
      p.setPen(QPen(Shade(accent, 1.9), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Shade(accent, 1.9));
      p.drawPath(tri);
      break;
    }
    case 3:    // Rückgängig: arrow turning back
    case 4: {  // Wiederholen: the same, mirrored
      // Mirroring before any drawing turns the arc and its head into the opposite direction.
      if (k == 4) p.scale(-1, 1);
      // An arc from lower right over the top to the left, the head pointing down.
      const QPointF centre(1.5, 1.5);
      const double r = 8.0;
      QPainterPath arc;
      arc.arcMoveTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), -60);
      // Qt arc angles run counter-clockwise from 3 o'clock, so starting at -60° and sweeping 225°
      // ends at 165°, just left of the top.
      arc.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), -60, 225);
      p.setPen(QPen(ink, 3.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
      p.drawPath(arc);
      // Head at the end of the arc, along its direction of travel.
      const double endDeg = 165 * M_PI / 180;
      // Qt's arc maps angle θ to (cos θ, -sin θ) in y-down space. At 165° with r = 8 this gives
      // about (-6.23, -0.57).
      const QPointF end = centre + QPointF(r * std::cos(endDeg), -r * std::sin(endDeg));
      // The derivative of (cos θ, -sin θ), i.e. the tangent for counter-clockwise travel. At 165°
      // it is about (-0.26, 0.97), so the head points mostly down.
      const QPointF dir(-std::sin(endDeg), -std::cos(endDeg));
      QPainterPath head;
      // The tip is placed 5.5 units past the arc end, so the 7-unit triangle overlaps the end of
      // the flat-capped stroke.
      ArrowHead(head, end + dir * 5.5, std::atan2(dir.y(), dir.x()) * 180 / M_PI, 7.0);
      p.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(accent);
      p.drawPath(head);
      break;
    }
    case 5: {  // Zurück: back to the start
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawRoundedRect(QRectF(-11, -8, 3, 16), 1, 1);
      QPainterPath t1, t2;
      t1.moveTo(-7, 0);
      t1.lineTo(2, -8);
      t1.lineTo(2, 8);
      t1.closeSubpath();
      t2.moveTo(2, 0);
      t2.lineTo(11, -8);
      t2.lineTo(11, 8);
      t2.closeSubpath();
      p.setPen(QPen(ink, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(accent);
      p.drawPath(t1);
      p.drawPath(t2);
      break;
    }
    case 6: {  // Speicher: floppy disk
      QPainterPath body;
      body.moveTo(-10, -10);
      body.lineTo(6, -10);
      body.lineTo(10, -6);
      body.lineTo(10, 10);
      body.lineTo(-10, 10);
      body.closeSubpath();
      p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(accent);
      p.drawPath(body);
      p.setBrush(Shade(accent, 1.8));
      p.drawRect(QRectF(-5.5, -10, 10, 6.5));
      p.setPen(Qt::NoPen);
      p.setBrush(ink);
      p.drawRect(QRectF(1.5, -8.6, 2, 3.8));
      p.setPen(QPen(ink, 1.2));
      p.setBrush(Shade(accent, 1.9));
      p.drawRoundedRect(QRectF(-6.5, 1.5, 13, 8.5), 1, 1);
      break;
    }
    case 7: {  // Optionen: cog wheel
      p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(accent);
      // GearPath's arguments are passed unexplained here; only its outline is stroked and filled.
      p.drawPath(GearPath(QPointF(0, 0), 8, 11.2, 8.0, 3.4, 0));
      break;
    }
    case 8: {  // Hilfe: question mark in a ring
      p.setBrush(accent);
      p.drawEllipse(QPointF(0, 0), 11, 11);
      const QPainterPath q =
          CenteredGlyphs(Face::LatoBlack, 19, QStringLiteral("?"), QPointF(0.3, 0.3));
      p.setPen(Qt::NoPen);
      p.fillPath(q, Shade(accent, 1.9));
      break;
    }
    default:
      break;
  }
  p.restore();
}

// Indexed by e - kMenuButton, the same k MenuIcon switches on, so entry order must match the icon
// cases 0..8.
const QString kMenuCaption[9] = {
    QStringLiteral("Datei"),      QStringLiteral("Beispiele"),   QStringLiteral("Start"),
    QStringLiteral("Rückgängig"), QStringLiteral("Wiederholen"), QStringLiteral("Zurück"),
    QStringLiteral("Speicher"),   QStringLiteral("Optionen"),    QStringLiteral("Hilfe")};

void MenuButton(QPainter& p, const Ctx& c, int e, bool disabled) {
  const QRectF r = ToRectF(c.t.elements[e]);
  // k is the position among the menu buttons, used for both the icon and the caption.
  const int k = e - element::kMenuButton;
  const Theme& th = c.th;
  // In the extended image menu buttons appear disabled: flat gradient, no gloss or inner shadow,
  // and icon and caption in the muted ink.
  if (disabled) {
    const QPainterPath shape = ButtonShape(r, 8);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, th.disabledTop);
    g.setColorAt(1, th.disabledBottom);
    p.fillPath(shape, g);
    p.save();
    p.setPen(QPen(th.buttonEdge, 1.0));
    p.drawPath(shape);
    p.restore();
    MenuIcon(p, k, QPointF(r.center().x(), r.top() + 24), th.disabledInk,
             Mix(th.disabledInk, th.disabledTop, 0.55));
    p.fillPath(
        PlacedText(Face::LatoBold, 9.5, kMenuCaption[k],
                   QRectF(r.left(), r.top() + 47, r.width(), 12), HAlign::Center, r.width() - 8),
        th.disabledInk);
    return;
  }
  KeyFace(p, th, r, 8, false, th.buttonTop, th.buttonBottom);
  MenuIcon(p, k, QPointF(r.center().x(), r.top() + 24), th.icon, th.iconAccent);
  p.fillPath(
      PlacedText(Face::LatoBold, 9.5, kMenuCaption[k],
                 QRectF(r.left(), r.top() + 47, r.width(), 12), HAlign::Center, r.width() - 8),
      th.caption);
}

void SavePoint(QPainter& p, const Ctx& c, int e, bool occupied) {
  const QRectF r = ToRectF(c.t.elements[e]);
  const Theme& th = c.th;
  const QPointF ctr = r.center();
  // Numbers start at 1: the first save point element shows "1".
  const QString n = QString::number(e - element::kSavePoint + 1);
  // An empty socket shows its number engraved in the hole. An occupied one covers the socket with
  // a coin of radius 15.5 carrying the number.
  if (!occupied) {
    QPainterPath hole;
    hole.addEllipse(ctr, 16.5, 16.5);
    p.fillPath(hole, th.socket);
    InnerShadow(p, hole, QPointF(0, 2), 3, WithAlpha(QColor(0, 0, 0), 190));
    p.save();
    p.setPen(QPen(th.socketRim, 1.2));
    p.drawEllipse(ctr, 16.8, 16.8);
    p.restore();
    const QPainterPath d = CenteredGlyphs(Face::LatoBlack, 16, n, ctr + QPointF(0.3, 0.3));
    EngravedText(p, d, th.socketText, WithAlpha(th.recessLight, 90));
    return;
  }
  // A coin sits in the socket.
  QPainterPath hole;
  hole.addEllipse(ctr, 16.5, 16.5);
  p.fillPath(hole, th.socket);
  QRadialGradient g(ctr + QPointF(-5, -6), 22);
  g.setColorAt(0, th.coinLight);
  g.setColorAt(1, th.coinDark);
  QPainterPath coin;
  coin.addEllipse(ctr, 15.5, 15.5);
  DropShadow(p, coin, QPointF(0, 1.5), 1, WithAlpha(QColor(0, 0, 0), 160));
  p.fillPath(coin, g);
  p.save();
  p.setPen(QPen(th.coinRim, 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(ctr, 15.3, 15.3);
  p.setPen(QPen(WithAlpha(th.coinRim, 150), 0.9));
  p.drawEllipse(ctr, 12.2, 12.2);
  p.restore();
  const QPainterPath d = CenteredGlyphs(Face::LatoBlack, 17, n, ctr + QPointF(0.3, 0.3));
  p.fillPath(d.translated(0, 1), WithAlpha(th.coinLight, 200));
  p.fillPath(d, th.coinText);
}

void Field(QPainter& p, const Ctx& c, int e, bool given) {
  const QRectF r = ToRectF(c.t.elements[e]);
  const Theme& th = c.th;
  // The whole rectangle is filled with grid colour and the tile inset by 1 pixel, so a 1-pixel
  // grid line shows round every field.
  p.fillRect(r, th.gridLine);
  const QRectF tile = r.adjusted(1, 1, -1, -1);
  const QPainterPath shape = RoundedRect(tile, 2.5);
  QLinearGradient g(tile.topLeft(), tile.bottomRight());
  const QColor base = given ? th.fieldGiven : th.field;
  g.setColorAt(0, Shade(base, 1.04));
  g.setColorAt(1, Shade(base, 0.97));
  p.fillPath(shape, g);
  // Given fields get a heavier shadow from above, so they look sunk; free fields get a light rim
  // at the lower edge.
  if (given) {
    InnerShadow(p, shape, QPointF(0, 1.5), 2, WithAlpha(th.fieldGivenEdge, 160));
  } else {
    InnerShadow(p, shape, QPointF(0, -1), 1, WithAlpha(th.fieldEdge, 90));
  }
}

void WindowButton(QPainter& p, const Ctx& c, int e, bool pressed) {
  const QRectF r = ToRectF(c.t.elements[e]);
  const Theme& th = c.th;
  const QPointF ctr = r.center();
  QPainterPath disc;
  disc.addEllipse(ctr, 10, 10);
  // Any window button other than kClose uses the minimise face and draws the low bar instead of
  // the cross.
  const QColor face = e == element::kClose ? th.closeFace : th.minimiseFace;
  QRadialGradient g(ctr + QPointF(-3, -4), 13);
  g.setColorAt(0, pressed ? Shade(face, 0.8) : Shade(face, 1.35));
  g.setColorAt(1, pressed ? Shade(face, 0.6) : Shade(face, 0.85));
  p.fillPath(disc, g);
  if (pressed) InnerShadow(p, disc, QPointF(0, 1.5), 2, WithAlpha(QColor(0, 0, 0), 160));
  p.save();
  p.setPen(QPen(Shade(face, 0.5), 1.0));
  p.drawEllipse(ctr, 10, 10);
  // The mark moves with the pressed gradient, so the button looks pushed.
  const QPointF m = ctr + (pressed ? QPointF(0.5, 0.8) : QPointF(0, 0));
  p.setPen(QPen(th.windowMark, 2.2, Qt::SolidLine, Qt::RoundCap));
  if (e == element::kClose) {
    p.drawLine(m + QPointF(-4, -4), m + QPointF(4, 4));
    p.drawLine(m + QPointF(4, -4), m + QPointF(-4, 4));
  } else {
    p.drawLine(m + QPointF(-4.5, 3.5), m + QPointF(4.5, 3.5));
  }
  p.restore();
}

void MoveBar(QPainter& p, const Ctx& c, bool inactive) {
  const QRectF r = ToRectF(c.t.elements[element::kMoveBar]);
  const Theme& th = c.th;
  const QPainterPath plate = RoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5);
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  // Inactive mixes the plate colours 70% of the way towards the disabled face colours.
  g.setColorAt(0, inactive ? Mix(th.plateTop, th.disabledTop, 0.7) : th.plateTop);
  g.setColorAt(1, inactive ? Mix(th.plateBottom, th.disabledBottom, 0.7) : th.plateBottom);
  p.fillPath(plate, g);
  InnerShadow(p, plate, QPointF(0, -1), 1, WithAlpha(QColor(0, 0, 0), 80));
  p.save();
  p.setPen(QPen(th.buttonEdge, 1.0));
  p.drawPath(plate);
  // Grip lines either side of the title.
  p.setPen(QPen(WithAlpha(inactive ? th.titleInactive : th.titleInk, 110), 1.0));
  for (int i = 0; i < 3; ++i) {
    // Rows at 8.5, 11.5 and 14.5 below the top; the half-pixel y keeps each 1-pixel line on one
    // pixel row.
    const double y = r.top() + 8.5 + 3 * i;
    p.drawLine(QPointF(r.left() + 8, y), QPointF(r.left() + 24, y));
    p.drawLine(QPointF(r.right() - 24, y), QPointF(r.right() - 8, y));
  }
  p.restore();
  const QPainterPath title =
      PlacedText(Face::LatoBlack, 15, QStringLiteral("Sudoku"), r.adjusted(0, 0, 0, 0.5));
  if (inactive) {
    p.fillPath(title, th.titleInactive);
  } else {
    p.fillPath(title.translated(0, 1), th.titleLight);
    p.fillPath(title, th.titleInk);
  }
}

void PaintElement(QPainter& p, const Ctx& c, int e, bool extended) {
  // The clip confines each element to its own rectangle, so no element paints over its neighbours.
  p.save();
  p.setClipRect(ToRect(c.t.elements[e]));
  // Dispatch relies on the element indices being ordered by kind: digit buttons, save points, menu
  // buttons, fields, then the window buttons, with the move bar from kMoveBar on. extended means
  // pressed, occupied, disabled, given, pressed or inactive respectively.
  if (e < element::kSavePoint) {
    DigitButton(p, c, e, extended);
  } else if (e < element::kMenuButton) {
    SavePoint(p, c, e, extended);
  } else if (e < element::kField) {
    MenuButton(p, c, e, extended);
  } else if (e < element::kClose) {
    Field(p, c, e, extended);
  } else if (e < element::kMoveBar) {
    WindowButton(p, c, e, extended);
  } else {
    MoveBar(p, c, extended);
  }
  p.restore();
}

// ---- LCD ----

// Seven segments a..g in a 15 x 25 cell.
void SevenSegment(QPainter& p, const QRectF& cell, int mask, const QColor& ink) {
  // Segments are six-sided bars with pointed ends, w units thick. gap shortens each end, so
  // neighbouring segments do not touch at the corners.
  const double l = cell.left() + 2.6, r = cell.right() - 2.2;
  const double t = cell.top() + 2.5, b = cell.bottom() - 2.5, m = (t + b) / 2;
  const double w = 2.6, gap = 0.55;
  auto hseg = [&](double y) {
    QPolygonF q;
    q << QPointF(l + gap, y) << QPointF(l + gap + w / 2, y - w / 2)
      << QPointF(r - gap - w / 2, y - w / 2) << QPointF(r - gap, y)
      << QPointF(r - gap - w / 2, y + w / 2) << QPointF(l + gap + w / 2, y + w / 2);
    return q;
  };
  auto vseg = [&](double x, double y0, double y1) {
    QPolygonF q;
    q << QPointF(x, y0 + gap) << QPointF(x + w / 2, y0 + gap + w / 2)
      << QPointF(x + w / 2, y1 - gap - w / 2) << QPointF(x, y1 - gap)
      << QPointF(x - w / 2, y1 - gap - w / 2) << QPointF(x - w / 2, y0 + gap + w / 2);
    return q;
  };
  // Array order is a, b, c, d, e, f, g clockwise from the top with g in the middle. Bit s of the
  // mask lights segs[s], so the minus mask 0x40 (bit 6) lights only the middle bar.
  QPolygonF segs[7] = {
      hseg(t + w / 2), vseg(r - w / 2, t + w / 2, m), vseg(r - w / 2, m, b - w / 2),
      hseg(b - w / 2), vseg(l + w / 2, m, b - w / 2), vseg(l + w / 2, t + w / 2, m),
      hseg(m)};
  // A slight forward lean, as on a real display.
  QTransform lean;
  lean.translate(cell.center().x(), cell.center().y());
  // The shear is applied around the cell centre, so points above the centre move right and points
  // below move left. A point 10 units above the centre moves 0.7 to the right.
  lean.shear(-0.07, 0);
  lean.translate(-cell.center().x(), -cell.center().y());
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(ink);
  for (int s = 0; s < 7; ++s) {
    if (mask & (1 << s)) p.drawPolygon(lean.map(segs[s]));
  }
  p.restore();
}

// Indexed by the digit; each entry is a segment mask for SevenSegment.
constexpr int kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Every cell is first filled with the LCD background. A glyph number that is none of the handled
// ones leaves the cell blank.
void LcdGlyph(QPainter& p, const QRectF& cell, int glyph, const QColor& bg, const QColor& ink) {
  p.fillRect(cell, bg);
  p.save();
  p.setClipRect(cell);
  if (glyph < 10) {
    SevenSegment(p, cell, kSegments[glyph], ink);
  } else if (glyph == lcd::kGlyphMinus) {
    SevenSegment(p, cell, 0x40, ink);
  } else if (glyph == lcd::kGlyphColon) {
    p.fillRect(QRectF(cell.left() + 0.5, cell.top() + 7.5, 2, 2.5), ink);
    p.fillRect(QRectF(cell.left() + 0.5, cell.top() + 15, 2, 2.5), ink);
  } else if (glyph == lcd::kGlyphComma) {
    p.fillRect(QRectF(cell.left() + 0.5, cell.top() + 19.5, 2, 2.5), ink);
    p.fillRect(QRectF(cell.left(), cell.top() + 22, 1.5, 1.5), ink);
  }
  p.restore();
}

QColor FromColorRef(uint32_t c) {
  // Red is read from the low byte, green from the next and blue from the third: 0x00FF8040 gives
  // red 0x40, green 0x80, blue 0xFF.
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// ---- completion indicators ----

void IndicatorBase(QPainter& p, const Ctx& c, const QRect& area) {
  // Indicators 18..26 are the block backings, 0..8 get vertical grooves and 9..17 horizontal ones.
  const Theme& th = c.th;
  p.fillRect(area, th.indBack);
  for (int k = 18; k < 27; ++k) {
    const QRectF b = ToRectF(c.t.indicators[k]);
    p.fillPath(RoundedRect(b.adjusted(0.5, 0.5, -0.5, -0.5), 3), th.indBlock);
  }
  // Unlit bars: thin grooves in the middle of their places.
  for (int k = 0; k < 18; ++k) {
    const QRectF s = ToRectF(c.t.indicators[k]);
    const QRectF groove = k < 9 ? QRectF(s.center().x() - 1, s.top() + 1, 2, s.height() - 2)
                                : QRectF(s.left() + 1, s.center().y() - 1, s.width() - 2, 2);
    p.fillPath(RoundedRect(groove, 1), th.indSlot);
  }
}

void LitBar(QPainter& p, const Theme& th, const QRectF& r, bool vertical) {
  // The gradient runs across the bar's thickness: left to right for a vertical bar, top to bottom
  // for a horizontal one, edge colour at both sides and core in the middle.
  QLinearGradient g(r.topLeft(), vertical ? r.topRight() : r.bottomLeft());
  g.setColorAt(0, th.indLitEdge);
  g.setColorAt(0.5, th.indLitCore);
  g.setColorAt(1, th.indLitEdge);
  // Covers the groove painted by IndicatorBase before the lit bar goes on top.
  p.fillRect(r, th.indBack);
  p.fillPath(RoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2), g);
}

void LitBlock(QPainter& p, const Theme& th, const QRectF& r) {
  p.fillRect(r, th.indBack);
  QRadialGradient g(r.center(), r.width() * 0.75);
  g.setColorAt(0, th.indLitCore);
  g.setColorAt(0.7, th.indLit);
  g.setColorAt(1, th.indLitEdge);
  const QPainterPath shape = RoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3);
  p.fillPath(shape, g);
  // The bars through the block stay faintly visible.
  for (int i = 0; i < 3; ++i) {
    p.fillRect(QRectF(r.left() + 5 + 8 * i + 1, r.top() + 1, 4, r.height() - 2),
               WithAlpha(th.indLitEdge, 40));
    p.fillRect(QRectF(r.left() + 1, r.top() + 5 + 8 * i + 1, r.width() - 2, 4),
               WithAlpha(th.indLitEdge, 40));
  }
}

QRect IndicatorArea(const SkinTables& t) {
  QRect u;
  // Uniting the null starting rectangle with the first indicator yields that indicator, so the
  // result is exactly the bounding box of all 27.
  for (int k = 0; k < 27; ++k) u = u.united(ToRect(t.indicators[k]));
  return u;
}

// ---- the body: everything that is not an element ----

void PaintBody(QPainter& p, const Ctx& c) {
  // Order matters. The outside colour comes first, then the surface and bevel, clipped to the
  // window shape. The outline and all panels follow, and the shadows under elements come last.
  // Elements are painted later, clipped to their rectangles, so only the shadow parts outside them
  // remain visible.
  const Theme& th = c.th;
  const SkinTables& t = c.t;
  p.fillRect(QRect(0, 0, kSkinWidth, kSkinHeight), th.outside);
  const QPainterPath shape = WindowShape(t);
  // The fixed seeds (17 and 29) make every run produce the same surface.
  const QImage surface = th.style == BodyStyle::Wood
                             ? WoodSurface(th, kSkinWidth, kSkinHeight, 17)
                             : NightSurface(th, kSkinWidth, kSkinHeight, 29);
  p.save();
  p.setClipPath(shape);
  p.drawImage(0, 0, surface);
  if (th.style == BodyStyle::Night) Stars(p, 260, 5, QColor(225, 235, 255));
  // A bevel along the outline: light inside the upper edges, shadow inside the lower ones.
  InnerShadow(p, shape, QPointF(0, 3), 4, WithAlpha(th.rimLight, 120));
  InnerShadow(p, shape, QPointF(0, -3), 4, WithAlpha(th.rimDark, 150));
  p.restore();
  p.save();
  p.setPen(QPen(th.rimDark, 2.0));
  p.setBrush(Qt::NoBrush);
  p.drawPath(shape);
  p.restore();

  // Left wing: the three digit groups.
  const QString groupName[3] = {QStringLiteral("Entfernen"), QStringLiteral("Hinzufügen"),
                                QStringLiteral("Setzen")};
  for (int g = 0; g < 3; ++g) {
    // Panels start at y0 = 100, 307 and 514; each panel begins 43 pixels above its y0.
    const int y0 = 100 + 207 * g;
    const QRectF panel(33, y0 - 43, 160, 191);
    Recess(p, th, panel, 10);
    // Badge with the group's sign.
    const QPointF bc(52, y0 - 22);
    QPainterPath badge;
    badge.addEllipse(bc, 11, 11);
    DropShadow(p, badge, QPointF(0, 1.5), 1, WithAlpha(QColor(0, 0, 0), 140));
    QRadialGradient bg(bc + QPointF(-3, -4), 14);
    bg.setColorAt(0, Shade(th.accent[g], 1.35));
    bg.setColorAt(1, Shade(th.accent[g], 0.85));
    p.fillPath(badge, bg);
    GroupSign(p, g, bc, 6, 3, Shade(th.accent[g], 1.9));
    Caption(p, th, Face::LatoBold, 14, groupName[g], QRectF(70, y0 - 32, 120, 20), HAlign::Left);
  }

  // Board tray with the nine block backings.
  const QRectF tray(214, 82, 582, 584);
  Recess(p, th, tray, 9, 4);
  p.fillPath(RoundedRect(tray.adjusted(3, 3, -3, -3), 7), th.tray);
  InnerShadow(p, RoundedRect(tray.adjusted(3, 3, -3, -3), 7), QPointF(0, 2), 3,
              WithAlpha(QColor(0, 0, 0), 120));
  for (int b = 0; b < 9; ++b) {
    // Fields are taken as nine per row, row by row. Block b starts at the field (b/3)*27 + (b%3)*3
    // past kField: for b = 5 that is 27 + 6 = 33, row 3, column 6.
    const SmallRect& f0 = t.elements[element::kField + (b / 3) * 27 + (b % 3) * 3];
    const QRectF block(f0.x, f0.y, 180, 180);
    DropShadow(p, RoundedRect(block, 3), QPointF(0, 1.5), 2, WithAlpha(QColor(0, 0, 0), 150));
  }

  // Centre: the game's name.
  {
    const QRectF box = th.logoBox;
    const QPainterPath logo =
        PlacedText(Face::LatoBlack, th.logoSize, QStringLiteral("S U D O K U"), box);
    // The half-pixel y keeps the 1-pixel rules beside the logo on single pixel rows.
    const double ly = std::floor(box.center().y()) + 0.5;
    DropShadow(p, logo, QPointF(0, 1), 1, WithAlpha(th.logoLight, 90));
    p.fillPath(logo.translated(0, 1.2), WithAlpha(th.logoLight, 160));
    p.fillPath(logo, th.logoInk);
    p.save();
    p.setPen(QPen(WithAlpha(th.logoInk, 150), 1.0));
    // Rules run from x 240 to just left of the logo box, and from just right of it to x 770.
    p.drawLine(QPointF(240, ly), QPointF(box.left() + 6, ly));
    p.drawLine(QPointF(box.right() - 6, ly), QPointF(770, ly));
    p.setPen(QPen(WithAlpha(th.logoLight, 90), 1.0));
    p.drawLine(QPointF(240, ly + 1), QPointF(box.left() + 6, ly + 1));
    p.drawLine(QPointF(box.right() - 6, ly + 1), QPointF(770, ly + 1));
    p.restore();
  }

  // Right wing: indicators, display, menu, save points.
  const QRect area = IndicatorArea(t);
  {
    const QRectF panel(826, 50, 146, 139);
    Recess(p, th, panel, 8);
    p.fillPath(RoundedRect(panel.adjusted(3, 3, -3, -3), 6), th.indBack);
    // IndicatorBase fills the union of all indicator rectangles, which sits inside the panel's
    // inner area.
    IndicatorBase(p, c, area);
  }
  {
    Caption(p, th, Face::LatoBold, 10.5, QStringLiteral("Zeit"), QRectF(823, 191, 99, 13));
    Caption(p, th, Face::LatoBold, 10.5, QStringLiteral("Schritte"), QRectF(926, 191, 53, 13));
    const QRectF bezel(812, 203, 189, 42);
    Recess(p, th, bezel, 6);
    p.fillPath(RoundedRect(bezel.adjusted(2, 2, -2, -2), 5), th.lcdBezel);
    const QRectF display(816, 206, 181, 36);
    // kColorBackground in the tables is the same colour the LCD glyph cells are filled with in
    // PaintSkin.
    p.fillRect(display, FromColorRef(t.colors[lcd::kColorBackground]));
    InnerShadow(p, RoundedRect(display, 1), QPointF(0, 1.5), 2, WithAlpha(QColor(0, 0, 0), 110));
    // The digit cells themselves stay flat colour 0 so glyphs blend in without seams.
    p.fillRect(QRectF(818, 209, 177, 30), FromColorRef(t.colors[lcd::kColorBackground]));
  }
  {
    Caption(p, th, Face::LatoBold, 12, QStringLiteral("Speicherpunkte"), QRectF(821, 484, 156, 20));
    Recess(p, th, QRectF(821, 506, 156, 152), 10);
  }
  // Shadows under everything that stands up from the surface.
  for (int e = 0; e < kElementCount; ++e) {
    const QRectF r = ToRectF(t.elements[e]);
    // Only digit buttons, menu buttons, the two window buttons and the move bar cast shadows. Save
    // points and fields do not.
    if (e < element::kSavePoint) {
      DropShadow(p, ButtonShape(r, 7), QPointF(0, 2), 2, WithAlpha(QColor(0, 0, 0), 130));
    } else if (e >= element::kMenuButton && e < element::kField) {
      DropShadow(p, ButtonShape(r, 8), QPointF(0, 2.5), 3, WithAlpha(QColor(0, 0, 0), 130));
    } else if (e == element::kClose || e == element::kMinimize) {
      QPainterPath disc;
      disc.addEllipse(r.center(), 10, 10);
      DropShadow(p, disc, QPointF(0, 1.5), 1, WithAlpha(QColor(0, 0, 0), 130));
    } else if (e == element::kMoveBar) {
      DropShadow(p, RoundedRect(r, 5), QPointF(0, 1.5), 1, WithAlpha(QColor(0, 0, 0), 110));
    }
  }
  if (!t.subPolygons.empty()) {
    // A soft glow round the cut-outs.
    for (const Polygon& poly : t.subPolygons) {
      const QPainterPath hole = PolygonPath(poly);
      p.save();
      // The clip keeps the glow on the body, even where the cut-out lies partly outside the window
      // shape.
      p.setClipPath(shape);
      DropShadow(p, hole, QPointF(0, 0), 3, WithAlpha(th.indLitCore, 170));
      p.setPen(QPen(th.rimDark, 2.0));
      p.drawPath(hole);
      p.restore();
    }
  }
}

}  // namespace

// Sets every theme colour except lcdInk. PaintSkin uses a fixed ink for the wood style instead.
Theme WoodTheme() {
  Theme th;
  th.style = BodyStyle::Wood;
  th.outside = QColor(128, 128, 128);
  th.bodyDark = QColor(74, 42, 22);
  th.bodyMid = QColor(118, 72, 40);
  th.bodyLight = QColor(156, 103, 60);
  th.rimDark = QColor(40, 22, 10);
  th.rimLight = QColor(235, 190, 140);
  th.recess = QColor(70, 42, 24);
  th.recessShadow = QColor(20, 10, 4, 200);
  th.recessLight = QColor(190, 140, 95, 140);
  th.tray = QColor(58, 34, 19);
  th.gridLine = QColor(168, 146, 112);
  th.field = QColor(250, 244, 228);
  th.fieldEdge = QColor(120, 96, 60);
  th.fieldGiven = QColor(228, 212, 178);
  th.fieldGivenEdge = QColor(110, 80, 40);
  th.buttonTop = QColor(246, 234, 206);
  th.buttonBottom = QColor(214, 192, 150);
  th.buttonEdge = QColor(60, 36, 18);
  th.buttonGloss = QColor(255, 252, 240);
  th.buttonText = QColor(62, 40, 22);
  th.pressedTop = QColor(180, 156, 116);
  th.pressedBottom = QColor(204, 182, 142);
  th.accent[0] = QColor(178, 52, 38);
  th.accent[1] = QColor(58, 128, 56);
  th.accent[2] = QColor(40, 84, 150);
  th.labelInk = QColor(242, 220, 180);
  th.labelLight = QColor(30, 16, 6, 200);
  th.icon = QColor(70, 44, 24);
  th.iconAccent = QColor(206, 148, 60);
  th.caption = QColor(70, 44, 24);
  th.disabledTop = QColor(176, 164, 146);
  th.disabledBottom = QColor(150, 138, 120);
  th.disabledInk = QColor(118, 106, 92);
  th.socket = QColor(44, 26, 14);
  th.socketRim = QColor(160, 116, 70);
  th.socketText = QColor(120, 86, 54);
  th.coinLight = QColor(255, 236, 160);
  th.coinDark = QColor(190, 128, 30);
  th.coinRim = QColor(120, 72, 14);
  th.coinText = QColor(92, 50, 8);
  th.closeFace = QColor(186, 60, 42);
  th.minimiseFace = QColor(184, 124, 44);
  th.windowMark = QColor(255, 246, 230);
  th.plateTop = QColor(238, 204, 130);
  th.plateBottom = QColor(196, 150, 72);
  th.titleInk = QColor(74, 42, 14);
  th.titleLight = QColor(255, 238, 190);
  th.titleInactive = QColor(140, 112, 74);
  th.lcdBezel = QColor(34, 26, 20);
  th.indBack = QColor(34, 24, 17);
  th.indBlock = QColor(60, 45, 32);
  th.indSlot = QColor(40, 29, 20);
  th.indLit = QColor(255, 176, 48);
  th.indLitCore = QColor(255, 236, 170);
  th.indLitEdge = QColor(214, 112, 16);
  th.logoInk = QColor(52, 28, 12);
  th.logoLight = QColor(220, 170, 110);
  th.logoBox = QRectF(360, 24, 292, 40);
  th.logoSize = 34;
  return th;
}

Theme NightTheme() {
  Theme th;
  th.style = BodyStyle::Night;
  th.outside = QColor(128, 128, 128);
  th.bodyDark = QColor(8, 12, 26);
  th.bodyMid = QColor(20, 30, 56);
  th.bodyLight = QColor(40, 58, 96);
  th.rimDark = QColor(2, 4, 10);
  th.rimLight = QColor(120, 160, 230);
  th.recess = QColor(10, 15, 30);
  th.recessShadow = QColor(0, 0, 0, 220);
  th.recessLight = QColor(90, 120, 180, 110);
  th.tray = QColor(6, 10, 22);
  th.gridLine = QColor(52, 66, 96);
  th.field = QColor(30, 40, 64);
  th.fieldEdge = QColor(0, 0, 0);
  th.fieldGiven = QColor(48, 58, 88);
  th.fieldGivenEdge = QColor(0, 0, 0);
  th.buttonTop = QColor(62, 78, 116);
  th.buttonBottom = QColor(36, 46, 74);
  th.buttonEdge = QColor(4, 8, 18);
  th.buttonGloss = QColor(170, 196, 255);
  th.buttonText = QColor(226, 234, 250);
  th.pressedTop = QColor(22, 30, 52);
  th.pressedBottom = QColor(34, 44, 72);
  th.accent[0] = QColor(255, 112, 112);
  th.accent[1] = QColor(96, 216, 146);
  th.accent[2] = QColor(110, 180, 255);
  th.labelInk = QColor(176, 198, 240);
  th.labelLight = QColor(0, 0, 0, 200);
  th.icon = QColor(214, 226, 250);
  th.iconAccent = QColor(98, 150, 230);
  th.caption = QColor(206, 218, 244);
  th.disabledTop = QColor(40, 44, 56);
  th.disabledBottom = QColor(30, 33, 42);
  th.disabledInk = QColor(86, 92, 108);
  th.socket = QColor(6, 9, 18);
  th.socketRim = QColor(70, 96, 150);
  th.socketText = QColor(66, 84, 124);
  th.coinLight = QColor(255, 255, 244);
  th.coinDark = QColor(170, 196, 236);
  th.coinRim = QColor(90, 116, 170);
  th.coinText = QColor(30, 44, 80);
  th.closeFace = QColor(200, 70, 80);
  th.minimiseFace = QColor(70, 110, 190);
  th.windowMark = QColor(245, 248, 255);
  th.plateTop = QColor(50, 66, 104);
  th.plateBottom = QColor(28, 38, 64);
  th.titleInk = QColor(236, 242, 255);
  th.titleLight = QColor(0, 0, 0, 220);
  th.titleInactive = QColor(100, 112, 140);
  th.lcdBezel = QColor(4, 6, 12);
  th.lcdInk = QColor(94, 240, 226);
  th.indBack = QColor(6, 10, 20);
  th.indBlock = QColor(22, 32, 54);
  th.indSlot = QColor(3, 5, 12);
  th.indLit = QColor(70, 220, 210);
  th.indLitCore = QColor(210, 255, 250);
  th.indLitEdge = QColor(20, 140, 150);
  th.logoInk = QColor(200, 216, 250);
  th.logoLight = QColor(0, 0, 0, 220);
  // The centre panel starts lower in this outline.
  th.logoBox = QRectF(380, 50, 252, 28);
  th.logoSize = 25;
  return th;
}

SkinImages PaintSkin(const SkinTables& t, const Theme& th) {
  const Ctx c{t, th};
  QImage base(kSkinWidth, kSkinHeight, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter p(&base);
    p.setRenderHint(QPainter::Antialiasing);
    PaintBody(p, c);
  }
  // Each state gets its own copy of the body, so painting the elements on one cannot show through
  // on the other.
  SkinImages out{base.copy(), base.copy()};
  for (int state = 0; state < 2; ++state) {
    // State 0 paints the normal image, state 1 the extended one.
    QImage& img = state ? out.extended : out.normal;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int e = 0; e < kElementCount; ++e) PaintElement(p, c, e, state == 1);
    if (state == 1) {
      const QColor bg = FromColorRef(t.colors[lcd::kColorBackground]);
      // Wood has no lcdInk in its theme, so a fixed dark ink is used there.
      const QColor ink = th.style == BodyStyle::Wood ? QColor(38, 40, 26) : th.lcdInk;
      for (int g = 0; g < lcd::kGlyphCount; ++g) LcdGlyph(p, ToRectF(t.lcdGlyphs[g]), g, bg, ink);
      LitBar(p, th, ToRectF(t.indicators[indicator::kColumnPicture]), true);
      LitBar(p, th, ToRectF(t.indicators[indicator::kRowPicture]), false);
      LitBlock(p, th, ToRectF(t.indicators[indicator::kBlockPicture]));
    }
  }
  // Converting to RGB32 drops the alpha channel from the final images.
  out.normal = out.normal.convertToFormat(QImage::Format_RGB32);
  out.extended = out.extended.convertToFormat(QImage::Format_RGB32);
  return out;
}

std::vector<uint8_t> MaskIndices(const SkinTables& t) {
  // One byte per skin pixel, kMaskNone wherever no element lies.
  std::vector<uint8_t> mask(static_cast<size_t>(kSkinWidth) * kSkinHeight, kMaskNone);
  for (int e = 0; e < kElementCount; ++e) {
    // Fields mark their fieldText rectangle instead of their element rectangle.
    const SmallRect r = (e >= element::kField && e < element::kClose)
                            ? t.fieldText[e - element::kField]
                            : t.elements[e];
    // The loops stop before r.bottom() and r.right() and are clamped to the skin, so rectangles
    // reaching past its edges are cut off. Where rectangles overlap, the element with the higher
    // index wins.
    for (int y = std::max(0, int(r.y)); y < std::min(kSkinHeight, r.bottom()); ++y) {
      for (int x = std::max(0, int(r.x)); x < std::min(kSkinWidth, r.right()); ++x) {
        mask[static_cast<size_t>(y) * kSkinWidth + x] = static_cast<uint8_t>(e);
      }
    }
  }
  return mask;
}

std::vector<uint32_t> MaskPalette(const SkinTables& t) {
  std::vector<uint32_t> pal;
  // One entry per key, in key order, with the key's low byte moved to bits 16..23: key 0x0105
  // gives 0x050000.
  for (uint16_t k : t.keys) pal.push_back(static_cast<uint32_t>(k & 0xFF) << 16);
  // A white entry is appended after all the key entries.
  pal.push_back(0xFFFFFF);
  return pal;
}

QImage PaintDialogTexture() {
  constexpr int kSize = 128;
  QImage img(kSize, kSize, QImage::Format_RGB32);
  const QColor dark(222, 208, 180), light(244, 236, 218);
  for (int y = 0; y < kSize; ++y) {
    auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < kSize; ++x) {
      // Periods chosen so every octave repeats exactly once per tile.
      const double cloud = Fbm(x / 16.0, y / 16.0, 41, 3, 8, 8);
      // Linen: threads along both axes.
      const double fibre =
          Fbm(x / 32.0, y / 4.0, 43, 3, 4, 32) * 0.5 + Fbm(x / 4.0, y / 32.0, 44, 3, 32, 4) * 0.5;
      const double speck = (Hash(x, y, 47) >> 24) / 255.0;
      // The base value is 0.55. The cloud, fibre and speck terms add at most ±0.20, ±0.275 and
      // ±0.06 before clamping.
      double v = 0.55 + 0.40 * (cloud - 0.5) + 0.55 * (fibre - 0.5) + 0.12 * (speck - 0.5);
      v = std::clamp(v, 0.0, 1.0);
      row[x] = Mix(dark, light, v).rgb();
    }
  }
  return img;
}

QColor DialogTextureMean() {
  // Paints the texture again rather than caching it.
  const QImage img = PaintDialogTexture();
  uint64_t r = 0, g = 0, b = 0;
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      r += qRed(p);
      g += qGreen(p);
      b += qBlue(p);
    }
  }
  // 128 × 128 = 16384 pixels. The 64-bit sums cannot overflow, and integer division rounds each
  // mean down.
  const uint64_t n = uint64_t(img.width()) * img.height();
  return QColor(int(r / n), int(g / n), int(b / n));
}

}  // namespace skingen
