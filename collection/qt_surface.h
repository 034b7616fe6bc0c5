// The drawing surface on a QPainter: screen images, bitmaps and the printer.
#pragma once

#include <QBrush>
#include <QFont>
#include <QPen>
#include <vector>

#include "collection/drawing_surface.h"
#include "collection/emf_surface.h"

class QPainter;

namespace nb {

// The machine's stand-ins for the faces the pictures name: Liberation Sans has Arial's
// metrics, Lato Black is the heaviest sans face Debian ships.
QFont SubstituteFont(FontFace face);
// SubstituteFont sized so that its character cell (ascent plus descent) is CellHeight pixels.
QFont FontForCellHeight(FontFace face, int32_t cellHeight);

// Character advances of the substitute fonts, which have the metrics of the faces the
// metafile names.
class QtTextMeasurer : public TextMeasurer {
 public:
  std::vector<int32_t> Advances(FontFace face, int32_t cellHeight,
                                const std::u16string& text) const override;
};

class QtPainterSurface : public DrawingSurface {
 public:
  // Painter must stay active for the surface's life; aliased drawing keeps edges on pixels.
  explicit QtPainterSurface(QPainter& painter);

  void SelectPen(PenKind pen) override;
  void SelectBrush(TColor color) override;
  void Rectangle(const TRect& r) override;
  void FillRect(const TRect& r) override;
  void Polygon(const TPoint* points, int count) override;
  void RestorePenAndBrush() override;
  void SelectFont(FontFace face, int32_t cellHeight) override;
  void DeleteFont() override;
  void SetTextColor(TColor color) override;
  void SetTransparentBackground() override;
  void DrawTextCentered(const TRect& r, std::string_view text) override;
  void DrawTextClipped(const TRect& r, std::string_view text) override;

 private:
  void UseShapePen();
  void UseTextPen();

  QPainter& painter_;
  QPen initialPen_;
  QBrush initialBrush_;
  QPen shapePen_;
  QColor textColour_;
  std::vector<QFont> previousFonts_;
};

}  // namespace nb
