// Skins made in the editor behave in the game as the editor said. Under Xvfb the editor (in this
// process) shows a picture with its regions and writes the script; windres and ld build it with
// the example skin's other resources into a skin library, and the real game is started with it.
// A picture whose pixels do not follow its colour table at once shows in the game shifted, as
// the editor notes, and saved without the gap as in the editor. A shape of the most rectangles an
// X window's shape can have is the game's window shape; with one rectangle more the game refuses
// the skin and shows its built-in one, as the editor warned before it wrote the script.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/dib.h"
#include "platform/mask_region.h"
#include "platform/message_dialog.h"
#include "regioneditor/mw_display.h"
#include "regioneditor/region_mask.h"
#include "tests/regioneditor/editor_fixture.h"
#include "tests/regioneditor/shape_limit.h"
#include "tests/support/modal_dialogs.h"
#include "tests/support/wait_for.h"
#include "tests/support/x11_test_main.h"

// Last: Xlib's macros clash with names in Qt's headers.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace mw::test {
namespace {

constexpr const char* kEditorKey = "\\Software\\Kelvora\\Maskwright\\1.0";
constexpr const char* kGameKey = "\\Software\\Kelvora\\Sudoku\\2.0";
constexpr int kW = kLimitPictureW, kH = kLimitPictureH;

using nb::test::WaitFor;

// The bounding shape of an X window, as the server holds it.
QRegion WindowShape(unsigned long window) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return {};
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(d, window, ShapeBounding, &count, &ordering);
  std::vector<QRect> qrects;
  for (int i = 0; i < count; ++i)
    qrects.emplace_back(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
  if (rects) XFree(rects);
  XCloseDisplay(d);
  QRegion r;
  if (ordering == YXBanded && !qrects.empty())
    r.setRects(qrects.data(), static_cast<int>(qrects.size()));
  else
    for (const QRect& q : qrects) r += q;
  return r;
}

QSize WindowSize(unsigned long window) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return {};
  XWindowAttributes a{};
  const bool known = XGetWindowAttributes(d, window, &a) != 0;
  XCloseDisplay(d);
  return known ? QSize(a.width, a.height) : QSize();
}

// The same pixels, however either region splits them into rectangles.
bool SameArea(const QRegion& a, const QRegion& b) {
  return a.xored(b).isEmpty();
}

// A picture whose every pixel tells where it is, so a shift or a swapped channel shows.
QImage Pattern() {
  QImage img(kW, kH, QImage::Format_RGB32);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      img.setPixel(x, y, qRgb((x * 7) & 255, (y * 5) & 255, (x + 2 * y) & 255));
  return img;
}

class SkinInTheGame : public EditorFixture {
 protected:
  void SetUp() override {
    if (!nb::test::HaveX11Display()) GTEST_SKIP() << "no X server could be started";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is missing";
    EditorFixture::SetUp();
    // The editor's main window stays on top, out of the picture's way; no crosshair over it.
    windows.reset();
    store->WriteInteger(kEditorKey, "WndLeftPos", 1090);
    store->WriteInteger(kEditorKey, "WndTopPos", 20);
    store->WriteInteger(kEditorKey, "ShowCursor", 0);
    OpenEditor();
    Main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("QT_QPA_PLATFORM", "xcb");
    env_.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.Path()) + "/config");
    env_.insert("LSAN_OPTIONS", "suppressions=" NUMBRA_LSAN_SUPPRESSIONS);
    gameStore_ = dir.Path() + "/config/Kelvora/registry.reg";
  }
  void TearDown() override {
    if (game_.state() != QProcess::NotRunning) {
      game_.kill();
      game_.waitForFinished(10000);
    }
    EditorFixture::TearDown();
  }

  std::optional<QString> Tool(const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env_);
    p.start("xdotool", args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }

  // The skin library NbSkin<Name>.dll beside a copy of the game: the example skin's resources,
  // bitmap 100 from Normal when given, and the script the editor wrote to Script.
  QString BuildSkin(const QString& name, const QString& script, const QString& normal = {}) {
    const QString skin = QString::fromStdString(dir.Path()) + "/skin-" + name;
    const QString prog = QString::fromStdString(dir.Path()) + "/prog";
    QDir().mkpath(skin);
    QDir().mkpath(prog);
    const QString source = NB_EXAMPLE_SKIN_DIR;
    for (const QString& f : QDir(source).entryList(QDir::Files)) {
      if (f != "regions.rc" && !(f == "normal.bmp" && !normal.isEmpty())) {
        EXPECT_TRUE(QFile::copy(source + "/" + f, skin + "/" + f)) << f.toStdString();
      }
    }
    if (!normal.isEmpty()) {
      EXPECT_TRUE(QFile::copy(normal, skin + "/normal.bmp"));
    }
    EXPECT_TRUE(QFile::copy(script, skin + "/regions.rc"));
    const QString dll = "NbSkin" + name + ".dll";
    for (const auto& [program, args] :
         {std::pair<QString, QStringList>{
              NB_WINDRES,
              {"--preprocessor=" NB_CPP, "-i", "NbSkinNacht.rc", "-O", "coff", "-o", "skin.o"}},
          std::pair<QString, QStringList>{
              NB_LD, {"--dll", "-e", "0", "-s", "-o", prog + "/" + dll, "skin.o"}}}) {
      QProcess p;
      p.setWorkingDirectory(skin);
      p.start(program, args);
      EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
      EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    if (!QFile::exists(prog + "/numbra")) {
      EXPECT_TRUE(
          QFile::copy(QCoreApplication::applicationDirPath() + "/numbra", prog + "/numbra"));
      QFile(prog + "/numbra")
          .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return dll;
  }

  // The game started with the skin library Dll.
  void StartGame(const QString& dll) {
    nb::SettingsStore(gameStore_).WriteString(kGameKey, "LastSkinDLL", dll.toStdString());
    game_.setProcessEnvironment(env_);
    game_.start(QString::fromStdString(dir.Path()) + "/prog/numbra", {});
    EXPECT_TRUE(game_.waitForStarted()) << "the game did not start";
  }
  // The X window of the game's main window: of the game's windows the one of the skin's size.
  unsigned long GameWindow() {
    const auto ids = Tool({"search", "--sync", "--onlyvisible", "--pid",
                           QString::number(game_.processId()), "--name", "^Sudoku$"});
    if (!ids) return 0;
    for (const QString& id : ids->split('\n')) {
      if (WindowSize(id.toULong()) == QSize(kW, kH)) return id.toULong();
    }
    return 0;
  }
  void EndGame() {
    game_.terminate();
    EXPECT_TRUE(game_.waitForFinished(30000)) << "the game did not end";
  }
  std::string LastSkin() {
    return nb::SettingsStore(gameStore_).ReadString(kGameKey, "LastSkinDLL").value_or("?");
  }

  // Writes the script of the open regions, answering a question with Answer when one comes.
  QString StoreScript(const std::string& name, int answer, QString* question) {
    const auto asked = nb::test::OnModal(
        [&](QWidget* w) {
          auto* box = qobject_cast<nb::MessageDialog*>(w);
          if (!box) return false;
          *question = box->Text();
          box->ButtonFor(answer)->click();
          return true;
        },
        "the question before the script");
    answers.push_back(File(name));
    Main().Files().Button_StoreRCClick();
    asked->Cancel();
    return File(name);
  }

  static QImage Screen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
        QImage::Format_RGB32);
  }

  QProcessEnvironment env_;
  std::string gameStore_;
  QProcess game_;
};

// A picture whose pixels stand 10 bytes behind its header: the editor shows it as the file says
// and notes that a skin of it shows the picture shifted. The game shows such a skin's bitmap as
// its resource holds it, the gap read as pixels; the picture saved without the gap shows in the
// game as in the editor. Both skins have the editor's shape.
TEST_F(SkinInTheGame, APictureWithAPixelGapShowsInTheGameAsTheEditorSaid) {
  const QImage pattern = Pattern();
  const QString gapFile = WriteBmpWithGap("gap.bmp", pattern, 10);
  const QString plainFile = WriteBmpWithGap("plain.bmp", pattern, 0);
  OpenPicture(gapFile);
  EXPECT_EQ(Bitmap().Label_Note()->text(), PixelGapNote());
  TypeRegion(kKindAdd, {{20, 20}, {990, 20}, {990, 675}, {20, 675}});
  TypeRegion(kKindSub, {{250, 250}, {450, 250}, {350, 450}});
  const QRegion shape = Main().Display().Shape().Shape;
  const QPoint panel = Bitmap().Panel_Image()->mapToGlobal(QPoint(0, 0));
  // In the board and the digit buttons, which the game draws from bitmap 100 at its start.
  std::vector<QPoint> probes;
  for (int y = 100; y < 650; y += 50)
    for (int x = 60; x < 780; x += 60)
      if (shape.contains(QPoint(x, y))) probes.emplace_back(x, y);
  ASSERT_GT(probes.size(), 100u);
  QImage editor;
  ASSERT_TRUE(WaitFor([&] {
    editor = Screen();
    return editor.pixel(panel + probes[0]) == pattern.pixel(probes[0]);
  })) << "the editor does not show the picture";
  for (const QPoint& p : probes)
    EXPECT_EQ(editor.pixel(panel + p), pattern.pixel(p)) << "editor at " << p.x() << "," << p.y();
  QString question;
  const QString script = StoreScript("gap.rc", nb::mrYes, &question);
  EXPECT_EQ(question, "");
  windows.reset();

  // A bitmap resource holds the file less its 14-byte header.
  QFile file(gapFile);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  const auto resource = nb::DecodeDib(std::span(
      reinterpret_cast<const uint8_t*>(bytes.constData()) + 14, size_t(bytes.size() - 14)));
  ASSERT_TRUE(resource);
  const auto shifted = [&resource](QPoint p) { return QRgb(resource->Pixel(p.x(), p.y())); };
  const auto asEditor = [&editor, panel](QPoint p) { return editor.pixel(panel + p); };
  struct Skin {
    const char* name;
    QString picture;
    std::function<QRgb(QPoint)> shows;
  } skins[] = {{"Luecke", gapFile, shifted}, {"Ohne", plainFile, asEditor}};
  for (const Skin& skin : skins) {
    SCOPED_TRACE(skin.name);
    const QString dll = BuildSkin(skin.name, script, skin.picture);
    StartGame(dll);
    const unsigned long window = GameWindow();
    ASSERT_NE(window, 0u) << "the game shows no window";
    QRegion gameShape;
    EXPECT_TRUE(WaitFor([&] {
      gameShape = WindowShape(window);
      return SameArea(gameShape, shape);
    })) << "the game's window does not have the editor's shape: "
        << gameShape.rectCount() << " rectangles, the editor's " << shape.rectCount();
    // The window is centred as the editor centres the picture.
    const QPoint origin((1280 - kW) / 2, (1024 - kH) / 2);
    QImage game;
    WaitFor([&] {
      game = Screen();
      return game.pixel(origin + probes.back()) == skin.shows(probes.back());
    });
    int unlikeEditor = 0;
    for (const QPoint& p : probes) {
      EXPECT_EQ(game.pixel(origin + p), skin.shows(p)) << "game at " << p.x() << "," << p.y();
      if (game.pixel(origin + p) != asEditor(p)) ++unlikeEditor;
    }
    // Shifted by 10 bytes, next to no pixel keeps its colour.
    if (skin.picture == gapFile) {
      EXPECT_GT(unlikeEditor, int(probes.size()) * 9 / 10);
    }
    EXPECT_EQ(LastSkin(), dll.toStdString());
    EndGame();
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(SkinInTheGame, AtTheMostRectanglesTheGameTakesTheShapeOneMoreItRefuses) {
  WriteBmp("white.bmp", kW, kH, Qt::white);
  struct Case {
    const char* name;
    int beyond;
  } cases[] = {{"Grenze", 0}, {"Darueber", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!windows) OpenEditor();
    OpenPicture(File("white.bmp"));
    LoadRegions(RegionsAtTheRectLimit(c.beyond));
    const GameShape said = Main().Display().Shape();
    ASSERT_EQ(said.Rects, nb::kMaxWindowShapeRects + c.beyond);
    EXPECT_EQ(said.Refused, c.beyond > 0);
    EXPECT_EQ(Bitmap().Label_Note()->text().isEmpty(), c.beyond == 0);
    QString question;
    const QString script = StoreScript(std::string(c.name) + ".rc", nb::mrYes, &question);
    EXPECT_EQ(question.isEmpty(), c.beyond == 0) << question.toStdString();
    windows.reset();

    const QString dll = BuildSkin(c.name, script);
    StartGame(dll);
    if (c.beyond > 0) {
      // The game says so in its error box, then shows its built-in skin and remembers that.
      const auto box = Tool({"search", "--sync", "--onlyvisible", "--pid",
                             QString::number(game_.processId()), "--name", "^Fehler$"});
      ASSERT_TRUE(box && !box->isEmpty()) << "the game showed no error";
      const QString id = box->split('\n').first();
      ASSERT_TRUE(Tool({"windowfocus", "--sync", id}));
      ASSERT_TRUE(Tool({"key", "Return"}));
    }
    const unsigned long window = GameWindow();
    ASSERT_NE(window, 0u) << "the game shows no window";
    QRegion shape;
    if (c.beyond == 0) {
      EXPECT_TRUE(WaitFor([&] {
        shape = WindowShape(window);
        return SameArea(shape, said.Shape);
      })) << "the game's shape has "
          << shape.rectCount() << " rectangles";
      EXPECT_EQ(LastSkin(), dll.toStdString());
    } else {
      EXPECT_TRUE(WaitFor([&] {
        shape = WindowShape(window);
        return !shape.isEmpty() && !shape.contains(QPoint(0, 0));
      })) << "the built-in skin's outline is not shown";
      EXPECT_LT(shape.rectCount(), 1000);
      EXPECT_TRUE(WaitFor([&] { return LastSkin().empty(); })) << LastSkin();
    }
    EndGame();
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

}  // namespace
}  // namespace mw::test

int main(int argc, char** argv) {
  return nb::test::RunX11Tests<QApplication>(argc, argv, "maskwright-skin-game-test");
}
