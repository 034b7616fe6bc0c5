// Running the generator again reproduces the committed artwork.
#include <QImage>
#include <QMovie>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "resources/dialog_pictures.h"
#include "skin_test_util.h"

namespace fs = std::filesystem;

namespace {

const std::string kRes = NB_RESOURCES_DIR;

// Share of pixels whose colour differs by more than a few levels in any channel. Drawing is
// deterministic, but the raster engine's SIMD paths may round a little differently on another
// processor, so anti-aliased pictures are compared with that allowance.
double DifferentShare(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1.0;
  int bad = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 6 || std::abs(qGreen(p) - qGreen(q)) > 6 ||
          std::abs(qBlue(p) - qBlue(q)) > 6 || std::abs(qAlpha(p) - qAlpha(q)) > 6) {
        ++bad;
      }
    }
  }
  return double(bad) / (a.width() * a.height());
}

// The collection's dialog pictures: two backgrounds, four switch states, the LEDs.
constexpr int kDialogPictureCount = 2 + 4 + nb::kLedCount;

bool IsDialogPicture(const std::string& rel) {
  for (uint32_t id = nb::kBitmapHallOfFame; id < nb::kBitmapFirstLed + nb::kLedCount; ++id)
    if (rel == "bitmaps/" + std::to_string(id) + ".bmp") return true;
  return false;
}

std::vector<QImage> Frames(const std::string& path) {
  QMovie movie(QString::fromStdString(path));
  std::vector<QImage> frames;
  for (int i = 0; i < movie.frameCount() && movie.jumpToFrame(i); ++i) {
    frames.push_back(movie.currentImage().convertToFormat(QImage::Format_ARGB32));
  }
  return frames;
}

class SkingenOutput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    skintest::App();
    dir_ = new skintest::TempDir("skingen-test");
    QProcess gen;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    gen.setProcessEnvironment(env);
    gen.start(QStringLiteral(SKINGEN_EXECUTABLE), {QString::fromStdString(dir_->Path())});
    finished_ = gen.waitForFinished(240000) && gen.exitStatus() == QProcess::NormalExit &&
                gen.exitCode() == 0;
    log_ = gen.readAllStandardError().toStdString();
  }
  static void TearDownTestSuite() { delete dir_; }
  static skintest::TempDir* dir_;
  static bool finished_;
  static std::string log_;
};
skintest::TempDir* SkingenOutput::dir_ = nullptr;
bool SkingenOutput::finished_ = false;
std::string SkingenOutput::log_;

TEST_F(SkingenOutput, MatchesTheCommittedFiles) {
  ASSERT_TRUE(finished_) << log_;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir_->Path())) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string rel = fs::relative(entry.path(), dir_->Path()).string();
    const std::string committed = kRes + "/" + rel;
    ASSERT_TRUE(fs::exists(committed)) << rel << " is not committed";
    const auto fresh = skintest::ReadBytes(entry.path().string());
    const auto old = skintest::ReadBytes(committed);
    if (fresh == old) continue;
    // Tables, masks and scripts are pure numbers and must match byte for byte.
    const bool antiAliased =
        rel == "bitmaps/100.bmp" || rel == "bitmaps/101.bmp" || rel == "bitmaps/120.bmp" ||
        IsDialogPicture(rel) || rel == "skins/example/normal.bmp" ||
        rel == "skins/example/extended.bmp" || entry.path().extension() == ".gif" ||
        entry.path().extension() == ".png";
    ASSERT_TRUE(antiAliased) << rel << " differs from the committed file";
    if (entry.path().extension() == ".gif") {
      const auto a = Frames(entry.path().string()), b = Frames(committed);
      ASSERT_EQ(a.size(), b.size()) << rel;
      for (size_t i = 0; i < a.size(); ++i)
        EXPECT_LT(DifferentShare(a[i], b[i]), 0.02) << rel << " frame " << i;
    } else {
      const QImage a(QString::fromStdString(entry.path().string()));
      const QImage b(QString::fromStdString(committed));
      EXPECT_LT(DifferentShare(a, b), 0.002) << rel;
    }
  }
  // Built-in: 4 bitmaps, 6 tables, 4 icons; the dialog pictures; example: 3 bitmaps, 5 tables,
  // the region script; the two programs' icons in two sizes.
  EXPECT_EQ(files, 23 + kDialogPictureCount + 4);
}

}  // namespace
