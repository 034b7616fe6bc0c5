// The point list box holds only a count and asks for each visible item's text.
#pragma once

#include <QAbstractListModel>
#include <QString>

#include <functional>

namespace mw {

class PointListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit PointListModel(std::function<QString(int)> text, QObject* parent = nullptr)
      : QAbstractListModel(parent), text_(std::move(text)) {}
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : count_;
  }
  QVariant data(const QModelIndex& index, int role) const override;
  int Count() const { return count_; }
  void SetCount(int count);
  void Repaint();

 private:
  std::function<QString(int)> text_;
  int count_ = 0;
};

}  // namespace mw
