#include "regioneditor/edit_session.h"

#include <algorithm>
#include <cstdio>

namespace mw {

bool EditSession::GetSelectedPoint(TRegionPoint& p) const {
  const TCoordList* r = CurrentRegion();
  if (!r || point_ < 0 || point_ >= r->Count()) return false;
  p = r->GetPoint(point_);
  return true;
}

int32_t EditSession::PointCount() const {
  const TCoordList* r = CurrentRegion();
  return r ? r->Count() : 0;
}

std::optional<TRegionPoint> EditSession::CurrentRegionStart() const {
  if (PointCount() == 0) return std::nullopt;
  return CurrentRegion()->GetPoint(0);
}

std::string EditSession::PointText(int32_t index) const {
  if (index < 0 || index >= PointCount()) return {};
  const TRegionPoint p = CurrentRegion()->GetPoint(index);
  char text[32];
  std::snprintf(text, sizeof text, "X:%-6dY:%d", p.x, p.y);
  return text;
}

void EditSession::SelectRegion(int32_t i) {
  region_ = i >= 0 && i < regions_.Count() ? i : -1;
  point_ = PointCount() > 0 ? 0 : -1;
}

bool EditSession::SelectPoint(int32_t i) {
  if (!CurrentRegion() || i < -1 || i >= PointCount()) return false;
  point_ = i;
  return true;
}

bool EditSession::SetSelectedPoint(TRegionPoint p) {
  TRegionPoint old;
  if (!GetSelectedPoint(old)) return false;
  CurrentRegion()->SetPoint(point_, p);
  return true;
}

// A project past a skin's limits could be saved but never opened again, so an edit that would
// take it there is refused before anything changes.
EditResult EditSession::InsertPointAfterSelection(TRegionPoint p) {
  TCoordList* r = CurrentRegion();
  if (!r) return EditResult::Nothing;
  if (!CanAddPoints(regions_, *r, 1)) return EditResult::Refused;
  const int32_t i = point_ + 1;
  r->InsertPoint(i, p);
  point_ = i;
  return EditResult::Done;
}

bool EditSession::DeleteSelectedPoint() {
  TRegionPoint p;
  if (!GetSelectedPoint(p)) return false;
  CurrentRegion()->Delete(point_);
  point_ = std::min(point_, PointCount() - 1);
  return true;
}

bool EditSession::MoveSelectedPointUp() {
  TRegionPoint p;
  if (!GetSelectedPoint(p)) return false;
  const int32_t j = point_ == 0 ? PointCount() - 1 : point_ - 1;
  CurrentRegion()->Exchange(point_, j);
  point_ = j;
  return true;
}

bool EditSession::MoveSelectedPointDown() {
  TRegionPoint p;
  if (!GetSelectedPoint(p)) return false;
  const int32_t j = point_ == PointCount() - 1 ? 0 : point_ + 1;
  CurrentRegion()->Exchange(point_, j);
  point_ = j;
  return true;
}

bool EditSession::MoveCurrentRegion(int16_t dx, int16_t dy) {
  TCoordList* r = CurrentRegion();
  if (!r) return false;
  for (int32_t i = 0; i < r->Count(); ++i) {
    const TRegionPoint p = r->GetPoint(i);
    r->SetPoint(i, TRegionPoint::FromInts(p.x + dx, p.y + dy));
  }
  return true;
}

EditResult EditSession::InsertRegion(std::unique_ptr<TCoordList> r) {
  if (!CanAddRegion(regions_, r->Kind, r->Points().size())) return EditResult::Refused;
  const int32_t at = PlacementIndex(regions_, r->Kind);
  regions_.Insert(at, std::move(r));
  SelectRegion(at);
  return EditResult::Done;
}

EditResult EditSession::CloneCurrentRegion() {
  const TCoordList* r = CurrentRegion();
  if (!r) return EditResult::Nothing;
  auto copy = std::make_unique<TCoordList>(r->Kind);
  for (const TRegionPoint& p : r->Points()) copy->AddPoint(p);
  return InsertRegion(std::move(copy));
}

bool EditSession::DeleteCurrentRegion() {
  if (region_ < 0) return false;
  const int32_t i = region_;
  region_ = -1;
  regions_.Delete(i);
  SelectRegion(std::min(i, regions_.Count() - 1));
  return true;
}

void EditSession::Clear() {
  region_ = -1;
  point_ = -1;
  regions_.Clear();
}

void EditSession::SetRegions(std::vector<std::unique_ptr<TCoordList>> regions) {
  Clear();
  for (auto& r : regions) regions_.Add(std::move(r));
}

}  // namespace mw
