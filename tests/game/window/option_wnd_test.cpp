// The options window offscreen: the speed slider's table, the options it changes and stores,
// the skin list and the window's place under the Options button.
#include "game/window/option_wnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <string>
#include <vector>

#include "foundation/play/elements.h"
#include "foundation/texts.h"
#include "tests/game/window/window_test_support.h"
#include "ui_option_wnd.h"

namespace nb {
namespace {

using testing::SkinParts;
using testing::TempSettings;

constexpr int kOptionsButton = element::kMenuButton + MenuButton::Options;
const TRect kOptionsRect{300, 4, 380, 26};

class FakeOwner : public OptionWndOwner {
 public:
  QRect main{100, 50, 1013, 696};
  QSize screen{1280, 1024};
  QString programDir;
  std::string lastSkin;
  bool loadSucceeds = true;
  std::vector<std::string> loaded;
  int warningApplied = 0;
  int repaints = 0;
  int closes = 0;
  int beeps = 0;
  QWidget* status = nullptr;

  QRect MainWindowGeometry() const override { return main; }
  TRect ElementRect(int32_t index) const override {
    return index == kOptionsButton ? kOptionsRect : TRect{};
  }
  QSize ScreenSize() const override { return screen; }
  QString ProgramDir() const override { return programDir; }
  std::string ReadLastSkinName() override { return lastSkin; }
  bool LoadSkinLibrary(const std::string& name) override {
    loaded.push_back(name);
    return loadSucceeds;
  }
  void RepaintBoard() override { ++repaints; }
  QWidget* StatusWindow() const override { return status; }
  void CloseMainWindow() override { ++closes; }
  void SystemBeep() override { ++beeps; }
};

const char* const kOptionNames[] = {"Velocity",        "WarningLevel",   "ShowStateWnd",
                                    "DockingStateWnd", "RememberWndPos", "GlobalShowHint",
                                    "ShowInvNumBlock"};

class OptionWnd : public ::testing::Test {
 protected:
  OptionWnd() {
    testing::QtApp();
    owner.programDir = settings.Path();
  }
  // The options as the program reads them at start, then the window created from them.
  void Make() {
    LoadOptionSettings(settings.registry, settings.options);
    wnd = std::make_unique<TOptionWnd>(owner, settings.options, settings.g, settings.registry,
                                       [this] { ++owner.warningApplied; });
  }
  Ui::TOptionWnd& F() { return wnd->Form(); }
  bool Stored(const char* name) const { return settings.store.ValueExists(kSettingsKey, name); }
  std::optional<int32_t> StoredInt(const char* name) const {
    return settings.store.ReadInteger(kSettingsKey, name);
  }

  TempSettings settings;
  FakeOwner owner;
  std::unique_ptr<TOptionWnd> wnd;
};

TEST_F(OptionWnd, EverySliderPositionHasItsDelayAndLabel) {
  struct Case {
    uint32_t delay;
    const char* label;
  };
  const std::string ops = "&Ablaufgeschwindigkeit: %s Op/Sek";
  const std::string secs = "&Ablaufgeschwindigkeit: %s Sek/Op";
  const Case cases[kVelocityMax + 1] = {
      {0, nullptr},  {55, "18,2"}, {57, "17,5"},  {59, "16,9"},  {62, "16,1"},  {67, "14,9"},
      {72, "13,9"},  {79, "12,7"}, {89, "11,2"},  {102, "9,8"},  {119, "8,4"},  {141, "7,1"},
      {171, "5,8"},  {212, "4,7"}, {265, "3,8"},  {336, "3,0"},  {430, "2,3"},  {556, "1,8"},
      {722, "1,4"},  {944, "1,1"}, {1239, "1,2"}, {1632, "1,6"}, {2154, "2,2"}, {2848, "2,8"},
      {3772, "3,8"}, {5000, "5,0"}};
  Make();
  // From the far end, so that every position is a change.
  F().TrackBar_Velocity->setValue(kVelocityMax);
  for (int p = kVelocityMax; p >= kVelocityMin; --p) {
    const Case& c = cases[p];
    F().TrackBar_Velocity->setValue(p);
    EXPECT_EQ(settings.g.StepDelayMs, c.delay) << p;
    EXPECT_EQ(StepDelayOfVelocity(p), c.delay) << p;
    const std::string label = !c.label
                                  ? "&Ablaufgeschwindigkeit: Maximum"
                                  : FormatText(c.delay < 1000 ? ops : secs, {std::string(c.label)});
    EXPECT_EQ(F().Label_Velocity->text().toStdString(), label) << p;
    EXPECT_EQ(StoredInt("Velocity"), p);
  }
}

// The player's mouse on the speed slider: pressed on its handle, moved, let go.
class SliderMouse {
 public:
  explicit SliderMouse(QSlider& slider) : slider_(slider) {}
  void PressHandle() {
    // The style's own idea of where the handle is, as the slider asks it on a click.
    struct Access : QSlider {
      using QSlider::initStyleOption;
    };
    QStyleOptionSlider opt;
    const auto init = &Access::initStyleOption;
    (slider_.*init)(&opt);
    const QRect handle =
        slider_.style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, &slider_);
    at_ = handle.center();
    Send(QEvent::MouseButtonPress, Qt::LeftButton);
  }
  void MoveBy(int dx) {
    at_.rx() += dx;
    Send(QEvent::MouseMove, Qt::NoButton);
  }
  void Release() { Send(QEvent::MouseButtonRelease, Qt::LeftButton); }

 private:
  void Send(QEvent::Type type, Qt::MouseButton button) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent e(type, QPointF(at_), QPointF(slider_.mapToGlobal(at_)), button, held,
                  Qt::NoModifier);
    QApplication::sendEvent(&slider_, &e);
  }
  QSlider& slider_;
  QPoint at_;
};

int gStoreWrites = 0;
void CountStoreWrite(SettingsStore::WriteStep step) {
  if (step == SettingsStore::WriteStep::BlockSynced ||
      step == SettingsStore::WriteStep::FileReplaced)
    ++gStoreWrites;
}

// A drag across the slider changes the speed at every step and writes the settings file once,
// when the mouse lets go; a drag the closing window cuts short still keeps its last position.
TEST_F(OptionWnd, ADragOfTheSpeedSliderWritesTheSettingsOnceWhenItEnds) {
  Make();
  QSlider& slider = *F().TrackBar_Velocity;
  slider.setValue(kVelocityMin);
  ASSERT_EQ(StoredInt("Velocity"), kVelocityMin);
  gStoreWrites = 0;
  SettingsStore::SetWriteStepHook(CountStoreWrite);
  SliderMouse mouse(slider);
  mouse.PressHandle();
  std::vector<uint32_t> delays;
  for (int k = 0; k < slider.width() && slider.value() < kVelocityMax; k += 4) {
    mouse.MoveBy(4);
    if (delays.empty() || delays.back() != settings.g.StepDelayMs)
      delays.push_back(settings.g.StepDelayMs);
  }
  const int last = slider.value();
  EXPECT_EQ(last, kVelocityMax);
  EXPECT_GT(delays.size(), 5u) << "the speed did not follow the drag";
  EXPECT_EQ(settings.g.StepDelayMs, StepDelayOfVelocity(last));
  EXPECT_EQ(gStoreWrites, 0);
  EXPECT_EQ(StoredInt("Velocity"), kVelocityMin);
  mouse.Release();
  EXPECT_EQ(gStoreWrites, 1);
  EXPECT_EQ(StoredInt("Velocity"), last);

  mouse.PressHandle();
  mouse.MoveBy(-slider.width() / 2);
  const int cut = slider.value();
  EXPECT_LT(cut, last);
  wnd.reset();
  SettingsStore::SetWriteStepHook(nullptr);
  EXPECT_EQ(gStoreWrites, 2);
  EXPECT_EQ(StoredInt("Velocity"), cut);
}

// The form keeps the slider's range for the designer; the window sets it from the options.
TEST_F(OptionWnd, TheSpeedSliderHasTheSpeedRange) {
  QWidget bare;
  Ui::TOptionWnd form;
  form.setupUi(&bare);
  EXPECT_EQ(form.TrackBar_Velocity->minimum(), kVelocityMin);
  EXPECT_EQ(form.TrackBar_Velocity->maximum(), kVelocityMax);
  Make();
  EXPECT_EQ(F().TrackBar_Velocity->minimum(), kVelocityMin);
  EXPECT_EQ(F().TrackBar_Velocity->maximum(), kVelocityMax);
}

TEST_F(OptionWnd, CreationSetsTheControlsAndWritesNothing) {
  Make();
  EXPECT_TRUE(wnd->Initialized());
  EXPECT_FALSE(wnd->isVisible());
  // No stored values: the defaults.
  EXPECT_EQ(F().TrackBar_Velocity->value(), 1);
  EXPECT_EQ(settings.g.StepDelayMs, 55u);
  EXPECT_EQ(F().Label_Velocity->text(), "&Ablaufgeschwindigkeit: 18,2 Op/Sek");
  EXPECT_TRUE(F().RadioButton_WarningLevel0->isChecked());
  EXPECT_TRUE(F().CheckBox_StateWndAutostart->isChecked());
  EXPECT_TRUE(F().CheckBox_StateWndDocking->isChecked());
  EXPECT_TRUE(F().CheckBox_StateWndDocking->isEnabled());
  EXPECT_FALSE(F().CheckBox_RememberWndPos->isChecked());
  EXPECT_TRUE(F().CheckBox_ShowHint->isChecked());
  EXPECT_TRUE(F().CheckBox_ShowInvNumBlock->isChecked());
  // The candidate box ran its handler while the window was made.
  EXPECT_EQ(owner.repaints, 1);
  for (const char* name : kOptionNames) EXPECT_FALSE(Stored(name)) << name;
  EXPECT_FALSE(QFile::exists(settings.Path() + "/registry.reg"));
}

TEST_F(OptionWnd, StoredValuesSetTheControls) {
  settings.registry.WriteRegInteger("Velocity", 0);
  settings.registry.WriteRegInteger("WarningLevel", 2);
  settings.registry.WriteRegBool("ShowStateWnd", false);
  settings.registry.WriteRegBool("GlobalShowHint", false);
  settings.g.StepDelayMs = 0;
  Make();
  // Position 0 is the slider's own start: no change, the form's caption stays.
  EXPECT_EQ(F().TrackBar_Velocity->value(), 0);
  EXPECT_EQ(settings.g.StepDelayMs, 0u);
  EXPECT_EQ(F().Label_Velocity->text(), "&Ablaufgeschwindigkeit: Max.");
  EXPECT_TRUE(F().RadioButton_WarningLevel2->isChecked());
  EXPECT_EQ(owner.warningApplied, 1);
  EXPECT_FALSE(F().CheckBox_StateWndDocking->isEnabled());
  EXPECT_TRUE(F().Button_Close->toolTip().isEmpty());
  EXPECT_TRUE(F().Panel_Velocity->toolTip().isEmpty());
}

TEST_F(OptionWnd, EveryOptionChangesTheGameAtOnceAndSurvivesARestart) {
  Make();
  F().TrackBar_Velocity->setValue(20);
  EXPECT_EQ(settings.g.StepDelayMs, 1239u);
  EXPECT_EQ(F().Label_Velocity->text(), "&Ablaufgeschwindigkeit: 1,2 Sek/Op");

  QTest::mouseClick(F().RadioButton_WarningLevel1, Qt::LeftButton);
  EXPECT_EQ(settings.options.WarningLevel, 1);
  EXPECT_EQ(owner.warningApplied, 1);

  F().CheckBox_RememberWndPos->click();
  EXPECT_TRUE(settings.options.RememberWndPos);
  F().CheckBox_ShowHint->click();
  EXPECT_FALSE(settings.options.GlobalShowHint);
  EXPECT_TRUE(F().Button_Close->toolTip().isEmpty());
  const int repaints = owner.repaints;
  F().CheckBox_ShowInvNumBlock->click();
  EXPECT_FALSE(settings.options.ShowInvNumBlock);
  EXPECT_EQ(owner.repaints, repaints + 1);
  F().CheckBox_StateWndDocking->click();
  EXPECT_FALSE(settings.options.DockingStateWnd);
  // Without a status window there is nothing to show: the box stores "not shown".
  F().CheckBox_StateWndAutostart->click();
  EXPECT_FALSE(F().CheckBox_StateWndDocking->isEnabled());

  // The next start reads what was chosen.
  OptionSettings next;
  LoadOptionSettings(settings.registry, next);
  EXPECT_EQ(next.VelocityPos, 20);
  EXPECT_EQ(next.WarningLevel, 1);
  EXPECT_FALSE(next.ShowStateWnd);
  EXPECT_FALSE(next.DockingStateWnd);
  EXPECT_TRUE(next.RememberWndPos);
  EXPECT_FALSE(next.GlobalShowHint);
  EXPECT_FALSE(next.ShowInvNumBlock);

  wnd.reset();
  settings.g.StepDelayMs = 0;
  Make();
  EXPECT_EQ(F().TrackBar_Velocity->value(), 20);
  EXPECT_EQ(settings.g.StepDelayMs, 1239u);
  EXPECT_TRUE(F().RadioButton_WarningLevel1->isChecked());
  EXPECT_FALSE(F().CheckBox_ShowInvNumBlock->isChecked());
  EXPECT_TRUE(F().CheckBox_RememberWndPos->isChecked());
}

TEST_F(OptionWnd, TheStatusWindowBoxShowsAndHidesTheBar) {
  QWidget status;
  status.show();
  owner.status = &status;
  owner.main = QRect(100, 50, 1013, 696);
  status.move(130, 760);
  Make();
  wnd->show();
  F().CheckBox_StateWndAutostart->click();
  EXPECT_FALSE(status.isVisible());
  EXPECT_FALSE(F().CheckBox_StateWndDocking->isEnabled());
  EXPECT_TRUE(wnd->isVisible());
  EXPECT_EQ(StoredInt("ShowStateWnd"), 0);
  F().CheckBox_StateWndAutostart->click();
  EXPECT_TRUE(status.isVisible());
  EXPECT_TRUE(F().CheckBox_StateWndDocking->isEnabled());
  EXPECT_EQ(StoredInt("ShowStateWnd"), 1);
  // Docking takes the bar's place relative to the main window.
  F().CheckBox_StateWndDocking->click();
  EXPECT_EQ(settings.options.OffsStateWndX, status.x() - 100);
  EXPECT_EQ(settings.options.OffsStateWndY, status.y() - 50);
}

// The triangle sits 6 pixels from the button's right edge and the caption ends 10 pixels
// before it.
TEST_F(OptionWnd, TheSkinButtonsTriangleSitsAtItsRightEdge) {
  Make();
  wnd->show();
  QPushButton* button = F().BitBtn_Skins;
  const QImage face = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const int glyphLeft = button->width() - 6 - 5;
  const auto dark = [](QRgb p) { return qGray(p) < 64; };
  int captionRight = -1;
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x) {
      if (!dark(face.pixel(x, y))) continue;
      if (x >= glyphLeft - 4) {
        EXPECT_LE(x, glyphLeft + 4) << x << "," << y << ": past the triangle";
        EXPECT_GE(x, glyphLeft) << x << "," << y << ": between caption and triangle";
      } else {
        captionRight = std::max(captionRight, x);
      }
    }
  // The triangle's upright edge: 9 rows at its left column, its tip 4 columns further.
  const int top = (button->height() - 10) / 2;
  for (int r = 0; r <= 8; ++r) EXPECT_TRUE(dark(face.pixel(glyphLeft, top + r))) << r;
  EXPECT_TRUE(dark(face.pixel(glyphLeft + 4, top + 4)));
  EXPECT_FALSE(dark(face.pixel(glyphLeft + 4, top + 3)));
  EXPECT_LE(captionRight, glyphLeft - 10);
  EXPECT_GE(captionRight, glyphLeft - 14) << "the caption stands beside the triangle";
}

TEST_F(OptionWnd, TheWindowOpensUnderTheOptionsButtonInsideTheScreen) {
  struct Case {
    const char* what;
    QPoint main;
    bool pane;
    QPoint expected;
  };
  const Case cases[] = {
      {"free", {100, 50}, false, {100 + 300, 50 + 26}},
      {"unfolded near the bottom right", {1100, 900}, true, {1280 - 408, 1024 - 261}},
      {"folded near the right edge", {1100, 100}, false, {1280 - 204, 100 + 26}},
      {"partly off the left edge", {-500, -10}, false, {-500 + 300, -10 + 26}},
  };
  Make();
  for (const Case& c : cases) {
    owner.main.moveTopLeft(c.main);
    wnd->ShowSkinPane(c.pane, true);
    EXPECT_EQ(wnd->pos(), c.expected) << c.what;
    EXPECT_EQ(wnd->width(), c.pane ? 408 : 204) << c.what;
    EXPECT_EQ(wnd->SkinPaneShown(), c.pane) << c.what;
  }
}

TEST_F(OptionWnd, EscapeAndCloseHideAndAltF4EndsTheProgram) {
  Make();
  wnd->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(wnd.get())) << "the window was not shown";
  EXPECT_EQ(wnd->width(), 204);  // the pane is folded away on every showing
  QTest::keyClick(wnd.get(), Qt::Key_Escape);
  EXPECT_FALSE(wnd->isVisible());
  EXPECT_EQ(owner.closes, 0);
  wnd->show();
  F().Button_Close->click();
  EXPECT_FALSE(wnd->isVisible());
  wnd->show();
  EXPECT_FALSE(wnd->close());
  EXPECT_EQ(owner.closes, 1);
}

// A folder with skin libraries in every form the scan meets.
class SkinFolder : public OptionWnd {
 protected:
  SkinFolder() {
    auto lib = [this](const char* file, std::optional<std::u16string> name) {
      SkinParts parts = SkinParts::FromBuiltIn();
      parts.name = std::move(name);
      parts.Write(settings.Path(), file);
    };
    lib("NbSkinB.dll", u"beta & co");
    lib("nbskina.DLL", u"Alpha");
    lib("NBSKINC.dll", u"alpha");
    lib("NbSkinLeer.dll", std::nullopt);
    lib("NbSkinLang.dll", std::u16string(80, u'x'));
    lib("Other.dll", u"Fremd");
    QFile broken(settings.Path() + "/NbSkinKaputt.dll");
    EXPECT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("MZ kein Bild");
    broken.close();
    QDir(settings.Path()).mkdir("NbSkinOrdner.dll");
  }
};

TEST_F(SkinFolder, TheScanSortsByNameAndSkipsWhatIsNoLibrary) {
  TSkinList list;
  list.LoadSkins(settings.Path());
  ASSERT_EQ(list.Count(), 5u);
  EXPECT_EQ(list[0].Name, "");
  EXPECT_EQ(list[0].FileName, "NbSkinLeer.dll");
  // Names equal but for case lie next to each other, in either order.
  EXPECT_TRUE(list[1].Name.compare("alpha", Qt::CaseInsensitive) == 0);
  EXPECT_TRUE(list[2].Name.compare("alpha", Qt::CaseInsensitive) == 0);
  EXPECT_EQ(list[3].Name, "beta & co");
  EXPECT_EQ(list[4].Name, QString(64, 'x'));
  EXPECT_EQ(list[4].FileName, "NbSkinLang.dll");
  EXPECT_EQ(list.IndexOfFileName("NBSKINB.DLL"), 3);
  EXPECT_EQ(list.IndexOfFileName("NbSkinFehlt.dll"), -1);
}

TEST_F(SkinFolder, RowsAreDrawnInTheirColours) {
  Make();
  wnd->FillSkinList();
  struct Case {
    int row;
    bool selected;
    QColor fill, text;
    QString caption;
  };
  const Case cases[] = {
      {0, false, QColor(192, 192, 192), Qt::black, "Standard-Skin"},
      {0, true, QColor(0, 0, 64), QColor(224, 224, 0), "Standard-Skin"},
      {4, false, Qt::white, Qt::black, "beta & co"},
      {4, true, QColor(0, 0, 128), QColor(255, 255, 0), "beta & co"},
      {1, false, Qt::white, Qt::black, ""},
  };
  for (const Case& c : cases) {
    const TOptionWnd::RowLook look = wnd->SkinRowLook(c.row, c.selected);
    EXPECT_EQ(look.Fill, c.fill) << c.row << c.selected;
    EXPECT_EQ(look.Text, c.text) << c.row << c.selected;
    EXPECT_EQ(look.Caption, c.caption) << c.row << c.selected;
  }
}

TEST_F(SkinFolder, TheListSelectsTheShownSkinAndChoosingARowLoadsIt) {
  Make();
  wnd->show();
  QListView* list = F().ListBox_Skins;
  struct Case {
    std::string last;
    int row;
  };
  for (const Case& c : {Case{"", 0}, Case{"NBSKINB.DLL", 4}, Case{"NbSkinFehlt.dll", -1}}) {
    owner.lastSkin = c.last;
    wnd->FillSkinList();
    EXPECT_EQ(list->model()->rowCount(), 6);
    const QModelIndexList selected = list->selectionModel()->selectedIndexes();
    EXPECT_EQ(selected.isEmpty() ? -1 : selected.front().row(), c.row) << c.last;
  }
  EXPECT_TRUE(owner.loaded.empty());  // selecting by the program loads nothing

  owner.lastSkin = "NBSKINB.DLL";
  wnd->BitBtn_SkinsClick();
  EXPECT_TRUE(wnd->SkinPaneShown());
  EXPECT_EQ(wnd->width(), 408);
  QTest::keyClick(list, Qt::Key_Up);
  ASSERT_EQ(owner.loaded.size(), 1u);
  EXPECT_TRUE(QString::fromStdString(owner.loaded[0]).compare("NbSkinA.dll", Qt::CaseInsensitive) ==
                  0 ||
              owner.loaded[0] == "NBSKINC.dll");
  QTest::keyClick(list, Qt::Key_Home);
  EXPECT_EQ(owner.loaded.back(), "");

  // A skin that fails: the built-in row is selected again, with a beep.
  owner.loadSucceeds = false;
  QTest::keyClick(list, Qt::Key_End);
  EXPECT_EQ(owner.loaded.back(), "NbSkinLang.dll");
  EXPECT_EQ(owner.beeps, 1);
  QCoreApplication::processEvents();
  EXPECT_EQ(list->selectionModel()->selectedIndexes().front().row(), 0);

  // Leaving the list folds the pane away.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(list, &out);
  EXPECT_FALSE(wnd->SkinPaneShown());
}

}  // namespace
}  // namespace nb
