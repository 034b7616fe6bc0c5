// Skins laid out other than the built-in one: indicators around the board, a window taller or
// shorter than the built-in skin. What the window shows is compared with what each skin's
// pictures and tables say it must show.
#include <gtest/gtest.h>

#include <QListView>
#include <QTest>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/option_settings.h"
#include "foundation/play/complete_units.h"
#include "game/window/numbra_windows.h"
#include "game/window/option_wnd.h"
#include "game/window/qt_engine_platform.h"
#include "game/window/skin_resources.h"
#include "game/window/state_wnd.h"
#include "platform/error_box.h"
#include "tests/game/window/window_test_support.h"
#include "ui_option_wnd.h"

namespace nb {
namespace {

using testing::SkinParts;
using testing::TempSettings;

std::vector<uint8_t> SmallRects(const std::vector<QRect>& rects) {
  std::vector<int> words;
  for (const QRect& r : rects) words.insert(words.end(), {r.x(), r.y(), r.width(), r.height()});
  return testing::Words(words);
}

// The built-in skin's field rectangles.
int FieldX(int c) {
  return 225 + 60 * c + 10 * (c / 3);
}
int FieldY(int r) {
  return 93 + 60 * r + 11 * (r / 3);
}

// The built-in skin with its indicators where a skin author would put them: the column
// indicators above the board, the row indicators left of it and the block indicators in a
// small square right of it. The smallest rectangle around them holds the whole board.
SkinParts IndicatorsAroundTheBoard() {
  SkinParts s = SkinParts::FromBuiltIn();
  std::vector<QRect> r;
  for (int c = 0; c < 9; ++c) r.emplace_back(FieldX(c) + 20, 70, 20, 18);
  for (int row = 0; row < 9; ++row) r.emplace_back(200, FieldY(row) + 20, 20, 20);
  for (int k = 0; k < 9; ++k) r.emplace_back(790 + 6 * (k % 3), 93 + 6 * (k / 3), 5, 5);
  // The pictures, of their places' sizes, somewhere in the extended-state bitmap.
  r.emplace_back(811, 251, 20, 18);
  r.emplace_back(833, 251, 20, 20);
  r.emplace_back(855, 251, 5, 5);
  s.rcdata[skinres::kIndicators] = SmallRects(r);
  return s;
}

// The built-in skin on a window Height pixels high: the pictures cut or padded at the bottom,
// the shape the whole window.
SkinParts BuiltInOfHeight(int height, const std::u16string& name) {
  SkinParts s = SkinParts::FromBuiltIn();
  s.name = name;
  for (uint32_t id = skinres::kNormState; id <= skinres::kActionMask; ++id) {
    const QImage old = LoadImageBitmap(ProgramModule(), id);
    QImage picture(old.width(), height, QImage::Format_RGB32);
    picture.fill(Qt::white);  // no element's key
    for (int y = 0; y < std::min(height, old.height()); ++y)
      for (int x = 0; x < old.width(); ++x) picture.setPixel(x, y, old.pixel(x, y));
    s.bitmaps[id] = testing::DibOf(picture);
  }
  s.rcdata.erase(skinres::kWndMaskAdd);
  return s;
}

class SkinLayouts : public ::testing::Test {
 protected:
  SkinLayouts() {
    testing::QtApp();
    SetErrorBoxHook([this](const QString& text) { errors.push_back(text.toStdString()); });
  }
  ~SkinLayouts() override { SetErrorBoxHook(nullptr); }

  MainFormContext Context() { return testing::TestFormContext(settings, platform); }
  static QImage Screen(QWidget& w) {
    QCoreApplication::processEvents();
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  TempSettings settings;
  QtEnginePlatform platform;
  std::vector<std::string> errors;
};

struct IndicatorCase {
  const char* Label;
  const char* File;  // "" for the built-in skin
  const char* SkinName;
};
void PrintTo(const IndicatorCase& c, std::ostream* os) {
  *os << c.Label;
}

class IndicatorPlaces : public SkinLayouts, public ::testing::WithParamInterface<IndicatorCase> {};

// Lit indicators change their 27 places and nothing else of the window: the board's digits, the
// selected field's frame and every other element stay as they were drawn.
TEST_P(IndicatorPlaces, ACompletedUnitChangesOnlyTheIndicatorPlaces) {
  const IndicatorCase& c = GetParam();
  const QString file = c.File;
  if (file == "NbSkinNacht.dll") {
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/" + file,
                            settings.Path() + "/" + file));
  } else if (!file.isEmpty()) {
    ASSERT_NO_FATAL_FAILURE(IndicatorsAroundTheBoard().Write(settings.Path(), file));
  }
  settings.registry.WriteRegString("LastSkinDLL", file.toStdString());

  TSudokuMainForm form(Context());
  form.SetOnTerminate([] {});
  form.Commands().Action_SamplesExecute();
  form.Controller().SelectCell(40);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(form.Skin().SkinName.toStdString(), c.SkinName);

  const QImage before = Screen(form);
  // Columns 0 and 8, row 0 and block 4: in the built-in layout columns and rows cross.
  const CompleteUnits lit{0x101, 0x001, 0x010};
  form.Skin().DrawCompletionIndicators(lit);
  const QImage after = Screen(form);

  // What the window must show: its picture before, bitmap 100 at each place and the lit
  // places' pictures from bitmap 101 over it, columns first, then rows, then blocks.
  const MainSkin& skin = form.Skin();
  const SkinLayout& l = skin.Layout;
  const QPoint origin = ToQRect(l.IndicatorArea).topLeft();
  auto place = [&](int i) { return ToQRect(l.IndicatorRects[i]).translated(origin); };
  QImage expected = before;
  for (int i = 0; i < 27; ++i)
    for (int y = place(i).top(); y <= place(i).bottom(); ++y)
      for (int x = place(i).left(); x <= place(i).right(); ++x)
        expected.setPixel(x, y, skin.ImageNormState.pixel(x, y));
  const uint16_t sets[3] = {lit.Cols, lit.Rows, lit.Blocks};
  for (int kind = 0; kind < 3; ++kind) {
    const QRect picture = ToQRect(l.IndicatorRects[27 + kind]);
    for (int k = 0; k < 9; ++k) {
      if (!(sets[kind] & (1u << k))) continue;
      const QRect at = place(9 * kind + k);
      ASSERT_EQ(at.size(), picture.size()) << "indicator " << 9 * kind + k;
      for (int dy = 0; dy < at.height(); ++dy)
        for (int dx = 0; dx < at.width(); ++dx)
          expected.setPixel(at.x() + dx, at.y() + dy,
                            skin.ImageExtState.pixel(picture.x() + dx, picture.y() + dy));
    }
  }
  ASSERT_EQ(after.size(), expected.size());
  int different = 0;
  QPoint first(-1, -1);
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (after.pixel(x, y) != expected.pixel(x, y) && different++ == 0) first = QPoint(x, y);
  EXPECT_EQ(different, 0) << "first at " << first.x() << ", " << first.y();
  // The places lit at all: the picture differs from bitmap 100 there.
  EXPECT_NE(after.copy(place(0)), skin.ImageNormState.copy(place(0)));
}

INSTANTIATE_TEST_SUITE_P(Skins, IndicatorPlaces,
                         ::testing::Values(IndicatorCase{"BuiltIn", "", "Standard-Skin"},
                                           IndicatorCase{"Example", "NbSkinNacht.dll", "Nacht"},
                                           IndicatorCase{"AroundTheBoard", "NbSkinRand.dll",
                                                         "Probe"}));

// The docked bar sits directly under the window of the skin shown, the player's sideways
// offset kept, after every switch and after a restart with the skin of the last run.
TEST_F(SkinLayouts, TheDockedStatusBarSitsUnderTheWindowOfEachSkin) {
  ASSERT_NO_FATAL_FAILURE(BuiltInOfHeight(760, u"Hoch").Write(settings.Path(), "NbSkinHoch.dll"));
  ASSERT_NO_FATAL_FAILURE(BuiltInOfHeight(640, u"Flach").Write(settings.Path(), "NbSkinFlach.dll"));
  settings.options.DockingStateWnd = true;
  settings.options.ShowStateWnd = true;
  constexpr int kSideways = 30;
  auto under = [&](NumbraWindows& w) {
    const TSudokuMainForm& main = w.MainForm();
    return w.StateWnd().pos() - (main.pos() + QPoint(kSideways, main.height()));
  };
  {
    NumbraWindows windows(Context());
    TSudokuMainForm& main = windows.MainForm();
    main.SetOnTerminate([] {});
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    TStateWnd& bar = windows.StateWnd();
    bar.move(bar.pos() + QPoint(kSideways, 0));  // the player's drag
    QCoreApplication::processEvents();
    ASSERT_EQ(under(windows), QPoint(0, 0));

    TOptionWnd& options = windows.OptionWnd();
    options.BitBtn_SkinsClick();
    QListView* list = options.Form().ListBox_Skins;
    // Rows: the built-in skin, then the libraries by name: Flach, Hoch.
    const struct {
      int row;
      int height;
    } steps[] = {{2, 760}, {0, 695}, {1, 640}, {2, 760}};
    for (const auto& step : steps) {
      list->setCurrentIndex(list->model()->index(step.row, 0));
      QCoreApplication::processEvents();
      ASSERT_EQ(main.height(), step.height) << "row " << step.row;
      EXPECT_EQ(under(windows), QPoint(0, 0)) << "skin " << step.height << " high";
    }
    main.close();
  }
  ASSERT_TRUE(errors.empty()) << errors.front();

  LoadOptionSettings(settings.registry, settings.options);
  NumbraWindows windows(Context());
  windows.MainForm().SetOnTerminate([] {});
  ASSERT_EQ(windows.MainForm().height(), 760);
  EXPECT_EQ(under(windows), QPoint(0, 0));
}

// A skin one pixel taller is centred at the same place on the 1024-pixel screen: the window
// reports no move, and the docked bar still follows the new bottom edge.
TEST_F(SkinLayouts, TheDockedStatusBarFollowsASkinOfAnotherHeightWhileTheWindowStays) {
  ASSERT_NO_FATAL_FAILURE(BuiltInOfHeight(696, u"Knapp").Write(settings.Path(), "NbSkinKnapp.dll"));
  settings.options.DockingStateWnd = true;
  settings.options.ShowStateWnd = true;
  NumbraWindows windows(Context());
  TSudokuMainForm& main = windows.MainForm();
  main.SetOnTerminate([] {});
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  TStateWnd& bar = windows.StateWnd();
  const QPoint place = main.pos();
  ASSERT_EQ(bar.pos(), place + QPoint(0, main.height()));

  TOptionWnd& options = windows.OptionWnd();
  options.BitBtn_SkinsClick();
  QListView* list = options.Form().ListBox_Skins;
  for (const int height : {696, 695}) {
    list->setCurrentIndex(list->model()->index(height == 696 ? 1 : 0, 0));
    QCoreApplication::processEvents();
    ASSERT_EQ(main.height(), height);
    ASSERT_EQ(main.pos(), place) << "the window moved: this is not the case looked at";
    EXPECT_EQ(bar.pos(), place + QPoint(0, height)) << "skin " << height << " high";
  }
  main.close();
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace nb
