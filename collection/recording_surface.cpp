#include "collection/recording_surface.h"

namespace nb {

RecordedCall& RecordingSurface::Add(RecordedOp op) {
  calls_.push_back(RecordedCall{op, {}, {}, {}, pen_, brush_, font_, textColour_, transparent_});
  return calls_.back();
}

void RecordingSurface::SelectPen(PenKind pen) {
  pen_ = pen;
  Add(RecordedOp::SelectPen);
}

void RecordingSurface::SelectBrush(TColor color) {
  brush_ = color;
  Add(RecordedOp::SelectBrush);
}

void RecordingSurface::Rectangle(const TRect& r) {
  Add(RecordedOp::Rectangle).Rect = r;
}

void RecordingSurface::FillRect(const TRect& r) {
  Add(RecordedOp::FillRect).Rect = r;
}

void RecordingSurface::Polygon(const TPoint* points, int count) {
  Add(RecordedOp::Polygon).Points.assign(points, points + count);
}

void RecordingSurface::RestorePenAndBrush() {
  pen_ = PenKind::Black;
  brush_.reset();
  Add(RecordedOp::RestorePenAndBrush);
}

void RecordingSurface::SelectFont(FontFace face, int32_t cellHeight) {
  font_ = RecordedFont{face, cellHeight};
  ++openFonts_;
  Add(RecordedOp::SelectFont);
}

void RecordingSurface::DeleteFont() {
  font_.reset();
  --openFonts_;
  Add(RecordedOp::DeleteFont);
}

void RecordingSurface::SetTextColor(TColor color) {
  textColour_ = color;
  Add(RecordedOp::SetTextColor);
}

void RecordingSurface::SetTransparentBackground() {
  transparent_ = true;
  Add(RecordedOp::SetTransparentBackground);
}

void RecordingSurface::DrawTextCentered(const TRect& r, std::string_view text) {
  auto& c = Add(RecordedOp::TextCentered);
  c.Rect = r;
  c.Text = text;
}

void RecordingSurface::DrawTextClipped(const TRect& r, std::string_view text) {
  auto& c = Add(RecordedOp::TextClipped);
  c.Rect = r;
  c.Text = text;
}

std::vector<RecordedCall> RecordingSurface::CallsOf(RecordedOp op) const {
  std::vector<RecordedCall> out;
  for (const auto& c : calls_)
    if (c.Op == op) out.push_back(c);
  return out;
}

}  // namespace nb
