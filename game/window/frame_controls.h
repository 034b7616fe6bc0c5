// Two small paint-only controls of the status bar: a panel with a raised outer and a lowered
// inner bevel, and a lowered box bevel that frames a text.
#pragma once

#include <QWidget>

namespace nb {

// Outer bevel raised, then two pixels of the face colour, then the inner bevel lowered.
class TPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TPanel(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static constexpr int kBorderWidth = 2;
};

// A lowered box: shadow on the top and left edge, highlight on the bottom and right edge.
class TBevel : public QWidget {
  Q_OBJECT

 public:
  explicit TBevel(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace nb

class QImage;
class QRect;

namespace nb {

// Shows a picture that another object owns and draws into; the owner asks for the changed
// parts to be repainted. Mouse events go through to the window behind it.
class TImage : public QWidget {
  Q_OBJECT

 public:
  explicit TImage(QWidget* parent = nullptr);
  void SetPicture(const QImage* picture);
  const QImage* Picture() const { return picture_; }
  // The owner drew R anew.
  virtual void PictureChanged(const QRect& r) { update(r); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QImage* picture_ = nullptr;
};

}  // namespace nb
