// Draws the region editor's glyph button pictures, each in a normal and a disabled form, as
// 16 x 16 PNG files. Only integer geometry without antialiasing and no fonts, so the same
// tool always gives the same bytes; the output is committed.
//   glyphgen OUTPUT_DIR
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kSize = 16;
const QColor kOutline(0, 0, 160);
const QColor kFill(150, 190, 255);
const QColor kPlus(0, 140, 0);
const QColor kMinus(200, 0, 0);
const QColor kInk(0, 0, 0);

void Shape(QPainter& p, int dx, int dy) {
  const QPolygon outline({QPoint(1 + dx, 4 + dy), QPoint(6 + dx, 1 + dy), QPoint(10 + dx, 3 + dy),
                          QPoint(9 + dx, 9 + dy), QPoint(3 + dx, 10 + dy)});
  p.setPen(kOutline);
  p.setBrush(kFill);
  p.drawPolygon(outline);
}

void Plus(QPainter& p, int cx, int cy, int r) {
  p.fillRect(cx - r, cy - 1, 2 * r + 1, 3, kPlus);
  p.fillRect(cx - 1, cy - r, 3, 2 * r + 1, kPlus);
}

void Minus(QPainter& p, int cx, int cy, int r) {
  p.fillRect(cx - r, cy - 1, 2 * r + 1, 3, kMinus);
}

void Cross(QPainter& p, int cx, int cy, int r) {
  p.setPen(QPen(kMinus, 2));
  p.drawLine(cx - r, cy - r, cx + r, cy + r);
  p.drawLine(cx - r, cy + r, cx + r, cy - r);
}

void Triangle(QPainter& p, bool up) {
  p.setPen(kInk);
  p.setBrush(kInk);
  if (up)
    p.drawPolygon(QPolygon({QPoint(8, 3), QPoint(13, 10), QPoint(3, 10)}));
  else
    p.drawPolygon(QPolygon({QPoint(3, 5), QPoint(13, 5), QPoint(8, 12)}));
}

// The letter M as strokes, 7 pixels wide, from (X, Y) down.
void LetterM(QPainter& p, int x, int y) {
  p.setPen(kInk);
  p.drawLine(x, y, x, y + 7);
  p.drawLine(x + 6, y, x + 6, y + 7);
  p.drawLine(x, y, x + 3, y + 3);
  p.drawLine(x + 6, y, x + 3, y + 3);
}

void Arrow(QPainter& p, int x, int y, bool left) {
  p.setPen(kOutline);
  p.setBrush(kOutline);
  if (left)
    p.drawPolygon(QPolygon({QPoint(x, y), QPoint(x + 3, y - 3), QPoint(x + 3, y + 3)}));
  else
    p.drawPolygon(QPolygon({QPoint(x, y), QPoint(x - 3, y - 3), QPoint(x - 3, y + 3)}));
}

struct Glyph {
  const char* name;
  std::function<void(QPainter&)> draw;
};

const std::vector<Glyph>& Glyphs() {
  static const std::vector<Glyph> glyphs = {
      {"region_add", [](QPainter& p) { Shape(p, 0, 0), Plus(p, 12, 12, 3); }},
      {"region_sub", [](QPainter& p) { Shape(p, 0, 0), Minus(p, 12, 12, 3); }},
      {"region_delete", [](QPainter& p) { Shape(p, 0, 0), Cross(p, 12, 12, 3); }},
      {"region_clone", [](QPainter& p) { Shape(p, 0, 0), Shape(p, 5, 5); }},
      {"region_move",
       [](QPainter& p) {
         Shape(p, 0, 0);
         p.setPen(kInk);
         p.drawLine(12, 8, 12, 15);
         p.drawLine(9, 12, 15, 12);
         p.drawLine(12, 8, 11, 9), p.drawLine(12, 8, 13, 9);
         p.drawLine(15, 12, 14, 11), p.drawLine(15, 12, 14, 13);
       }},
      {"point_add", [](QPainter& p) { Plus(p, 7, 7, 5); }},
      {"point_delete", [](QPainter& p) { Minus(p, 7, 7, 5); }},
      {"point_up", [](QPainter& p) { Triangle(p, true); }},
      {"point_down", [](QPainter& p) { Triangle(p, false); }},
      {"mouse_add", [](QPainter& p) { Plus(p, 4, 7, 3), LetterM(p, 8, 4); }},
      {"mouse_move",
       [](QPainter& p) { Arrow(p, 0, 7, true), LetterM(p, 5, 4), Arrow(p, 15, 7, false); }},
  };
  return glyphs;
}

QImage Draw(const Glyph& g) {
  QImage img(kSize, kSize, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  g.draw(p);
  return img;
}

// The usual disabled look: the shape in grey with a white copy one pixel down and right.
QImage Disabled(const QImage& normal) {
  QImage out(kSize, kSize, QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (qAlpha(normal.pixel(x, y)) != 0 && x + 1 < kSize && y + 1 < kSize)
        out.setPixel(x + 1, y + 1, qRgb(255, 255, 255));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x)
      if (qAlpha(normal.pixel(x, y)) != 0) out.setPixel(x, y, qRgb(128, 128, 128));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: glyphgen OUTPUT_DIR\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  if (!dir.exists() && !QDir().mkpath(dir.path())) return 1;
  for (const Glyph& g : Glyphs()) {
    const QImage normal = Draw(g);
    if (!normal.save(dir.filePath(QString(g.name) + ".png"), "PNG") ||
        !Disabled(normal).save(dir.filePath(QString(g.name) + "_disabled.png"), "PNG")) {
      std::fprintf(stderr, "glyphgen: cannot write %s\n", g.name);
      return 1;
    }
  }
  return 0;
}
