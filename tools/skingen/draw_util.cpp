/*
 * Reads a fixed set of font files into memory once, then turns text into outline paths through a
 * cache of raw fonts keyed by face and pixel size. LoadFonts must succeed before any text helper
 * runs, and ReleaseFonts empties both maps at the end. The rest is colour blending, hashed value
 * noise and its fractal sum, and a three-pass box blur of one-byte alpha masks, which the two
 * shadow painters build on. Path builders for rounded rectangles and cog wheels complete the set.
 */
#include "draw_util.h"

#include <QFile>
#include <QList>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace skingen {
namespace {

// Each face maps to one fixed absolute path, so the outlines never depend on which fonts the
// system would substitute.
const char* FontFile(Face face) {
  switch (face) {
    case Face::LatoRegular:
      return "/usr/share/fonts/truetype/lato/Lato-Regular.ttf";
    case Face::LatoBold:
      return "/usr/share/fonts/truetype/lato/Lato-Bold.ttf";
    case Face::LatoBlack:
      return "/usr/share/fonts/truetype/lato/Lato-Black.ttf";
    case Face::LatoHeavy:
      return "/usr/share/fonts/truetype/lato/Lato-Heavy.ttf";
    case Face::SansRegular:
      return "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    case Face::SansBold:
      return "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
  }
  return "";
}

// Lists every Face so LoadFonts reads all six files; a new face has to be added here and in
// FontFile.
constexpr Face kAllFaces[] = {Face::LatoRegular, Face::LatoBold,    Face::LatoBlack,
                              Face::LatoHeavy,   Face::SansRegular, Face::SansBold};

// A function-local static is built on first use. It holds the raw file bytes that every cached
// QRawFont is made from.
std::map<Face, QByteArray>& FontData() {
  static std::map<Face, QByteArray> data;
  return data;
}

// Keyed by the exact (face, pixel size) pair, so each distinct double size gets its own entry.
std::map<std::pair<Face, double>, QRawFont>& FontCache() {
  static std::map<std::pair<Face, double>, QRawFont> cache;
  return cache;
}

}  // namespace

// Stops at the first file that cannot be opened, leaving the faces read before it in FontData. A
// null missing pointer is allowed.
bool LoadFonts(QString* missing) {
  for (Face f : kAllFaces) {
    QFile file(QString::fromLatin1(FontFile(f)));
    if (!file.open(QIODevice::ReadOnly)) {
      if (missing) *missing = file.fileName();
      return false;
    }
    // operator[] replaces any earlier bytes, so a second call re-reads every file.
    FontData()[f] = file.readAll();
  }
  return true;
}

// The cached fonts are dropped before the bytes they were built from.
void ReleaseFonts() {
  FontCache().clear();
  FontData().clear();
}

// The first call for a key builds the font from the loaded bytes and stores it; later calls return
// the stored copy.
QRawFont Font(Face face, double pixelSize) {
  auto& cache = FontCache();
  auto key = std::make_pair(face, pixelSize);
  auto it = cache.find(key);
  if (it == cache.end()) {
    // Unhinted outlines: the shapes do not depend on the font engine's hinting settings.
    it = cache.emplace(key, QRawFont(FontData()[face], pixelSize, QFont::PreferNoHinting)).first;
  }
  return it->second;
}

// Glyph outlines come in font coordinates with the baseline at y = 0 and are laid side by side by
// their kerned advances.
QPainterPath TextPath(Face face, double pixelSize, const QString& text) {
  const QRawFont font = Font(face, pixelSize);
  const QList<quint32> glyphs = font.glyphIndexesForString(text);
  const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
  QPainterPath path;
  double x = 0;
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    path.addPath(font.pathForGlyph(glyphs[i]).translated(x, 0));
    x += advances[i].x();
  }
  // QPainterPath defaults to odd-even filling, under which contours that overlap after addPath
  // would cancel; winding fills them solid.
  path.setFillRule(Qt::WindingFill);
  return path;
}

// Sums the same kerned advances TextPath steps by, so the result is where a following glyph would
// start.
double TextWidth(Face face, double pixelSize, const QString& text) {
  const QRawFont font = Font(face, pixelSize);
  const QList<quint32> glyphs = font.glyphIndexesForString(text);
  const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
  double x = 0;
  for (const QPointF& a : advances) x += a.x();
  return x;
}

double CapHeight(Face face, double pixelSize) {
  return Font(face, pixelSize).capHeight();
}

// Example: a text 120 wide with maxWidth 100 gives sx = 0.833 and width 100; centred in a box
// whose centre x is 200, it starts at x = 150.
QPainterPath PlacedText(Face face, double pixelSize, const QString& text, const QRectF& box,
                        HAlign align, double maxWidth) {
  double width = TextWidth(face, pixelSize, text);
  double sx = 1;
  if (maxWidth > 0 && width > maxWidth) {
    sx = maxWidth / width;
    width = maxWidth;
  }
  double x = box.left();
  if (align == HAlign::Center) x = box.center().x() - width / 2;
  if (align == HAlign::Right) x = box.right() - width;
  // Glyph y grows upward as negative values, so a baseline half the cap height below the box
  // centre puts the middle of the capitals on that centre.
  const double baseline = box.center().y() + CapHeight(face, pixelSize) / 2;
  // The scale is applied to the path before the translation, so condensing squeezes the text
  // toward its own origin and the left edge stays at x.
  QTransform t;
  t.translate(x, baseline);
  t.scale(sx, 1);
  return t.map(TextPath(face, pixelSize, text));
}

// Centres the ink bounding box rather than the advance box, which differs from PlacedText for
// glyphs with uneven side bearings.
QPainterPath CenteredGlyphs(Face face, double pixelSize, const QString& text,
                            const QPointF& centre) {
  QPainterPath path = TextPath(face, pixelSize, text);
  const QRectF b = path.boundingRect();
  return path.translated(centre - b.center());
}

QColor Mix(const QColor& a, const QColor& b, double t) {
  // The clamp makes Shade saturate at white for factors above 2. Example: black to (200, 100, 50)
  // at t = 0.5 gives (100, 50, 25); lround rounds halves away from zero.
  t = std::clamp(t, 0.0, 1.0);
  auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return QColor(m(a.red(), b.red()), m(a.green(), b.green()), m(a.blue(), b.blue()),
                m(a.alpha(), b.alpha()));
}

// Both ends of each mix carry c's alpha, so it is kept. Example: (200, 100, 50) at 1.5 goes
// halfway to white, giving (228, 178, 153).
QColor Shade(const QColor& c, double factor) {
  if (factor <= 1) return Mix(QColor(0, 0, 0, c.alpha()), c, factor);
  return Mix(c, QColor(255, 255, 255, c.alpha()), factor - 1);
}

QColor WithAlpha(const QColor& c, int alpha) {
  QColor r = c;
  r.setAlpha(alpha);
  return r;
}

// Unsigned arithmetic wraps modulo 2^32. The xor-shift and multiply rounds spread every input bit
// over the result.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x85EBCA6Bu;
  h ^= h >> 16;
  h *= 0xC2B2AE35u;
  h ^= h >> 15;
  return h;
}

// Example: x = 2.25 gives tx = 0.25 and smoothstep weight sx = 0.15625. With periodX 4, lattice
// column 4 hashes as 0 and -1 as 3, so x and x + 4 give the same value.
double ValueNoise(double x, double y, uint32_t seed, int periodX, int periodY) {
  const double fx = std::floor(x), fy = std::floor(y);
  const double tx = x - fx, ty = y - fy;
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  auto lattice = [&](long ix, long iy) {
    if (periodX > 0) ix = ((ix % periodX) + periodX) % periodX;
    if (periodY > 0) iy = ((iy % periodY) + periodY) % periodY;
    // The top 24 hash bits over 2^24 give a corner value in [0, 1).
    return (Hash(static_cast<uint32_t>(ix), static_cast<uint32_t>(iy), seed) >> 8) /
           double(1u << 24);
  };
  const long ix = static_cast<long>(fx), iy = static_cast<long>(fy);
  const double a = lattice(ix, iy), b = lattice(ix + 1, iy);
  const double c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
  // A bilinear blend of the four corners with smoothed weights, so the result stays within the
  // corners' range.
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Each octave doubles the frequency and the period together, so a tile of the same size still
// wraps. Each octave's seed is offset by 101 * o. Example with 3 octaves: weights 0.5, 0.25 and
// 0.125 sum to 0.875 and are divided out.
double Fbm(double x, double y, uint32_t seed, int octaves, int periodX, int periodY) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * ValueNoise(x, y, seed + 101u * o, periodX, periodY);
    norm += amp;
    x *= 2;
    y *= 2;
    periodX *= 2;
    periodY *= 2;
    amp *= 0.5;
  }
  return sum / norm;
}

// Reads and writes one byte per pixel, matching the Format_Alpha8 masks the shadow painters build.
// Indices are clamped, so the edges repeat their outermost pixel.
void BlurAlpha(QImage& image, int radius) {
  if (radius <= 0) return;
  const int w = image.width(), h = image.height();
  std::vector<int> line(static_cast<size_t>(std::max(w, h)));
  std::vector<int> out(line.size());
  auto blurLine = [&](int n) {
    const int win = 2 * radius + 1;
    long sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += line[std::clamp(i, 0, n - 1)];
    for (int i = 0; i < n; ++i) {
      out[i] = static_cast<int>((sum + win / 2) / win);
      // Sliding window: add the entering pixel, drop the leaving one. Example: radius 1 over {0,
      // 30, 60} gives out = {10, 30, 50}, with (sum + 1) / 3 rounding.
      sum += line[std::min(i + radius + 1, n - 1)] - line[std::max(i - radius, 0)];
    }
  };
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      uchar* row = image.scanLine(y);
      for (int x = 0; x < w; ++x) line[x] = row[x];
      blurLine(w);
      for (int x = 0; x < w; ++x) row[x] = static_cast<uchar>(out[x]);
    }
    for (int x = 0; x < w; ++x) {
      for (int y = 0; y < h; ++y) line[y] = image.scanLine(y)[x];
      blurLine(h);
      for (int y = 0; y < h; ++y) image.scanLine(y)[x] = static_cast<uchar>(out[y]);
    }
  }
}

namespace {

// Tints an alpha mask with a colour and draws it at (x, y).
void DrawMask(QPainter& p, const QImage& mask, int x, int y, const QColor& c) {
  // Premultiplied, so every channel is scaled by mask alpha times colour alpha. Example: mask 128
  // with an opaque colour gives a = 128, and red 200 is stored as 100.
  QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
  for (int j = 0; j < mask.height(); ++j) {
    const uchar* src = mask.constScanLine(j);
    auto* dst = reinterpret_cast<QRgb*>(tinted.scanLine(j));
    for (int i = 0; i < mask.width(); ++i) {
      const int a = src[i] * c.alpha() / 255;
      dst[i] = qRgba(c.red() * a / 255, c.green() * a / 255, c.blue() * a / 255, a);
    }
  }
  p.drawImage(x, y, tinted);
}

}  // namespace

void DropShadow(QPainter& p, const QPainterPath& shape, QPointF offset, int blur, const QColor& c) {
  // Three box passes spread a pixel by up to 3 * blur, and two more pixels cover the antialiased
  // edge, so the blurred mask is not cut off.
  const int margin = 3 * blur + 2;
  const QRect b = shape.boundingRect().translated(offset).toAlignedRect().adjusted(-margin, -margin,
                                                                                   margin, margin);
  QImage mask(b.size(), QImage::Format_Alpha8);
  mask.fill(0);
  {
    QPainter mp(&mask);
    mp.setRenderHint(QPainter::Antialiasing);
    mp.translate(-b.topLeft() + offset);
    mp.fillPath(shape, Qt::white);
  }
  BlurAlpha(mask, blur);
  DrawMask(p, mask, b.x(), b.y(), c);
}

void InnerShadow(QPainter& p, const QPainterPath& shape, QPointF offset, int blur,
                 const QColor& c) {
  const int margin = 3 * blur + 2;
  const QRect b = shape.boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
  QImage mask(b.size(), QImage::Format_Alpha8);
  // Inverted mask: everything starts opaque, and the shape, shifted by offset, is cut out.
  mask.fill(255);
  {
    QPainter mp(&mask);
    mp.setRenderHint(QPainter::Antialiasing);
    // Source mode replaces pixels outright; normal blending of a transparent fill would leave the
    // opaque mask untouched.
    mp.setCompositionMode(QPainter::CompositionMode_Source);
    mp.translate(-b.topLeft() + offset);
    mp.fillPath(shape, QColor(0, 0, 0, 0));
  }
  BlurAlpha(mask, blur);
  p.save();
  // After blurring, the opaque surroundings bleed into the shape along the edges the offset moved
  // away from. Clipping to the unshifted shape keeps only that inner part, and save/restore keeps
  // the clip from reaching later drawing.
  p.setClipPath(shape, Qt::IntersectClip);
  DrawMask(p, mask, b.x(), b.y(), c);
  p.restore();
}

void EngravedText(QPainter& p, const QPainterPath& text, const QColor& ink, const QColor& light) {
  // The light copy one pixel lower is drawn first, so the ink covers it except along the bottom
  // edge.
  p.fillPath(text.translated(0, 1), light);
  p.fillPath(text, ink);
}

QPainterPath RoundedRect(const QRectF& r, double radius) {
  QPainterPath path;
  path.addRoundedRect(r, radius, radius);
  return path;
}

// Each tooth has a base of 0.6 pitch and a tip of 0.34 pitch, a trapezoid. Example: 12 teeth give
// a 30° pitch, an 18° base and a 10.2° tip. rotationDeg turns tooth 0, and the hole is subtracted
// at the end.
QPainterPath GearPath(QPointF centre, int teeth, double outer, double inner, double hole,
                      double rotationDeg) {
  QPainterPath cog;
  const double pitch = 2 * M_PI / teeth;
  auto at = [&](double a, double r) { return centre + QPointF(r * std::cos(a), r * std::sin(a)); };
  for (int t = 0; t < teeth; ++t) {
    const double a = rotationDeg * M_PI / 180 + t * pitch;
    const QPointF p1 = at(a - 0.30 * pitch, inner), p2 = at(a - 0.17 * pitch, outer);
    const QPointF p3 = at(a + 0.17 * pitch, outer), p4 = at(a + 0.30 * pitch, inner);
    if (t == 0) {
      cog.moveTo(p1);
    } else {
      cog.lineTo(p1);
    }
    cog.lineTo(p2);
    cog.lineTo(p3);
    cog.lineTo(p4);
    // The root between two teeth follows the inner circle.
    cog.lineTo(at(a + 0.5 * pitch, inner));
  }
  cog.closeSubpath();
  QPainterPath h;
  h.addEllipse(centre, hole, hole);
  return cog.subtracted(h);
}

}  // namespace skingen
