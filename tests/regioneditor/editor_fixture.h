// The editor's three windows over a temporary settings file, with the file dialogs answered
// by the test and the error box recorded.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/error_box.h"
#include "platform/settings_store.h"
#include "regioneditor/mw_bitmap.h"
#include "regioneditor/mw_cursor.h"
#include "regioneditor/mw_main.h"
#include "regioneditor/mw_windows.h"
#include "tests/support/temp_dir.h"
#include "ui_mw_main.h"

namespace mw::test {

class EditorFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    nb::SetErrorBoxHook([this](const QString& text) { errors.push_back(text); });
    OpenEditor();
  }
  void TearDown() override {
    windows.reset();
    nb::SetErrorBoxHook(nullptr);
  }

  void OpenEditor() {
    windows.reset();
    store = std::make_unique<nb::SettingsStore>(dir.Path() + "/registry.reg");
    windows = std::make_unique<MaskwrightWindows>(*store);
    Main().FileChooser = [this](const FileDialogSetup& setup) {
      asked.push_back(setup.Title);
      if (answers.empty()) return QString();
      const QString a = answers.front();
      answers.pop_front();
      return a;
    };
    Main().FormActivate();
  }

  TMainForm& Main() { return windows->MainForm(); }
  Ui::TMainForm& C() { return Main().Controls(); }
  TBitmapForm& Bitmap() { return windows->BitmapForm(); }

  QString File(const std::string& name) const {
    return QString::fromStdString(dir.Path() + "/" + name);
  }

  // A BMP of Width x Height in Color, or with a gradient when Color is invalid.
  QString WriteBmp(const std::string& name, int width, int height, QColor color = Qt::white) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(color);
    const QString path = File(name);
    EXPECT_TRUE(img.save(path, "BMP"));
    return path;
  }

  void OpenPicture(const QString& path) {
    answers.push_back(path);
    Main().Button_OpenBitmapClick();
  }

  // A new region of Kind with the points typed into X and Y after [+].
  void AddRegion(uint8_t kind, const std::vector<TRegionPoint>& points) {
    Main().Button_AddSubRegionClick(kind == kKindSub
                                        ? static_cast<QAbstractButton*>(C().Button_SubRegion)
                                        : C().Button_AddRegion);
    for (const TRegionPoint& p : points) {
      Main().Button_AddPointClick();
      C().SpinEdit_X->setValue(p.x);
      C().SpinEdit_Y->setValue(p.y);
    }
  }

  std::vector<TRegionPoint> PointsOf(int region) { return Main().Regions()[region].Points(); }

  QStringList Captions() {
    QStringList out;
    for (int i = 0; i < C().ComboBox_RegionObjects->count(); ++i)
      out << C().ComboBox_RegionObjects->itemText(i);
    return out;
  }

  nb::test::TempDir dir{"maskwright-test"};
  std::unique_ptr<nb::SettingsStore> store;
  std::unique_ptr<MaskwrightWindows> windows;
  std::deque<QString> answers;
  QStringList asked;
  QStringList errors;
};

}  // namespace mw::test
