// A push button with a glyph at its right edge: the glyph Margin pixels from the edge, the
// caption Spacing pixels to the left of the glyph.
#pragma once

#include <QPushButton>

namespace nb {

class TBitBtn : public QPushButton {
  Q_OBJECT

 public:
  explicit TBitBtn(QWidget* parent = nullptr);
  void SetGlyphPlace(int margin, int spacing);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int margin_ = 6;
  int spacing_ = 10;
};

}  // namespace nb
