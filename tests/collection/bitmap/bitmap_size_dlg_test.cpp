#include "collection/bitmap/bitmap_size_dlg.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <vector>

#include "platform/message_dialog.h"
#include "tests/support/qt_test_app.h"

namespace nb {
namespace {

// The application comes before any pixmap member of a fixture.
struct WithQtApp {
  WithQtApp() { test::QtApp(); }
};

QPixmap Texture() {
  QImage tex(16, 16, QImage::Format_RGB32);
  tex.fill(Qt::darkCyan);
  return QPixmap::fromImage(tex);
}

class BitmapSizeDlgTest : public ::testing::Test, private WithQtApp {
 protected:
  BitmapSizeDlgTest() { BitmapSizeState() = TBitmapSizeState(); }

  // What the dialog shows, as a user reads it.
  struct Shown {
    int PixelWidth, PixelHeight;
    QString WidthCm, HeightCm, Resolution;
  };
  static Shown Read(const TBitmapSizeDlg& d) {
    return {d.RxSpinEdit_PixelBreite->value(), d.RxSpinEdit_PixelHoehe->value(),
            d.RxSpinEdit_Breite->text(), d.RxSpinEdit_Hoehe->text(),
            d.RxSpinEdit_Aufloesung->text()};
  }
  static void ExpectShown(const TBitmapSizeDlg& d, const Shown& want) {
    const Shown got = Read(d);
    EXPECT_EQ(got.PixelWidth, want.PixelWidth);
    EXPECT_EQ(got.PixelHeight, want.PixelHeight);
    EXPECT_EQ(got.WidthCm, want.WidthCm);
    EXPECT_EQ(got.HeightCm, want.HeightCm);
    EXPECT_EQ(got.Resolution, want.Resolution);
    EXPECT_FALSE(BitmapSizeState().BitmapSizeUpdating);
  }
  static void Type(QAbstractSpinBox* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  // Shown and active, so that the focus can move and leave an edit.
  static void ShowActive(TBitmapSizeDlg& d) {
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d)) << "the window did not become active";
  }
  static void TypeAndLeave(QAbstractSpinBox* edit, const QString& text) {
    edit->setFocus();
    Type(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_FALSE(edit->hasFocus());
  }

  bool showHint_ = false;
  QPixmap tex_ = Texture();
};

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double X;
    int32_t Want;
  };
  for (const Case& c : {Case{1023.62, 1024}, Case{1535.43, 1535}, Case{0.5, 0}, Case{1.5, 2},
                        Case{2.5, 2}, Case{-2.5, -2}, Case{0.039, 0}, Case{7874.0157, 7874},
                        Case{1e12, 2147483647}, Case{-1e12, -2147483647 - 1}})
    EXPECT_EQ(RoundHalfEven(c.X), c.Want) << c.X;
}

TEST_F(BitmapSizeDlgTest, FormHasTheControlsWhereTheyBelong) {
  TBitmapSizeDlg d(showHint_, tex_);
  d.show();
  EXPECT_EQ(d.windowTitle(), "Bildgröße");
  EXPECT_EQ(d.size(), QSize(270, 401));
  EXPECT_EQ(d.Panel_Bottom->geometry(), QRect(0, 360, 270, 41));
  struct Control {
    const char* Name;
    QRect Where;
    const char* Text;  // nullptr: no text of its own
  };
  const std::vector<Control> controls = {
      {"Panel_PixelMaasse", {32, 7, 72, 17}, "Pixelmaße:"},
      {"Bevel_PixelMaasse", {14, 14, 240, 85}, nullptr},
      {"Label_PixelBreite", {16, 34, 60, 16}, "&Breite:"},
      {"RxSpinEdit_PixelBreite", {86, 31, 86, 21}, nullptr},
      {"Label_PixelBreite_Pixel", {181, 34, 70, 16}, "Pixel"},
      {"Label_PixelHoehe", {16, 62, 60, 16}, "&Höhe:"},
      {"RxSpinEdit_PixelHoehe", {86, 59, 86, 21}, nullptr},
      {"Label_PixelHoehe_Pixel", {181, 62, 70, 16}, "Pixel"},
      {"Panel_BildGroesse", {32, 104, 54, 17}, "Größe:"},
      {"Bevel_BildGroesse", {14, 111, 240, 118}, nullptr},
      {"Label_Breite", {16, 132, 60, 16}, "Brei&te:"},
      {"RxSpinEdit_Breite", {86, 129, 86, 21}, nullptr},
      {"Label_Breite_cm", {181, 132, 70, 16}, "cm"},
      {"Label_Hoehe", {16, 160, 60, 16}, "Höh&e:"},
      {"RxSpinEdit_Hoehe", {86, 157, 86, 21}, nullptr},
      {"Label_Hoehe_cm", {181, 160, 70, 16}, "cm"},
      {"Label_Aufloesung", {16, 189, 60, 16}, "A&uflösung:"},
      {"RxSpinEdit_Aufloesung", {86, 186, 86, 21}, nullptr},
      {"Label_Aufloesung_ppi", {181, 189, 70, 16}, "Pixel/Zoll"},
      {"Panel_Proportionen_erhalten", {61, 243, 139, 19}, nullptr},
      {"Panel_BildFormat", {32, 273, 65, 17}, nullptr},
      {"Label_BildFormat", {33, 274, 63, 15}, "Bild&format:"},
      {"Bevel_BildFormat", {16, 280, 240, 58}, nullptr},
  };
  for (const Control& c : controls) {
    auto* w = d.findChild<QWidget*>(c.Name);
    ASSERT_TRUE(w) << c.Name;
    EXPECT_EQ(QRect(w->mapTo(&d, QPoint(0, 0)), w->size()), c.Where) << c.Name;
    if (c.Text) {
      auto* label = qobject_cast<QLabel*>(w);
      ASSERT_TRUE(label) << c.Name;
      EXPECT_EQ(label->text(), QString::fromUtf8(c.Text)) << c.Name;
    }
  }
  // Labels name their edits as the targets of their access keys.
  for (auto [label, edit] : {std::pair{"Label_PixelBreite", "RxSpinEdit_PixelBreite"},
                             {"Label_PixelHoehe", "RxSpinEdit_PixelHoehe"},
                             {"Label_Breite", "RxSpinEdit_Breite"},
                             {"Label_Hoehe", "RxSpinEdit_Hoehe"},
                             {"Label_Aufloesung", "RxSpinEdit_Aufloesung"},
                             {"Label_BildFormat", "ComboBox_PixelFormat"}}) {
    auto* l = d.findChild<QLabel*>(label);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->buddy(), d.findChild<QWidget*>(edit)) << label;
    if (QString(label) != "Label_BildFormat") {
      EXPECT_TRUE(l->alignment() & Qt::AlignRight) << label;
    }
  }
  EXPECT_EQ(d.CheckBox_Proportionen_erhalten->text(), "&Proportionen erhalten");
  EXPECT_EQ(d.CheckBox_Proportionen_erhalten->parentWidget()->objectName(),
            "Panel_Proportionen_erhalten");
  EXPECT_TRUE(d.CheckBox_Proportionen_erhalten->isChecked());
  EXPECT_EQ(QRect(d.ComboBox_PixelFormat->mapTo(&d, QPoint(0, 0)), d.ComboBox_PixelFormat->size())
                .topLeft(),
            QPoint(34, 299));
  EXPECT_EQ(d.ComboBox_PixelFormat->width(), 202);
  const QStringList formats = {"Schwarz/Weiß-Bitmap",
                               "Palette mit 16 Farben",
                               "Palette mit 256 Farben",
                               "TrueColor-Bitmap (15 Bits/Pixel)",
                               "TrueColor-Bitmap (16 Bits/Pixel)",
                               "TrueColor-Bitmap (24 Bits/Pixel)",
                               "TrueColor-Bitmap (32 Bits/Pixel)"};
  ASSERT_EQ(d.ComboBox_PixelFormat->count(), formats.size());
  for (int i = 0; i < formats.size(); ++i)
    EXPECT_EQ(d.ComboBox_PixelFormat->itemText(i), formats[i]);
  EXPECT_EQ(d.ComboBox_PixelFormat->currentIndex(), 5);
}

TEST_F(BitmapSizeDlgTest, TabOrderRunsThroughTheEditsThenTheButtons) {
  TBitmapSizeDlg d(showHint_, tex_);
  const std::vector<QWidget*> order = {d.RxSpinEdit_PixelBreite,
                                       d.RxSpinEdit_PixelHoehe,
                                       d.RxSpinEdit_Breite,
                                       d.RxSpinEdit_Hoehe,
                                       d.RxSpinEdit_Aufloesung,
                                       d.CheckBox_Proportionen_erhalten,
                                       d.ComboBox_PixelFormat,
                                       d.OKBtn,
                                       d.CancelBtn};
  // The spin edits' inner line edits stand for their spin edits.
  std::vector<QWidget*> seen;
  QWidget* w = order.front();
  for (int i = 0; i < 200 && seen.size() < order.size(); ++i, w = w->nextInFocusChain()) {
    QWidget* owner = w;
    if (qobject_cast<QLineEdit*>(w) && qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
      owner = w->parentWidget();
    if (std::find(order.begin(), order.end(), owner) == order.end()) continue;
    if (seen.empty() || seen.back() != owner) seen.push_back(owner);
  }
  EXPECT_EQ(seen, order);
}

TEST_F(BitmapSizeDlgTest, SpinEditsHoldTheirRangesWithTwoGermanDecimals) {
  TBitmapSizeDlg d(showHint_, tex_);
  for (QSpinBox* e : {d.RxSpinEdit_PixelBreite, d.RxSpinEdit_PixelHoehe}) {
    EXPECT_EQ(e->minimum(), 1);  // a side of 0 pixels is no bitmap
    EXPECT_EQ(e->maximum(), 9999);
    EXPECT_EQ(e->findChild<QLineEdit*>()->maxLength(), 4);
  }
  for (QDoubleSpinBox* e : {d.RxSpinEdit_Breite, d.RxSpinEdit_Hoehe}) {
    EXPECT_DOUBLE_EQ(e->minimum(), 0.1);
    EXPECT_DOUBLE_EQ(e->maximum(), 200);
    EXPECT_DOUBLE_EQ(e->singleStep(), 0.1);
    EXPECT_EQ(e->decimals(), 2);
  }
  EXPECT_DOUBLE_EQ(d.RxSpinEdit_Aufloesung->minimum(), 1);
  EXPECT_DOUBLE_EQ(d.RxSpinEdit_Aufloesung->maximum(), 2000);
  EXPECT_DOUBLE_EQ(d.RxSpinEdit_Aufloesung->singleStep(), 1);
  EXPECT_EQ(d.RxSpinEdit_Aufloesung->decimals(), 2);
  // Written values are clamped; the thousands go without a separator.
  d.RxSpinEdit_Aufloesung->setValue(5000);
  EXPECT_EQ(d.RxSpinEdit_Aufloesung->text(), "2000,00");
  d.RxSpinEdit_Breite->setValue(0.01);
  EXPECT_EQ(d.RxSpinEdit_Breite->text(), "0,10");
}

TEST_F(BitmapSizeDlgTest, FirstOpeningGivesTheDesignValuesAndOkMakes1024Square) {
  TBitmapSizeDlg d(showHint_, tex_);
  // The pixel handlers did not run while the resolution was still unknown.
  ExpectShown(d, {1024, 1024, "13,00", "13,00", "200,00"});
  EXPECT_EQ(BitmapSizeState().PixelsPerMetre, 7874);
  EXPECT_EQ(BitmapSizeState().SavedPixelWidth, 1024);
  QTest::mouseClick(d.OKBtn, Qt::LeftButton);
  EXPECT_EQ(d.result(), mrOk);
  const TBitmapSizeState& s = BitmapSizeState();
  EXPECT_EQ(s.BitmapWidth, 1024);
  EXPECT_EQ(s.BitmapHeight, 1024);
  EXPECT_EQ(s.BitmapPixelFormat, 6);
  EXPECT_TRUE(s.HaveSavedValues);
  EXPECT_EQ(s.SavedResolution, 200);
  EXPECT_DOUBLE_EQ(s.SavedWidthCm, 13);
}

TEST_F(BitmapSizeDlgTest, ResolutionMovesThePixelsAndKeepsTheCentimetres) {
  TBitmapSizeDlg d(showHint_, tex_);
  d.RxSpinEdit_Aufloesung->setValue(300);
  EXPECT_EQ(BitmapSizeState().PixelsPerMetre, 11811);
  EXPECT_EQ(BitmapSizeState().BitmapWidth, 1535);
  EXPECT_EQ(BitmapSizeState().BitmapHeight, 1535);
  ExpectShown(d, {1535, 1535, "13,00", "13,00", "300,00"});
}

TEST_F(BitmapSizeDlgTest, TypedPixelWidthCarriesTheHeightAlongWhileTicked) {
  TBitmapSizeDlg d(showHint_, tex_);
  ShowActive(d);
  TypeAndLeave(d.RxSpinEdit_PixelBreite, "800");
  ExpectShown(d, {800, 800, "10,16", "10,16", "200,00"});
  EXPECT_EQ(BitmapSizeState().BitmapWidth, 800);
  TypeAndLeave(d.RxSpinEdit_Hoehe, "5");
  // 5 cm at 78.74 pixels per centimetre: Int(393.7).
  ExpectShown(d, {394, 394, "5,00", "5,00", "200,00"});
  EXPECT_EQ(BitmapSizeState().BitmapHeight, 394);
}

TEST_F(BitmapSizeDlgTest, ClearedBoxLetsSidesGoTheirWayAndTickingReturnsToTheOpeningSize) {
  TBitmapSizeDlg d(showHint_, tex_);
  d.CheckBox_Proportionen_erhalten->setChecked(false);
  d.RxSpinEdit_PixelBreite->setValue(500);
  d.RxSpinEdit_Hoehe->setValue(2);
  ExpectShown(d, {500, 157, "6,35", "2,00", "200,00"});
  EXPECT_EQ(BitmapSizeState().BitmapWidth, 500);
  EXPECT_EQ(BitmapSizeState().BitmapHeight, 157);
  d.CheckBox_Proportionen_erhalten->setChecked(true);
  ExpectShown(d, {1024, 1024, "13,00", "13,00", "200,00"});
  QTest::mouseClick(d.OKBtn, Qt::LeftButton);
  EXPECT_EQ(BitmapSizeState().BitmapWidth, 1024);
  EXPECT_EQ(BitmapSizeState().BitmapHeight, 1024);
}

TEST_F(BitmapSizeDlgTest, SmallestSizeAtTheLowestResolutionGivesOnePixelNotZero) {
  TBitmapSizeDlg d(showHint_, tex_);
  d.RxSpinEdit_Breite->setValue(0.1);
  d.RxSpinEdit_Aufloesung->setValue(1);
  EXPECT_EQ(BitmapSizeState().PixelsPerMetre, 39);
  // Int(0.1 x 39 x 0.01) = 0, but the edits hold at least one pixel, and OK takes the edits.
  EXPECT_EQ(BitmapSizeState().BitmapWidth, 0);
  ExpectShown(d, {1, 1, "0,10", "0,10", "1,00"});
  QTest::mouseClick(d.OKBtn, Qt::LeftButton);
  EXPECT_EQ(BitmapSizeState().BitmapWidth, 1);
  EXPECT_EQ(BitmapSizeState().BitmapHeight, 1);
}

TEST_F(BitmapSizeDlgTest, LeavingAnEditShowsItsValueClampedAndRunsItsHandler) {
  TBitmapSizeDlg d(showHint_, tex_);
  ShowActive(d);
  TypeAndLeave(d.RxSpinEdit_Breite, "0");
  // 0.1 cm: Int(7.874) pixels.
  ExpectShown(d, {8, 8, "0,10", "0,10", "200,00"});
  TypeAndLeave(d.RxSpinEdit_Aufloesung, "0");
  // 1 pixel per inch: Int(39.37) pixels per metre, Int(0.1 x 0.39) = 0 pixels held at 1.
  EXPECT_EQ(BitmapSizeState().PixelsPerMetre, 39);
  ExpectShown(d, {1, 1, "0,10", "0,10", "1,00"});
  TypeAndLeave(d.RxSpinEdit_Hoehe, "12,5");
  ExpectShown(d, {5, 5, "12,50", "12,50", "1,00"});
}

TEST_F(BitmapSizeDlgTest, CancelKeepsTheLastOkButNotTheFormat) {
  {
    TBitmapSizeDlg d(showHint_, tex_);
    d.CheckBox_Proportionen_erhalten->setChecked(false);
    d.RxSpinEdit_Aufloesung->setValue(300);
    d.RxSpinEdit_PixelBreite->setValue(500);
    d.RxSpinEdit_PixelHoehe->setValue(700);
    QTest::mouseClick(d.OKBtn, Qt::LeftButton);
  }
  {
    TBitmapSizeDlg d(showHint_, tex_);
    // The box opens ticked, yet the restored sides stay unequal: the handlers came after.
    EXPECT_TRUE(d.CheckBox_Proportionen_erhalten->isChecked());
    ExpectShown(d, {500, 700, "4,23", "5,93", "300,00"});
    d.RxSpinEdit_PixelBreite->setValue(123);
    d.ComboBox_PixelFormat->setCurrentIndex(0);
    EXPECT_EQ(BitmapSizeState().BitmapPixelFormat, 1);
    QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
    EXPECT_EQ(d.result(), mrCancel);
  }
  const TBitmapSizeState& s = BitmapSizeState();
  EXPECT_EQ(s.SavedPixelWidth, 500);
  EXPECT_EQ(s.SavedPixelHeight, 700);
  EXPECT_EQ(s.SavedResolution, 300);
  EXPECT_EQ(s.BitmapPixelFormat, 1);
  {
    TBitmapSizeDlg d(showHint_, tex_);
    ExpectShown(d, {500, 700, "4,23", "5,93", "300,00"});
    EXPECT_EQ(d.ComboBox_PixelFormat->currentIndex(), 0);
    // Ticking returns to the opening size and makes both sides equal.
    d.CheckBox_Proportionen_erhalten->setChecked(false);
    d.CheckBox_Proportionen_erhalten->setChecked(true);
    ExpectShown(d, {700, 700, "5,93", "5,93", "300,00"});
  }
}

TEST_F(BitmapSizeDlgTest, CancelAtTheFirstOpeningLeavesTheDesignValues) {
  {
    TBitmapSizeDlg d(showHint_, tex_);
    d.RxSpinEdit_PixelBreite->setValue(300);
    QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
  }
  EXPECT_FALSE(BitmapSizeState().HaveSavedValues);
  TBitmapSizeDlg d(showHint_, tex_);
  ExpectShown(d, {1024, 1024, "13,00", "13,00", "200,00"});
}

TEST_F(BitmapSizeDlgTest, FreeingTheDialogWhileAnEditHasTheFocusRunsNoHandler) {
  int32_t widthBefore;
  {
    TBitmapSizeDlg d(showHint_, tex_);
    ShowActive(d);
    d.RxSpinEdit_Breite->setFocus();
    Type(d.RxSpinEdit_Breite, "7");
    widthBefore = BitmapSizeState().BitmapWidth;
  }
  EXPECT_EQ(BitmapSizeState().BitmapWidth, widthBefore);
  EXPECT_FALSE(BitmapSizeState().BitmapSizeUpdating);
}

TEST_F(BitmapSizeDlgTest, EnterInAnEditConfirms) {
  TBitmapSizeDlg d(showHint_, tex_);
  ShowActive(d);
  d.RxSpinEdit_PixelBreite->setFocus();
  Type(d.RxSpinEdit_PixelBreite, "640");
  QTest::keyClick(d.RxSpinEdit_PixelBreite, Qt::Key_Return);
  EXPECT_EQ(d.result(), mrOk);
  EXPECT_EQ(BitmapSizeState().BitmapWidth, 640);
  EXPECT_EQ(BitmapSizeState().BitmapHeight, 640);
}

}  // namespace
}  // namespace nb
