// A drawing surface that keeps every operation with the state it was drawn in, for tests and
// for checking what a picture holds without rasterising it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "collection/drawing_surface.h"

namespace nb {

struct RecordedFont {
  FontFace Face;
  int32_t CellHeight;
  friend bool operator==(const RecordedFont&, const RecordedFont&) = default;
};

enum class RecordedOp {
  SelectPen,
  SelectBrush,
  Rectangle,
  FillRect,
  Polygon,
  RestorePenAndBrush,
  SelectFont,
  DeleteFont,
  SetTextColor,
  SetTransparentBackground,
  TextCentered,
  TextClipped
};

struct RecordedCall {
  RecordedOp Op;
  TRect Rect;                  // Rectangle, FillRect, the text calls
  std::vector<TPoint> Points;  // Polygon
  std::string Text;            // the text calls
  // The state the call was made in.
  PenKind Pen;
  std::optional<TColor> Brush;  // none before the first SelectBrush
  std::optional<RecordedFont> Font;
  std::optional<TColor> TextColour;
  bool Transparent;
};

class RecordingSurface : public DrawingSurface {
 public:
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

  const std::vector<RecordedCall>& Calls() const { return calls_; }
  // The calls of one kind, in order.
  std::vector<RecordedCall> CallsOf(RecordedOp op) const;
  // Fonts created but not yet deleted.
  int OpenFonts() const { return openFonts_; }

 private:
  RecordedCall& Add(RecordedOp op);

  std::vector<RecordedCall> calls_;
  PenKind pen_ = PenKind::Black;  // a device starts with the black pen
  std::optional<TColor> brush_;
  std::optional<RecordedFont> font_;
  std::optional<TColor> textColour_;
  bool transparent_ = false;
  int openFonts_ = 0;
};

}  // namespace nb
