/*
 * A list model that holds only a row count; each row's text comes from the callback when a view
 * asks for it.
 */
#include "regioneditor/mw_point_list.h"

#include <QSize>

namespace mw {
namespace {

constexpr int kPointItemHeight = 13;

}  // namespace

QVariant PointListModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::DisplayRole && index.isValid() && index.row() < count_) return text_(index.row());
  if (role == Qt::SizeHintRole) return QSize(0, kPointItemHeight);
  return {};
}

void PointListModel::SetCount(int count) {
  beginResetModel();
  count_ = count;
  endResetModel();
}

void PointListModel::Repaint() {
  // Makes views fetch every row's text again without resetting the model.
  if (count_ > 0) emit dataChanged(index(0), index(count_ - 1), {Qt::DisplayRole});
}

}  // namespace mw
