#include "program_icons.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <string>

#include "draw_util.h"
#include "skin_art.h"

namespace skingen {
namespace {

// Both icons are drawn on a 256-unit square and scaled to the size asked for.
constexpr double kUnits = 256;

QImage Canvas(int size) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

// A wooden tile with one block of a board: three by three fields, five of them given.
void PaintGameIcon(QPainter& p, const Theme& th) {
  const QPainterPath tile = RoundedRect(QRectF(10, 10, 236, 236), 36);
  DropShadow(p, tile, QPointF(0, 5), 6, QColor(0, 0, 0, 110));
  QLinearGradient wood(0, 10, 0, 246);
  wood.setColorAt(0, th.bodyLight);
  wood.setColorAt(0.55, th.bodyMid);
  wood.setColorAt(1, th.bodyDark);
  p.fillPath(tile, wood);
  p.setPen(QPen(th.rimDark, 4));
  p.drawPath(tile);
  const QPainterPath tray = RoundedRect(QRectF(34, 34, 188, 188), 14);
  p.fillPath(tray, th.tray);
  InnerShadow(p, tray, QPointF(0, 3), 4, th.recessShadow);
  // Given digits and the player's one entry, row by row; 0 leaves the field empty.
  const int digits[9] = {5, 0, 3, 0, 9, 0, 7, 0, 1};
  for (int i = 0; i < 9; ++i) {
    const QRectF cell(44 + (i % 3) * 58, 44 + (i / 3) * 58, 52, 52);
    const bool given = digits[i] != 0;
    const QPainterPath field = RoundedRect(cell, 7);
    p.fillPath(field, given ? th.fieldGiven : th.field);
    p.setPen(QPen(given ? th.fieldGivenEdge : th.fieldEdge, 2));
    p.drawPath(field);
    if (given)
      p.fillPath(CenteredGlyphs(Face::LatoBlack, 44, QString::number(digits[i]), cell.center()),
                 i == 4 ? th.accent[2] : th.buttonText);
  }
}

// A picture, an additive polygon over it with its points, and the crosshair on one point.
void PaintEditorIcon(QPainter& p) {
  const QPainterPath tile = RoundedRect(QRectF(10, 10, 236, 236), 36);
  DropShadow(p, tile, QPointF(0, 5), 6, QColor(0, 0, 0, 110));
  QLinearGradient sky(0, 10, 0, 246);
  sky.setColorAt(0, QColor(64, 112, 182));
  sky.setColorAt(1, QColor(22, 40, 82));
  p.fillPath(tile, sky);
  p.setPen(QPen(QColor(12, 20, 44), 4));
  p.drawPath(tile);
  const QPointF points[] = {{56, 70}, {150, 46}, {206, 112}, {176, 204}, {84, 194}, {110, 132}};
  QPainterPath region;
  region.addPolygon(QPolygonF(QList<QPointF>(std::begin(points), std::end(points))));
  region.closeSubpath();
  p.fillPath(region, QColor(255, 214, 90, 150));
  p.setPen(QPen(QColor(255, 236, 150), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(region);
  p.setPen(QPen(QColor(40, 24, 6), 3));
  p.setBrush(QColor(255, 250, 230));
  for (const QPointF& pt : points) p.drawRect(QRectF(pt - QPointF(9, 9), QSizeF(18, 18)));
  // The crosshair on the third point, with the gap the editor leaves around it.
  const QPointF c = points[2];
  p.setPen(QPen(QColor(230, 40, 40), 6, Qt::SolidLine, Qt::FlatCap));
  for (const QPointF d : {QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)})
    p.drawLine(c + d * 17, c + d * 34);
}

}  // namespace

std::vector<ProgramIcon> PaintProgramIcons() {
  std::vector<ProgramIcon> icons;
  const Theme wood = WoodTheme();
  struct Program {
    const char* name;
    void (*paint)(QPainter&, const Theme&);
  } programs[] = {
      {"numbra", PaintGameIcon},
      {"maskwright", [](QPainter& p, const Theme&) { PaintEditorIcon(p); }},
  };
  for (const Program& program : programs) {
    for (int size : kProgramIconSizes) {
      QImage img = Canvas(size);
      {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / kUnits, size / kUnits);
        program.paint(p, wood);
      }
      icons.push_back({std::string(program.name) + "-" + std::to_string(size) + ".png",
                       img.convertToFormat(QImage::Format_ARGB32)});
    }
  }
  return icons;
}

}  // namespace skingen
