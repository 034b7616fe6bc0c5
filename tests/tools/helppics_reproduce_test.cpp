// Running the help picture tool again reproduces the committed pictures.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Share of pixels that differ by more than a few levels: anti-aliased text and smooth scaling
// may round a little differently on another processor.
double DifferentShare(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1.0;
  int bad = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 6 || std::abs(qGreen(p) - qGreen(q)) > 6 ||
          std::abs(qBlue(p) - qBlue(q)) > 6)
        ++bad;
    }
  return double(bad) / (a.width() * a.height());
}

TEST(HelpPictures, ToolReproducesTheCommittedFiles) {
  QTemporaryDir out;
  QTemporaryDir config;
  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_CONFIG_HOME", config.path());
  tool.setProcessEnvironment(env);
  tool.start(NB_HELPPICS_EXECUTABLE, {out.path()});
  ASSERT_TRUE(tool.waitForFinished(120000)) << "the tool did not end";
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

  std::vector<int> numbers;
  for (int n = 150; n <= 161; ++n) numbers.push_back(n);
  for (int n = 170; n <= 177; ++n) numbers.push_back(n);
  for (int n = 180; n <= 188; ++n) numbers.push_back(n);
  numbers.push_back(199);
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), static_cast<qsizetype>(numbers.size()));
  for (int n : numbers) {
    const QString file = QStringLiteral("%1.bmp").arg(n);
    const QImage made(QDir(out.path()).filePath(file));
    const QImage committed(QStringLiteral(NB_RESOURCES_DIR "/bitmaps/") + file);
    ASSERT_FALSE(made.isNull()) << n;
    ASSERT_FALSE(committed.isNull()) << n;
    EXPECT_LT(DifferentShare(made, committed), 0.01) << n;
  }
}

}  // namespace
