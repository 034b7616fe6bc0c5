// The editing session below the main window: all regions, the current region and its selected
// point, and the region and point commands on them. The window shows the session and hands the
// user's choices to it; it keeps no selection of its own. Plain C++.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "regioneditor/region_model.h"

namespace mw {

// What an edit that can make the project grow came to.
enum class EditResult {
  Done,
  // Past what a skin's window shape may hold: nothing changed.
  Refused,
  // Nothing to do it on (no current region).
  Nothing,
};

class EditSession {
 public:
  // Observer is told of points inserted into or deleted from any region (TRegionList).
  explicit EditSession(CoordListObserver* observer = nullptr) : regions_(observer) {}

  // ---- Queries ----
  const TRegionList& Regions() const { return regions_; }
  // The selected entry of the region list is the current region; -1 and none without one.
  int32_t SelectedRegionIndex() const { return region_; }
  TCoordList* CurrentRegion() const { return region_ >= 0 ? &regions_[region_] : nullptr; }
  // The selected point of the current region; -1 without one.
  int32_t SelectedPointIndex() const { return point_; }
  bool GetSelectedPoint(TRegionPoint& p) const;
  // The points of the current region; 0 without one.
  int32_t PointCount() const;
  std::optional<TRegionPoint> CurrentRegionStart() const;
  // Point Index of the current region as the point list shows it: "X:%-6dY:%d"; empty when the
  // current region has no such point.
  std::string PointText(int32_t index) const;
  // "Add Region 1", "Sub Region 3": the renumbering rule, entry by entry.
  std::string Caption(int32_t index) const { return RegionCaption(regions_, index); }

  // ---- Selection ----
  // Region I becomes current (none for an index outside the list) with its first point selected.
  void SelectRegion(int32_t i);
  // Point I of the current region, -1 for none. False, and nothing changes, without a current
  // region or for I outside -1 .. count - 1.
  bool SelectPoint(int32_t i);

  // ---- Points ----
  // The selected point replaced; false without one.
  bool SetSelectedPoint(TRegionPoint p);
  // P inserted behind the selected point (at the start when none is selected) and selected.
  EditResult InsertPointAfterSelection(TRegionPoint p);
  // The selected point removed; the one behind it selected, or the new last one.
  bool DeleteSelectedPoint();
  // The selected point exchanged with the one before it (the first with the last), or with the
  // one behind it (the last with the first); the moved point stays selected.
  bool MoveSelectedPointUp();
  bool MoveSelectedPointDown();
  // Every point of the current region shifted; coordinates wrap at 16 bits.
  bool MoveCurrentRegion(int16_t dx, int16_t dy);

  // ---- Regions ----
  // R placed by the placement rule, made current, its first point selected.
  EditResult InsertRegion(std::unique_ptr<TCoordList> r);
  EditResult NewRegion(uint8_t kind) { return InsertRegion(std::make_unique<TCoordList>(kind)); }
  // A copy of the current region, inserted as InsertRegion does.
  EditResult CloneCurrentRegion();
  // The current region removed; the one behind it becomes current, or the new last one.
  bool DeleteCurrentRegion();
  // No regions; none current.
  void Clear();
  // A project's regions in its own order, none current.
  void SetRegions(std::vector<std::unique_ptr<TCoordList>> regions);

 private:
  TRegionList regions_;
  int32_t region_ = -1;
  int32_t point_ = -1;
};

}  // namespace mw
