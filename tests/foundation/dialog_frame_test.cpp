/*
 * Checks the tiled dialog background in three parts: the edge arithmetic that puts a texture grid
 * through an origin, the painting that fills a rectangle with that grid, and how a pane takes its
 * tile origin from the form above it so that nested panes continue one texture. It then builds the
 * OK/Cancel dialog and checks its layout, names, texts and button results. It also checks that
 * hints follow a shared setting, which the dialog reads at each activation. Pixel checks draw on a
 * magenta canvas, so painting outside the target shows.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QFrame>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include "foundation/background.h"
#include "foundation/nb_ok_cancel_dlg.h"
#include "platform/message_dialog.h"
#include "tests/support/qt_test_app.h"

namespace nb {
namespace {

// A texture whose every pixel is different, so a wrong offset shows.
QPixmap Texture(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, (x + y) % 256));
  return QPixmap::fromImage(img);
}

// Gives a remainder that is never negative for a positive m: Mod(-30, 13) is 9, where -30 % 13 is
// -4.
int Mod(int a, int m) {
  return ((a % m) + m) % m;
}

class DialogFrameTest : public ::testing::Test {
 protected:
  // In the constructor: pixmap members of derived fixtures need the application first.
  DialogFrameTest() { test::QtApp(); }
};

// One row: a grid through Origin with spacing Size, the coordinate Start that must be covered, and
// the expected first edge.
struct EdgeCase {
  int Origin, Start, Size, Expected;
};
void PrintTo(const EdgeCase& c, std::ostream* os) {
  *os << "origin " << c.Origin << " start " << c.Start << " size " << c.Size;
}

class FirstTileEdgeTest : public DialogFrameTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(FirstTileEdgeTest, GridPassesThroughTheOrigin) {
  const EdgeCase& c = GetParam();
  // The result must be the grid line at or before Start, with Start inside that tile. With origin
  // 250, size 100 and start 0, the lines lie at -50, 50, 150 and so on, so the result is -50.
  int x0 = FirstTileEdge(c.Origin, c.Start, c.Size);
  EXPECT_EQ(x0, c.Expected);
  EXPECT_LE(x0, c.Start);
  EXPECT_LT(c.Start, x0 + c.Size);
  // Widened to 64 bits because the extreme row's difference, 2147483000 - (-2147483000), does not
  // fit in an int.
  EXPECT_EQ((static_cast<int64_t>(c.Origin) - x0) % c.Size, 0);
}

// The rows cover origins below, at and above Start, negative origins, a size of 1 and values near
// the int limits. Origin -321, size 32, start 7 gives -321 + 10 * 32 = -1.
INSTANTIATE_TEST_SUITE_P(Table, FirstTileEdgeTest,
                         ::testing::Values(EdgeCase{250, 0, 100, -50}, EdgeCase{-30, 0, 100, -30},
                                           EdgeCase{0, 0, 100, 0}, EdgeCase{40, 40, 100, 40},
                                           EdgeCase{-11, 0, 64, -11}, EdgeCase{5, 10, 100, 5},
                                           EdgeCase{150, 10, 100, -50}, EdgeCase{-321, 7, 32, -1},
                                           EdgeCase{2147483000, -2147483000, 100, -2147483000},
                                           EdgeCase{0, 0, 1, 0}));

TEST_F(DialogFrameTest, TileBitmapFillsTheRectangleWithTheGridThroughTheOrigin) {
  const QPixmap tex = Texture(13, 7);
  const QImage texImg = tex.toImage();
  struct Case {
    QRect Dest;
    QPoint Origin;
  };
  for (const Case& c :
       {Case{QRect(0, 0, 40, 30), QPoint(250, 3)}, Case{QRect(5, 4, 31, 17), QPoint(-30, -11)},
        Case{QRect(5, 4, 20, 10), QPoint(5, 4)}}) {
    // The canvas is larger than every Dest, so the magenta left around it reveals any painting
    // outside the rectangle.
    QImage canvas(48, 40, QImage::Format_RGB32);
    canvas.fill(Qt::magenta);
    {
      QPainter p(&canvas);
      TileBitmap(p, tex, c.Dest, c.Origin);
    }
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) {
        // Inside Dest, each pixel is the texture at its offset from Origin taken modulo the
        // texture size. So the grid passes through Origin even when Origin lies outside Dest.
        QRgb want = c.Dest.contains(x, y)
                        ? texImg.pixel(Mod(x - c.Origin.x(), 13), Mod(y - c.Origin.y(), 7))
                        : QColor(Qt::magenta).rgb();
        ASSERT_EQ(canvas.pixel(x, y), want) << x << "," << y;
      }
    }
  }
}

TEST_F(DialogFrameTest, AnEmptyBitmapDrawsNothing) {
  QImage canvas(10, 10, QImage::Format_RGB32);
  canvas.fill(Qt::magenta);
  {
    QPainter p(&canvas);
    // A null pixmap leaves the canvas untouched.
    TileBitmap(p, QPixmap(), QRect(0, 0, 10, 10), QPoint(0, 0));
  }
  EXPECT_EQ(canvas.pixel(5, 5), QColor(Qt::magenta).rgb());
}

// A form with a background at (0,0) and one at (1,1) inside a panel at (10,320).
struct NestedForm {
  QDialog form;
  TBackground* top;
  QFrame* panel;
  TBackground* inner;
  // The inner pane sits at (1,1) inside a panel at (10,320), so the form's client origin seen from
  // it is (-11,-321).
  explicit NestedForm(const QPixmap& tex) {
    form.resize(400, 400);
    top = new TBackground(&form);
    top->SetAlign(TAlign::alNone);
    top->setGeometry(0, 0, 400, 320);
    panel = new QFrame(&form);
    panel->setGeometry(10, 320, 300, 60);
    inner = new TBackground(panel);
    inner->SetAlign(TAlign::alNone);
    inner->setGeometry(1, 1, 298, 58);
    // Both panes get the same texture so their tiles can be compared against one grid.
    top->SetBkgndImage(tex);
    inner->SetBkgndImage(tex);
  }
};

TEST_F(DialogFrameTest, TileOriginIsTheFormsClientOriginSeenFromThePane) {
  NestedForm f(Texture(16, 16));
  // The inner origin is -(10 + 1), -(320 + 1). The top pane lies at the form's origin and gets
  // (0,0).
  EXPECT_EQ(GetTileOrigin(f.inner), QPoint(-11, -321));
  EXPECT_EQ(GetTileOrigin(f.top), QPoint(0, 0));
  f.form.move(300, 200);  // the window's place on the screen does not matter
  f.form.show();
  EXPECT_EQ(GetTileOrigin(f.inner), QPoint(-11, -321));
}

TEST_F(DialogFrameTest, WithoutAFormAboveThePaneItsOwnPositionIsTheOrigin) {
  TBackground loose;
  // With no form above it, the pane's own position (5,7) is returned.
  loose.move(5, 7);
  EXPECT_EQ(GetTileOrigin(&loose), QPoint(5, 7));
}

TEST_F(DialogFrameTest, NestedPanesContinueOneTexture) {
  const QPixmap tex = Texture(23, 17);
  NestedForm f(tex);
  QImage topImg(f.top->size(), QImage::Format_RGB32),
      innerImg(f.inner->size(), QImage::Format_RGB32);
  f.top->render(&topImg);
  f.inner->render(&innerImg);
  const QImage texImg = tex.toImage();
  // Every pixel is the texture at its place in the form.
  for (int y = 0; y < innerImg.height(); ++y)
    for (int x = 0; x < innerImg.width(); ++x)
      ASSERT_EQ(innerImg.pixel(x, y), texImg.pixel(Mod(x + 11, 23), Mod(y + 321, 17)));
  // Checking every third pixel keeps the top pane's test short.
  for (int y = 0; y < topImg.height(); y += 3)
    for (int x = 0; x < topImg.width(); x += 3)
      ASSERT_EQ(topImg.pixel(x, y), texImg.pixel(Mod(x, 23), Mod(y, 17)));
}

TEST_F(DialogFrameTest, APaneWithoutImageShowsNothingOfItsOwn) {
  // Both a null pixmap and one of zero width count as no image.
  for (const QPixmap& image : {QPixmap(), QPixmap(0, 5)}) {
    QDialog form;
    auto* bg = new TBackground(&form);
    bg->SetBkgndImage(image);
    bg->setGeometry(0, 0, 20, 20);
    QImage img(20, 20, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    // Empty render flags leave out the window background, so only what the pane paints itself
    // could cover the magenta.
    bg->render(&img, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_EQ(img.pixel(10, 10), QColor(Qt::magenta).rgb());
  }
}

class OKCancelDlgTest : public DialogFrameTest {
 protected:
  // The dialog keeps reading this flag after construction, as the hint test shows by changing it
  // later.
  bool globalShowHint_ = false;
  // Built as a fixture member, which needs the application that the base constructor has already
  // created.
  QPixmap tex_ = Texture(32, 32);
};

TEST_F(OKCancelDlgTest, GeometryAndButtons) {
  TOKCancelDlg dlg(globalShowHint_, tex_);
  dlg.show();
  // The height is the client pane's 173 plus the bottom panel's 41.
  EXPECT_EQ(dlg.size(), QSize(313, 214));
  EXPECT_EQ(dlg.Background_Client->geometry(), QRect(0, 0, 313, 173));
  EXPECT_EQ(dlg.Panel_Bottom->geometry(), QRect(0, 173, 313, 41));
  EXPECT_EQ(dlg.Background_Bottom->parentWidget(), dlg.Panel_Bottom);
  // The bottom background is inset by one pixel on each side of its panel: 313 - 2 = 311 and 41 -
  // 2 = 39.
  EXPECT_EQ(dlg.Background_Bottom->geometry(), QRect(1, 1, 311, 39));
  EXPECT_EQ(dlg.OKBtn->parentWidget(), dlg.Panel_Bottom);
  EXPECT_EQ(dlg.OKBtn->geometry(), QRect(78, 8, 75, 25));
  EXPECT_EQ(dlg.CancelBtn->geometry(), QRect(161, 8, 75, 25));
  EXPECT_EQ(dlg.OKBtn->text(), "OK");
  EXPECT_EQ(dlg.CancelBtn->text(), "Abbrechen");
  EXPECT_TRUE(dlg.OKBtn->isDefault());
  EXPECT_EQ(dlg.OKBtn->toolTip(), "Schließt den Dialog und\nübernimmt die Einstellungen.");
  EXPECT_EQ(dlg.CancelBtn->toolTip(), "Schließt den Dialog ohne die\nEinstellungen zu übernehmen.");
  EXPECT_EQ(dlg.OKBtn->objectName(), "OKBtn");
  EXPECT_EQ(dlg.Background_Client->objectName(), "Background_Client");
  EXPECT_EQ(dlg.Background_Bottom->objectName(), "Background_Bottom");
  EXPECT_EQ(dlg.Panel_Bottom->objectName(), "Panel_Bottom");
  // Tab moves from OK to Cancel.
  EXPECT_EQ(dlg.OKBtn->nextInFocusChain(), dlg.CancelBtn);
  // The buttons lie above the bottom pane.
  EXPECT_EQ(dlg.Panel_Bottom->childAt(100, 20), dlg.OKBtn);
  // Both panes got the texture, and the bottom one continues the client one.
  EXPECT_EQ(dlg.Background_Client->BkgndImage().cacheKey(), tex_.cacheKey());
  EXPECT_EQ(dlg.Background_Bottom->BkgndImage().cacheKey(), tex_.cacheKey());
  // The bottom background sits at (1,1) in a panel at (0,173), so it sees the form origin at
  // (-1,-174) and continues the client pane's tiles.
  EXPECT_EQ(GetTileOrigin(dlg.Background_Bottom), QPoint(-1, -174));
}

TEST_F(OKCancelDlgTest, ButtonResults) {
  {
    TOKCancelDlg dlg(globalShowHint_, tex_);
    dlg.show();
    // Each case uses a fresh dialog so that one result cannot carry over to the next.
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), mrOk);
  }
  {
    TOKCancelDlg dlg(globalShowHint_, tex_);
    dlg.show();
    QTest::mouseClick(dlg.CancelBtn, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), mrCancel);
  }
  {
    TOKCancelDlg dlg(globalShowHint_, tex_);
    dlg.show();
    // Escape gives Cancel, and Return presses the default OK button.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_EQ(dlg.result(), mrCancel);
  }
  {
    TOKCancelDlg dlg(globalShowHint_, tex_);
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Return);
    EXPECT_EQ(dlg.result(), mrOk);
  }
}

TEST_F(OKCancelDlgTest, HintsFollowTheSettingAtEveryActivation) {
  TOKCancelDlg dlg(globalShowHint_, tex_);
  dlg.show();
  // Sends a tooltip help event to the OK button and returns the text shown, or an empty string
  // when no tip appears. Hiding first keeps an earlier tip from counting.
  auto askTip = [&] {
    QToolTip::hideText();
    QHelpEvent e(QEvent::ToolTip, QPoint(5, 5), dlg.OKBtn->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(dlg.OKBtn, &e);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  auto activate = [&] {
    // A synthetic activation event is enough to make the dialog read the setting again.
    QEvent e(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&dlg, &e);
  };
  globalShowHint_ = false;
  activate();
  EXPECT_EQ(askTip(), "");
  globalShowHint_ = true;
  // The setting has changed, but the dialog has not been activated since, so there is still no
  // tip.
  EXPECT_EQ(askTip(), "");  // the setting is taken at activation
  activate();
  EXPECT_EQ(askTip(), dlg.OKBtn->toolTip());
  // Hides the tip so it does not stay up into later tests.
  QToolTip::hideText();
}

}  // namespace
}  // namespace nb
