// The picture window's placement, mask and shadow, and the crosshair's shape and place.
#include <QLabel>

#include "tests/regioneditor/editor_fixture.h"
#include "tests/support/qt_test_app.h"

namespace mw::test {
namespace {

class PictureWindows : public EditorFixture {
 protected:
  void SetUp() override {
    nb::test::QtApp();
    EditorFixture::SetUp();
  }
};

TEST_F(PictureWindows, PictureIsCentredAndCutToTheMask) {
  OpenPicture(WriteBmp("a.bmp", 101, 51));
  EXPECT_FALSE(Bitmap().isHidden());
  const QRect expected((Bitmap().width() - 101) / 2, (Bitmap().height() - 51) / 2, 101, 51);
  EXPECT_EQ(Bitmap().Panel_Image()->geometry(), expected);
  EXPECT_EQ(Bitmap().Image_Shadow()->geometry(), expected);
  EXPECT_EQ(Bitmap().PictureMask(), QRegion(0, 0, 101, 51));
  AddRegion(kKindAdd, {{0, 0}, {50, 0}, {50, 50}, {0, 50}});
  EXPECT_EQ(Bitmap().PictureMask(), QRegion(0, 0, 50, 50));
  AddRegion(kKindSub, {{-10, -10}, {200, -10}, {200, 200}, {-10, 200}});
  // Nothing left: the panel is hidden rather than shown unmasked.
  EXPECT_TRUE(Bitmap().PictureMask().isEmpty());
  EXPECT_TRUE(Bitmap().Panel_Image()->isHidden());
}

TEST_F(PictureWindows, ShadowOfAWhitePictureOverGreyAndRed) {
  C().SpinEdit_Shadow->setValue(100);
  OpenPicture(WriteBmp("a.bmp", 4, 3));
  EXPECT_EQ(Bitmap().ShadowImage().pixel(3, 2), qRgb(177, 177, 177));
  Main().SetBkgndColor(QColor(255, 0, 0));
  EXPECT_EQ(Bitmap().ShadowImage().pixel(0, 0), qRgb(255, 100, 100));
  C().CheckBox_ShowShadow->setChecked(false);
  EXPECT_TRUE(Bitmap().Image_Shadow()->isHidden());
  // A new ratio waits for the next picture or colour.
  C().SpinEdit_Shadow->setValue(0);
  EXPECT_EQ(Bitmap().ShadowImage().pixel(0, 0), qRgb(255, 100, 100));
}

TEST_F(PictureWindows, CrossHairGaps) {
  struct Case {
    int gap;
    std::vector<int> in, out;  // columns of row 59
  } cases[] = {{0, {0, 58, 59, 60, 118}, {}},
               {1, {0, 58, 60, 118}, {59}},
               {50, {0, 9, 109, 118}, {10, 59, 108}}};
  for (const Case& c : cases) {
    const QRegion r = TCursorForm::CrossHairShape(c.gap);
    for (int x : c.in) {
      EXPECT_TRUE(r.contains(QPoint(x, 59))) << c.gap << " col " << x;
      EXPECT_TRUE(r.contains(QPoint(59, x))) << c.gap << " row " << x;
    }
    for (int x : c.out) {
      EXPECT_FALSE(r.contains(QPoint(x, 59))) << c.gap << " col " << x;
      EXPECT_FALSE(r.contains(QPoint(59, x))) << c.gap << " row " << x;
    }
    EXPECT_FALSE(r.contains(QPoint(30, 30)));
  }
}

TEST_F(PictureWindows, CrossingLiesOnThePointsPixel) {
  OpenPicture(WriteBmp("a.bmp", 40, 30));
  AddRegion(kKindAdd, {{0, 0}});
  const QPoint topLeft = Bitmap().Panel_Image()->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(windows->CursorForm().pos() + QPoint(59, 59), topLeft);
  EXPECT_EQ(Bitmap().Label_Coord()->text(), "X: 0  Y: 0");
  EXPECT_TRUE(windows->CursorForm().isVisible());
  C().CheckBox_ShowCursor->setChecked(false);
  EXPECT_FALSE(windows->CursorForm().isVisible());
}

}  // namespace
}  // namespace mw::test
