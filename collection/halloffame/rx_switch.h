// TRxSwitch: a two-state picture switch. It shows one picture when on and another when off,
// takes no focus and draws no focus rectangle; a click reports itself through clicked().
#pragma once

#include <QPixmap>
#include <QWidget>

namespace nb {

class TRxSwitch : public QWidget {
  Q_OBJECT

 public:
  explicit TRxSwitch(QWidget* parent = nullptr);

  void SetPictures(const QPixmap& on, const QPixmap& off);
  bool StateOn() const { return on_; }
  void SetStateOn(bool on);

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPixmap onPicture_;
  QPixmap offPicture_;
  bool on_ = false;
  bool pressed_ = false;
};

}  // namespace nb
