// Shared pieces of the window tests: a temporary folder with its own settings store, a
// recording skin host, and skin libraries built from the built-in skin's resources, whole or
// damaged one resource at a time.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegion>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/game_state.h"
#include "foundation/nb_registry.h"
#include "foundation/option_settings.h"
#include "foundation/program_module.h"
#include "foundation/texts.h"
#include "game/window/frame_controls.h"
#include "game/window/main_skin.h"
#include "game/window/sudoku_main_form.h"
#include "platform/pe_module.h"
#include "platform/resource_module.h"
#include "platform/settings_store.h"
#include "tests/platform/pe_test_image.h"
#include "tests/support/qt_test_app.h"

namespace nb::testing {

// Stands in for the samples dialog where a test only needs some puzzle: built-in puzzle 1,
// unturned and unshifted.
inline bool ChooseFirstSample(std::string& puzzle, std::string& number) {
  puzzle = LoadStr(TextId::FirstBuiltInPuzzle);
  number = "1.1.1";
  return true;
}

using test::QtApp;

// A temporary folder holding the settings file; it also serves as a program folder.
class TempSettings {
 public:
  TempSettings() : store((dir.path() + "/registry.reg").toStdString()), registry(store) {}
  QString Path() const { return dir.path(); }
  std::optional<std::string> LastSkin() const {
    return store.ReadString(kSettingsKey, reg::kLastSkinDLL);
  }

  QTemporaryDir dir;
  GameState g;
  OptionSettings options;
  SettingsStore store;
  NbRegistry registry;
};

inline constexpr const char* kTestVersion = "2.0.0.1";

// The main window's context for a test: the temporary folder as the program's folder, a
// 1280 x 1024 screen and built-in puzzle 1 in place of the samples dialog.
inline MainFormContext TestFormContext(TempSettings& settings, EnginePlatform& platform,
                                       std::function<void()> beep = {}) {
  return MainFormContext{settings.g,
                         settings.options,
                         settings.registry,
                         platform,
                         ProgramModule(),
                         std::move(beep),
                         [] { return QSize(1280, 1024); },
                         settings.Path(),
                         {},
                         ChooseFirstSample,
                         kTestVersion,
                         {}};
}

class FakeSkinHost : public SkinHost {
 public:
  QSize screen{1024, 768};
  QString programDir;
  QRect geometry;
  QRegion shape;
  int shapes = 0;
  std::vector<std::string> errors;
  int terminated = 0;
  QString aboutSkin;
  std::array<QString, kSavePointCount> saveCaptions{};
  std::array<bool, kSavePointCount> saveChecked{};

  QSize ScreenSize() const override { return screen; }
  QString ProgramDir() const override { return programDir; }
  void SetWindowGeometry(const QRect& r) override { geometry = r; }
  void SetWindowShape(const QRegion& s) override {
    shape = s;
    ++shapes;
  }
  // What the application's box would show.
  void ShowErrorBox(const std::exception& e) override {
    if (!AlreadyAnnounced(e)) errors.push_back(e.what());
  }
  void TerminateApplication() override { ++terminated; }
  void AboutSkinCaptionChanged(const QString& caption) override { aboutSkin = caption; }
  void SavePointMenuItemChanged(int n, const QString& caption, bool checked) override {
    saveCaptions.at(static_cast<size_t>(n)) = caption;
    saveChecked.at(static_cast<size_t>(n)) = checked;
  }
};

// The skin's picture widget, recording which parts the skin said it drew anew.
class RecordingImage : public TImage {
 public:
  std::vector<QRect> changed;
  void PictureChanged(const QRect& r) override {
    changed.push_back(r);
    TImage::PictureChanged(r);
  }
};

// A packed 24-bit DIB of the picture, bottom-up, as a bitmap resource holds it.
inline std::vector<uint8_t> DibOf(const QImage& image) {
  const int w = image.width(), h = image.height();
  const int stride = (w * 3 + 3) & ~3;
  std::vector<uint8_t> b;
  auto put = [&b](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(40, 4);
  put(static_cast<uint32_t>(w), 4);
  put(static_cast<uint32_t>(h), 4);
  put(1, 2);
  put(24, 2);
  for (int i = 0; i < 6; ++i) put(0, 4);
  for (int y = h - 1; y >= 0; --y) {
    const size_t row = b.size();
    for (int x = 0; x < w; ++x) {
      const QRgb p = image.pixel(x, y);
      b.push_back(static_cast<uint8_t>(qBlue(p)));
      b.push_back(static_cast<uint8_t>(qGreen(p)));
      b.push_back(static_cast<uint8_t>(qRed(p)));
    }
    b.resize(row + static_cast<size_t>(stride), 0);
  }
  return b;
}

inline std::vector<uint8_t> Words(const std::vector<int>& words) {
  std::vector<uint8_t> b;
  for (int w : words) {
    b.push_back(static_cast<uint8_t>(w & 0xFF));
    b.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
  }
  return b;
}

// The resources of a skin library, editable before it is written as a PE file.
struct SkinParts {
  std::optional<std::u16string> name = u"Probe";
  std::optional<std::u16string> note = u"Probe-Vermerk";
  std::map<uint32_t, std::vector<uint8_t>> rcdata;
  std::map<uint32_t, std::vector<uint8_t>> bitmaps;

  // Everything of the built-in skin.
  static SkinParts FromBuiltIn() {
    SkinParts s;
    const ResourceModule& p = ProgramModule();
    for (uint32_t id = 100; id <= 106; ++id)
      if (auto d = p.LoadRCData(id)) s.rcdata[id] = *d;
    for (uint32_t id = 100; id <= 102; ++id)
      if (auto d = p.LoadBitmapDib(id)) s.bitmaps[id] = *d;
    return s;
  }

  std::vector<uint8_t> Build() const {
    std::vector<TestResource> res;
    if (name || note) {
      // Strings 100 and 101 lie in block 7 at slots 4 and 5.
      std::vector<std::u16string> entries(16);
      if (name) entries[4] = *name;
      if (note) entries[5] = *note;
      res.push_back(TestResource{kRtString, 7, {}, 0x0407, StringBlock(entries)});
    }
    for (const auto& [id, data] : rcdata)
      res.push_back(TestResource{kRtRcData, id, {}, 0x0407, data});
    for (const auto& [id, data] : bitmaps)
      res.push_back(TestResource{kRtBitmap, id, {}, 0x0407, data});
    return BuildPeImage(res, false).Bytes;
  }

  // Writes the library as Folder/FileName.
  void Write(const QString& folder, const QString& fileName) const {
    const std::vector<uint8_t> bytes = Build();
    QFile f(folder + "/" + fileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  }
};

// The 36 points of the built-in window outline.
inline QPolygon BuiltInOutline() {
  const std::vector<QPoint> p = {
      {8, 0},    {198, 0},  {202, 3},  {205, 11}, {205, 20},   {207, 23},   {213, 26},   {342, 26},
      {347, 24}, {350, 19}, {350, 7},  {352, 3},  {358, 0},    {654, 0},    {658, 3},    {661, 9},
      {661, 20}, {663, 23}, {668, 26}, {798, 26}, {803, 24},   {806, 17},   {806, 7},    {809, 2},
      {813, 0},  {1005, 0}, {1009, 3}, {1012, 9}, {1012, 684}, {1008, 691}, {1001, 695}, {11, 695},
      {4, 692},  {0, 686},  {0, 6},    {3, 2}};
  return QPolygon(QList<QPoint>(p.begin(), p.end()));
}

}  // namespace nb::testing
