// Drawing helpers shared by the skin artwork, the dialog texture and the status icons. All of
// it is deterministic: fonts come from fixed files, text is drawn as outlines, noise is hashed.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRectF>
#include <QString>

#include <cstdint>

namespace skingen {

enum class Face { LatoRegular, LatoBold, LatoBlack, LatoHeavy, SansRegular, SansBold };

// Loads the font files once; false (with the missing file in *missing) when one is absent.
bool LoadFonts(QString* missing);

QRawFont Font(Face face, double pixelSize);
// Drops the loaded fonts; call before the application object goes.
void ReleaseFonts();

// The outline of a one-line text with its baseline at y = 0, starting at x = 0.
QPainterPath TextPath(Face face, double pixelSize, const QString& text);
double TextWidth(Face face, double pixelSize, const QString& text);
double CapHeight(Face face, double pixelSize);

enum class HAlign { Left, Center, Right };

// Text placed in a box: horizontally as asked, vertically with the capital letters centred.
// Texts wider than maxWidth (when > 0) are condensed horizontally to fit.
QPainterPath PlacedText(Face face, double pixelSize, const QString& text, const QRectF& box,
                        HAlign align = HAlign::Center, double maxWidth = 0);

// The same with the outline's own bounding box centred (for single glyphs and symbols).
QPainterPath CenteredGlyphs(Face face, double pixelSize, const QString& text,
                            const QPointF& centre);

QColor Mix(const QColor& a, const QColor& b, double t);
QColor Shade(const QColor& c, double factor);  // < 1 darker, > 1 lighter
QColor WithAlpha(const QColor& c, int alpha);

// Hash-based value noise in [0, 1); with period > 0 it tiles seamlessly every period cells.
double ValueNoise(double x, double y, uint32_t seed, int periodX = 0, int periodY = 0);
// Fractal sum of octaves of value noise, in [0, 1).
double Fbm(double x, double y, uint32_t seed, int octaves, int periodX = 0, int periodY = 0);
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed);

// Separable box blur of an alpha channel, repeated three times (close to a Gaussian).
void BlurAlpha(QImage& image, int radius);

// Soft shadow of a shape, painted under whatever comes next.
void DropShadow(QPainter& p, const QPainterPath& shape, QPointF offset, int blur, const QColor& c);
// Shadow cast inside a shape from its edge, as in a recess.
void InnerShadow(QPainter& p, const QPainterPath& shape, QPointF offset, int blur, const QColor& c);

// Text cut into a surface: a light lower edge, then the text itself.
void EngravedText(QPainter& p, const QPainterPath& text, const QColor& ink, const QColor& light);

QPainterPath RoundedRect(const QRectF& r, double radius);

// A cog wheel with trapezoid teeth and a round hole.
QPainterPath GearPath(QPointF centre, int teeth, double outer, double inner, double hole,
                      double rotationDeg);

}  // namespace skingen
