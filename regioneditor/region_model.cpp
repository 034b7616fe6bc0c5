#include "regioneditor/region_model.h"

namespace mw {

const char* KindName(uint8_t kind) {
  return kind == kKindSub ? "Sub Region" : "Add Region";
}

ListIndexError::ListIndexError(int32_t index)
    : std::out_of_range("Listenindex überschreitet das Maximum (" + std::to_string(index) + ")") {}

void TCoordList::CheckIndex(int32_t index, int32_t last) const {
  if (index < 0 || index > last) throw ListIndexError(index);
}

void TCoordList::AddPoint(TRegionPoint p) {
  points_.push_back(p);
  Notify();
}

void TCoordList::InsertPoint(int32_t index, TRegionPoint p) {
  CheckIndex(index, Count());
  points_.insert(points_.begin() + index, p);
  Notify();
}

TRegionPoint TCoordList::GetPoint(int32_t index) const {
  CheckIndex(index, Count() - 1);
  return points_[static_cast<size_t>(index)];
}

void TCoordList::SetPoint(int32_t index, TRegionPoint p) {
  CheckIndex(index, Count() - 1);
  points_[static_cast<size_t>(index)] = p;
}

void TCoordList::Delete(int32_t index) {
  CheckIndex(index, Count() - 1);
  points_.erase(points_.begin() + index);
  Notify();
}

void TCoordList::Exchange(int32_t index1, int32_t index2) {
  CheckIndex(index1, Count() - 1);
  CheckIndex(index2, Count() - 1);
  std::swap(points_[static_cast<size_t>(index1)], points_[static_cast<size_t>(index2)]);
}

TCoordList& TRegionList::operator[](int32_t index) const {
  if (index < 0 || index >= Count()) throw ListIndexError(index);
  return *items_[static_cast<size_t>(index)];
}

void TRegionList::Insert(int32_t index, std::unique_ptr<TCoordList> region) {
  if (index < 0 || index > Count()) throw ListIndexError(index);
  region->SetObserver(observer_);
  items_.insert(items_.begin() + index, std::move(region));
}

void TRegionList::Delete(int32_t index) {
  if (index < 0 || index >= Count()) throw ListIndexError(index);
  items_.erase(items_.begin() + index);
}

int32_t TRegionList::IndexOf(const TCoordList* region) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == region) return static_cast<int32_t>(i);
  return -1;
}

size_t TRegionList::PointCount() const {
  size_t sum = 0;
  for (const auto& region : items_) sum += region->Points().size();
  return sum;
}

ProjectMaskSize MaskSizeOf(const TRegionList& regions) {
  ProjectMaskSize size;
  for (int32_t i = 0; i < regions.Count(); ++i)
    size.AddRegion(regions[i].Kind, regions[i].Points().size());
  return size;
}

bool CanAddPoints(const TRegionList& regions, const TCoordList& region, size_t morePoints) {
  ProjectMaskSize size;
  for (int32_t i = 0; i < regions.Count(); ++i) {
    const TCoordList& r = regions[i];
    size.AddRegion(r.Kind, r.Points().size() + (&r == &region ? morePoints : 0));
  }
  return size.WithinLimits();
}

bool CanAddRegion(const TRegionList& regions, uint8_t kind, size_t points) {
  ProjectMaskSize size = MaskSizeOf(regions);
  size.AddRegion(kind, points);
  return size.WithinLimits();
}

int32_t PlacementIndex(const TRegionList& regions, uint8_t kind) {
  if (kind == kKindSub) return regions.Count();
  for (int32_t i = 0; i < regions.Count(); ++i)
    if (regions[i].Kind == kKindSub) return i;
  return regions.Count();
}

std::string RegionCaption(const TRegionList& regions, int32_t index) {
  return std::string(KindName(regions[index].Kind)) + " " + std::to_string(index + 1);
}

}  // namespace mw
