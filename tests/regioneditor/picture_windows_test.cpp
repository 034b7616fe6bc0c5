// The picture window's placement, mask and shadow, and the crosshair's shape and place.
#include <QLabel>

#include "platform/mask_region.h"
#include "regioneditor/mw_display.h"
#include "tests/regioneditor/editor_fixture.h"
#include "tests/regioneditor/shape_limit.h"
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
  TypeRegion(kKindAdd, {{0, 0}, {50, 0}, {50, 50}, {0, 50}});
  EXPECT_EQ(Bitmap().PictureMask(), QRegion(0, 0, 50, 50));
  EXPECT_EQ(Bitmap().Label_Note()->text(), "");
  TypeRegion(kKindSub, {{-10, -10}, {200, -10}, {200, 200}, {-10, 200}});
  // Nothing left: the game shows the whole window, and so does the preview, with a note.
  EXPECT_EQ(Bitmap().PictureMask(), QRegion(0, 0, 101, 51));
  EXPECT_FALSE(Bitmap().Panel_Image()->isHidden());
  EXPECT_TRUE(Main().Display().Shape().Whole);
  EXPECT_EQ(Bitmap().Label_Note()->text(), ShapeNote(Main().Display().Shape()));
  EXPECT_NE(Bitmap().Label_Note()->text(), "");
}

// The game refuses a skin whose shape has more rectangles than a window's shape may have and
// shows its built-in skin: the preview then shows none of the picture, and says why.
TEST_F(PictureWindows, AShapeTheGameRefusesIsNotShown) {
  OpenPicture(WriteBmp("a.bmp", kLimitPictureW, kLimitPictureH));
  LoadRegions(RegionsAtTheRectLimit(0));
  const GameShape& shape = Main().Display().Shape();
  EXPECT_EQ(shape.Rects, nb::kMaxWindowShapeRects);
  EXPECT_FALSE(shape.Refused);
  EXPECT_EQ(Bitmap().PictureMask(), shape.Shape);
  EXPECT_EQ(Bitmap().PictureMask().rectCount(), nb::kMaxWindowShapeRects);
  EXPECT_FALSE(Bitmap().Panel_Image()->isHidden());
  EXPECT_EQ(Bitmap().Label_Note()->text(), "");

  LoadRegions(RegionsAtTheRectLimit(1));
  EXPECT_EQ(Main().Display().Shape().Rects, nb::kMaxWindowShapeRects + 1);
  EXPECT_TRUE(Main().Display().Shape().Refused);
  EXPECT_TRUE(Bitmap().Panel_Image()->isHidden());
  EXPECT_TRUE(Bitmap().Label_Note()->text().contains(QString::number(nb::kMaxWindowShapeRects)));
  EXPECT_EQ(Bitmap().Label_Note()->text(), ShapeNote(Main().Display().Shape()));
  // One hole less, and it shows again.
  Main().SelectRegion(Main().Session().Regions().Count() - 1);
  Main().Button_DelRegionClick();
  EXPECT_FALSE(Bitmap().Panel_Image()->isHidden());
  EXPECT_EQ(Bitmap().Label_Note()->text(), "");
}

// A skin keeps a gap before a picture's pixels and shows the picture shifted; the editor shows the
// pixels where the file says and notes that.
TEST_F(PictureWindows, AGapBeforeThePixelsIsNoted) {
  QImage image(6, 4, QImage::Format_RGB32);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) image.setPixel(x, y, qRgb(40 * x, 60 * y, 200));
  OpenPicture(WriteBmpWithGap("gap.bmp", image, 10));
  ASSERT_TRUE(Main().Display().HasPicture());
  EXPECT_EQ(*Main().Display().Picture(), image);
  EXPECT_EQ(Bitmap().Label_Note()->text(), PixelGapNote());
  TypeRegion(kKindAdd, {{0, 0}, {3, 0}, {3, 3}});
  EXPECT_EQ(Bitmap().Label_Note()->text(), PixelGapNote());
  TypeRegion(kKindSub, {{-10, -10}, {20, -10}, {20, 20}, {-10, 20}});
  EXPECT_EQ(Bitmap().Label_Note()->text(),
            PixelGapNote() + "\n" + ShapeNote(Main().Display().Shape()));
  // A file without the gap has nothing to note.
  OpenPicture(WriteBmpWithGap("plain.bmp", image, 0));
  EXPECT_EQ(*Main().Display().Picture(), image);
  EXPECT_EQ(Bitmap().Label_Note()->text(), "");
}

TEST_F(PictureWindows, ShadowOfAWhitePictureOverGreyAndRed) {
  C().SpinEdit_Shadow->setValue(100);
  OpenPicture(WriteBmp("a.bmp", 4, 3));
  EXPECT_EQ(Bitmap().ShadowImage().pixel(3, 2), qRgb(177, 177, 177));
  Main().Display().SetBkgndColor(QColor(255, 0, 0));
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
  TypeRegion(kKindAdd, {{0, 0}});
  const QPoint topLeft = Bitmap().Panel_Image()->mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(windows->CursorForm().pos() + QPoint(59, 59), topLeft);
  EXPECT_EQ(Bitmap().Label_Coord()->text(), "X: 0  Y: 0");
  EXPECT_TRUE(windows->CursorForm().isVisible());
  C().CheckBox_ShowCursor->setChecked(false);
  EXPECT_FALSE(windows->CursorForm().isVisible());
}

}  // namespace
}  // namespace mw::test
