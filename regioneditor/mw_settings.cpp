/*
 * Loads the main window's position and control values from a TRegVarCollection at the first
 * activation and saves them back under the same names. Read clamps the stored position so the
 * window stays reachable. It also clamps each value into its control's range before applying it,
 * and it refreshes the dependent controls last.
 */
#include "regioneditor/mw_settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include <algorithm>

#include "platform/error_box.h"
#include "regioneditor/mw_display.h"
#include "regioneditor/mw_main.h"
#include "ui_mw_main.h"

namespace mw {
namespace {

constexpr int32_t kDefaultMouseMoveSense = 1;
constexpr int32_t kDefaultCrossHair = 5;
constexpr int32_t kDefaultShadowRatio = 100;
constexpr int32_t kDefaultBkgndColor = 0x808080;

// Stored as 0x00BBGGRR.
QColor ColorFromRegistry(int32_t c) {
  // 0x0000FF gives red 255, and the default 0x808080 gives grey (128, 128, 128).
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
int32_t ColorToRegistry(QColor c) {
  return c.red() | (c.green() << 8) | (c.blue() << 16);
}

}  // namespace

MainFormSettings::MainFormSettings(TMainForm& owner, nb::SettingsStore& store)
    : owner_(owner), regVars_(store) {
  // Every read and write may append its name to the lists, so no name has to be registered first.
  regVars_.AutoCreateName = true;
  nb::Guarded(&owner_, [this] {
    regVars_.SetAuthor("Kelvora");
    regVars_.SetAppName("Maskwright");
    // Each setter reopens the key. After SetAppName the unversioned path is created, and after
    // this line the versioned one.
    regVars_.SetVersion("1.0");
  });
}

void MainFormSettings::ReadOnce() {
  if (activated_) return;
  // Set before Read, so a Read that throws is not retried and WriteIfRead still writes.
  activated_ = true;
  Read();
}

void MainFormSettings::WriteIfRead() {
  if (activated_) nb::Guarded(nullptr, [this] { Write(); });
}

void MainFormSettings::Read() {
  TRegVarCollection& r = regVars_;
  Ui::TMainForm& u = owner_.Controls();
  const QRect frame = owner_.frameGeometry();
  int32_t left = r.ReadIntVar("WndLeftPos", frame.x());
  int32_t top = r.ReadIntVar("WndTopPos", frame.y());
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const int32_t w = frame.width(), h = frame.height();
  const int32_t caption = owner_.style()->pixelMetric(QStyle::PM_TitleBarHeight);
  // At least half the width stays on screen: a 400-wide window on a 1920-wide screen gets a left
  // between -200 and 1720. At most half the caption may go above the top edge.
  left = std::clamp<int64_t>(left, -(w / 2), screen.width() - w / 2);
  top = std::clamp<int64_t>(top, -(caption / 2), screen.height() - h / 2);
  owner_.move(left, top);

  owner_.Display().TakePicture();

  u.SpinEdit_MouseSensitivity->setValue(
      r.ReadIntVarInRange("MouseMoveSense", kDefaultMouseMoveSense, 1, 32));
  u.CheckBox_ShowCursor->setChecked(r.ReadBoolVar("ShowCursor", true));
  u.CheckBox_HideByMoving->setChecked(r.ReadBoolVar("HideByMoving", true));
  u.CheckBox_HideByAdding->setChecked(r.ReadBoolVar("HideByAdding", false));
  u.SpinEdit_CrossHair->setValue(r.ReadIntVarInRange("CrossHair", kDefaultCrossHair, 0, 50));
  u.CheckBox_ShowShadow->setChecked(r.ReadBoolVar("ShowShadow", true));
  u.SpinEdit_Shadow->setValue(r.ReadIntVarInRange("ShadowRatio", kDefaultShadowRatio, 0, 255));
  owner_.Display().SetBkgndColor(
      ColorFromRegistry(r.ReadIntVarInRange("BkgndColor", kDefaultBkgndColor, 0, 0xFFFFFF)));
  // Runs after every value is set, so the controls' state matches the values just applied.
  owner_.UpdateControls();
}

void MainFormSettings::Write() {
  TRegVarCollection& r = regVars_;
  const Ui::TMainForm& u = owner_.Controls();
  r.WriteIntVar("WndLeftPos", owner_.frameGeometry().x());
  r.WriteIntVar("WndTopPos", owner_.frameGeometry().y());
  r.WriteIntVar("MouseMoveSense", u.SpinEdit_MouseSensitivity->value());
  r.WriteBoolVar("ShowCursor", u.CheckBox_ShowCursor->isChecked());
  r.WriteBoolVar("HideByMoving", u.CheckBox_HideByMoving->isChecked());
  r.WriteBoolVar("HideByAdding", u.CheckBox_HideByAdding->isChecked());
  r.WriteIntVar("CrossHair", u.SpinEdit_CrossHair->value());
  r.WriteBoolVar("ShowShadow", u.CheckBox_ShowShadow->isChecked());
  r.WriteIntVar("ShadowRatio", u.SpinEdit_Shadow->value());
  r.WriteIntVar("BkgndColor", ColorToRegistry(owner_.Display().GetBkgndColor()));
}

}  // namespace mw
