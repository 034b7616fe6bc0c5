// The editor's three windows over a temporary settings file, with the file dialogs answered
// by the test and the error box recorded.
#pragma once

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>

#include <deque>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/error_box.h"
#include "platform/settings_store.h"
#include "regioneditor/mw_bitmap.h"
#include "regioneditor/mw_cursor.h"
#include "regioneditor/mw_display.h"
#include "regioneditor/mw_files.h"
#include "regioneditor/mw_main.h"
#include "regioneditor/mw_mouse_modes.h"
#include "regioneditor/mw_windows.h"
#include "regioneditor/project_file.h"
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
    Main().Files().FileChooser = [this](const FileDialogSetup& setup) {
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

  // Image as a 24-bit BMP whose pixels stand Gap bytes behind the header, as a writer that
  // aligns them or puts a colour profile there stores it.
  QString WriteBmpWithGap(const std::string& name, const QImage& image, int gap) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::WriteOnly));
    EXPECT_TRUE(image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"));
    const auto le32 = [&bytes](int at) {
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
      return v;
    };
    const auto put32 = [&bytes](int at, uint32_t v) {
      for (int i = 0; i < 4; ++i) bytes[at + i] = char(v >> (8 * i));
    };
    constexpr int kSizeAt = 2, kOffBitsAt = 10;
    const uint32_t offBits = le32(kOffBitsAt);
    bytes.insert(qsizetype(offBits), QByteArray(gap, '\x5A'));
    put32(kOffBitsAt, offBits + uint32_t(gap));
    put32(kSizeAt, uint32_t(bytes.size()));
    const QString path = File(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
  }

  void OpenPicture(const QString& path) {
    answers.push_back(path);
    Main().Files().Button_OpenBitmapClick();
  }

  // A new region of Kind with the points typed into X and Y after [+], as a user makes it.
  void TypeRegion(uint8_t kind, const std::vector<TRegionPoint>& points) {
    Main().Button_AddSubRegionClick(kind == kKindSub
                                        ? static_cast<QAbstractButton*>(C().Button_SubRegion)
                                        : C().Button_AddRegion);
    for (const TRegionPoint& p : points) {
      Main().Button_AddPointClick();
      C().SpinEdit_X->setValue(p.x);
      C().SpinEdit_Y->setValue(p.y);
    }
  }

  // The regions loaded as a project of the open picture, as a file another program wrote.
  void LoadRegions(const TRegionList& regions, const std::string& name = "regions.rgnprj") {
    const auto bytes = EncodeProject(Main().Files().BitmapFileName().toStdString(), regions);
    std::ofstream(File(name).toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    answers.push_back(File(name));
    Main().Files().Button_LoadProjectClick();
  }

  std::vector<TRegionPoint> PointsOf(int region) {
    return Main().Session().Regions()[region].Points();
  }

  // What the point list box shows.
  int PointListCount() { return C().ListBox_Polygon->model()->rowCount(); }
  QString PointListText(int row) {
    return C().ListBox_Polygon->model()->index(row, 0).data().toString();
  }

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
