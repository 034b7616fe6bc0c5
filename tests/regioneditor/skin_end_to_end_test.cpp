// A skin made the way an author makes it: under Xvfb the editor opens the skin's picture,
// regions are added with the mouse (the add mode) and by typed coordinates, one is moved with
// the move dialog, the resource script is written; it is compiled with the skin's other
// resources into a skin library, the game is started with that skin, and the X shape of the
// game's window is compared with the editor's mask at probe points.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <optional>

#include "platform/settings_store.h"
#include "regioneditor/region_mask.h"
#include "tests/support/run_tool.h"
#include "tests/support/wait_for.h"
#include "tests/support/x11_test_main.h"

// Last: Xlib's macros clash with names in Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace mw {
namespace {

using nb::test::WaitFor;

constexpr const char* kEditorKey = "\\Software\\Kelvora\\Maskwright\\1.0";
constexpr const char* kGameKey = "\\Software\\Kelvora\\Sudoku\\2.0";
const QPoint kMain(1090, 20);  // the editor's main window, out of the picture's way
constexpr int kPictureW = 1012, kPictureH = 695;
const QPoint kPanel((1280 - kPictureW) / 2, (1024 - kPictureH) / 2);

class SkinEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!nb::test::HaveX11Display()) GTEST_SKIP() << "no X server could be started";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is missing";
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
    env_.insert("QT_QPA_PLATFORM", "xcb");
    env_.insert("XDG_CONFIG_HOME", dir_.path() + "/config");
    env_.insert("LSAN_OPTIONS", "suppressions=" NUMBRA_LSAN_SUPPRESSIONS);
    storePath_ = (dir_.path() + "/config/Kelvora/registry.reg").toStdString();
  }

  bool Tool(const QStringList& args, QString* out = nullptr) {
    const nb::test::ToolRun run = nb::test::RunTool("xdotool", args, env_);
    if (run && out) *out = run.Out;
    return run.Ok;
  }
  // The program reads X events in the order they were sent; the server sends a click to the
  // window under the pointer and a key to the window with the focus as it stands then. So the
  // test waits where a window comes or goes or the focus moves, and nowhere else.
  void Click(QPoint at, int button = 1) {
    ASSERT_TRUE(Tool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click",
                      QString::number(button)}));
  }
  void ClickMain(int x, int y) { Click(kMain + QPoint(x, y)); }
  void Type(const QString& text) { ASSERT_TRUE(Tool({"type", "--delay", "30", "--", text})); }
  void Key(const QString& key) { ASSERT_TRUE(Tool({"key", key})); }
  // Select everything in the focused edit and type Value.
  void Replace(int value) {
    Key("ctrl+a");
    Type(QString::number(value));
  }
  void TypeInto(int x, int y, int value) {
    ClickMain(x, y);
    Replace(value);
  }

  // Waits until the window named Title is shown and has the keyboard, so typed keys reach it.
  void WaitForKeyboard(const QString& title) {
    QString ids;
    ASSERT_TRUE(Tool({"search", "--sync", "--onlyvisible", "--name", title}, &ids))
        << title.toStdString() << " is not shown";
    ASSERT_TRUE(WaitFor([&] {
      QString focus;
      return Tool({"getwindowfocus"}, &focus) && ids.split('\n').contains(focus);
    })) << title.toStdString()
        << " has no keyboard";
  }
  // Waits until no window named Title is shown, so clicks reach what lies under it.
  void WaitUntilGone(const QString& title) {
    ASSERT_TRUE(WaitFor([&] {
      return !Tool({"search", "--onlyvisible", "--name", title});
    })) << title.toStdString()
        << " stays";
  }
  // Waits until the screen shows the picture's pixel at Probe of the picture panel.
  void WaitForPicture(const QImage& image, QPoint probe) {
    const QRgb want = image.pixel(probe) & 0xFFFFFF;
    ASSERT_NE(want, 0u) << "the probe must differ from the empty screen";
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const QPoint at = kPanel + probe;
    EXPECT_TRUE(WaitFor([&] {
      XImage* shot = XGetImage(d, DefaultRootWindow(d), at.x(), at.y(), 1, 1, AllPlanes, ZPixmap);
      if (!shot) return false;
      const unsigned long seen = XGetPixel(shot, 0, 0) & 0xFFFFFF;
      XDestroyImage(shot);
      return seen == want;
    })) << "the picture is not shown";
    XCloseDisplay(d);
  }

  QTemporaryDir dir_;
  QProcessEnvironment env_;
  std::string storePath_;
};

// The bounding shape of an X window.
QRegion WindowShape(unsigned long window) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return {};
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(d, window, ShapeBounding, &count, &ordering);
  QRegion r;
  for (int i = 0; i < count; ++i)
    r += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
  if (rects) XFree(rects);
  XCloseDisplay(d);
  return r;
}

TEST_F(SkinEndToEnd, TheGamesWindowHasTheEditorsMask) {
  const QString skinSource = NB_EXAMPLE_SKIN_DIR;
  const QString picture = dir_.path() + "/bild.bmp";
  ASSERT_TRUE(QFile::copy(skinSource + "/normal.bmp", picture));
  {
    nb::SettingsStore store(storePath_);
    store.WriteInteger(kEditorKey, "WndLeftPos", kMain.x());
    store.WriteInteger(kEditorKey, "WndTopPos", kMain.y());
    store.WriteInteger(kEditorKey, "ShowCursor", 0);
  }
  QProcess editor;
  editor.setProcessEnvironment(env_);
  editor.start(QCoreApplication::applicationDirPath() + "/maskwright", {});
  ASSERT_TRUE(editor.waitForStarted()) << "the editor did not start";
  QString id;
  ASSERT_TRUE(Tool({"search", "--sync", "--onlyvisible", "--name", "^Maskwright$"}, &id));
  // At its place once the settings are read.
  ASSERT_TRUE(WaitFor([&] {
    QString g;
    return Tool({"getwindowgeometry", "--shell", id.split('\n').first()}, &g) &&
           g.contains(QString("X=%1\n").arg(kMain.x()));
  })) << "the editor did not go to its stored place";
  WaitForKeyboard("^Maskwright$");

  // Bild laden: the open dialog takes the typed name.
  ClickMain(45, 19);
  WaitForKeyboard("^Bilddatei öffnen$");
  Type(picture);
  Key("Return");
  WaitUntilGone("^Bilddatei öffnen$");
  WaitForPicture(QImage(picture), QPoint(500, 300));

  // Reg [+], then +M and four clicks on the picture, a right click ends the mode.
  ClickMain(28, 130);
  ClickMain(160, 300);
  const QPoint outline[] = {{10, 10}, {950, 10}, {950, 680}, {10, 680}};
  for (const QPoint& p : outline) Click(kPanel + p);
  Click(kPanel + QPoint(500, 300), 3);

  // Reg [-] with four points typed into X and Y after [+], once the main window is back; the
  // click on it takes the keyboard from the picture's window.
  ASSERT_TRUE(WaitFor([&] {
    return Tool({"search", "--onlyvisible", "--name", "^Maskwright$"});
  })) << "the main window did not come back";
  ClickMain(58, 130);
  WaitForKeyboard("^Maskwright$");
  const QPoint square[] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
  for (const QPoint& p : square) {
    ClickMain(160, 188);
    Replace(p.x());  // [+] gives X the focus
    TypeInto(140, 363, p.y());
  }
  // Move it: 10 right, 20 up.
  ClickMain(148, 130);
  WaitForKeyboard("^Rgn bewegen$");
  Replace(10);
  Key("Tab");
  Replace(-20);
  Key("Return");
  WaitUntilGone("^Rgn bewegen$");

  // RC speichern.
  const QString script = dir_.path() + "/umriss.rc";
  ClickMain(133, 19);
  WaitForKeyboard("^Ressourcedatei speichern$");
  Type(script);
  Key("Return");
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(script); })) << "no script was written";
  WaitUntilGone("^Ressourcedatei speichern$");
  ClickMain(45, 598);
  ASSERT_TRUE(editor.waitForFinished(30000)) << "the editor did not end";
  EXPECT_EQ(editor.exitCode(), 0) << editor.readAllStandardError().toStdString();

  // The skin library: the example skin's resources with the editor's script.
  const QString skin = dir_.path() + "/skin";
  const QString prog = dir_.path() + "/prog";
  QDir().mkpath(skin);
  QDir().mkpath(prog);
  for (const QString& f : QDir(skinSource).entryList(QDir::Files))
    if (f != "regions.rc") {
      ASSERT_TRUE(QFile::copy(skinSource + "/" + f, skin + "/" + f));
    }
  ASSERT_TRUE(QFile::copy(script, skin + "/regions.rc"));
  QProcess windres;
  windres.setWorkingDirectory(skin);
  windres.start(NB_WINDRES,
                {"--preprocessor=" NB_CPP, "-i", "NbSkinNacht.rc", "-O", "coff", "-o", "skin.o"});
  ASSERT_TRUE(windres.waitForFinished(60000)) << "windres did not end";
  ASSERT_EQ(windres.exitCode(), 0) << windres.readAllStandardError().toStdString();
  QProcess ld;
  ld.setWorkingDirectory(skin);
  ld.start(NB_LD, {"--dll", "-e", "0", "-s", "-o", prog + "/NbSkinUmriss.dll", "skin.o"});
  ASSERT_TRUE(ld.waitForFinished(60000)) << "ld did not end";
  ASSERT_EQ(ld.exitCode(), 0) << ld.readAllStandardError().toStdString();
  ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/numbra", prog + "/numbra"));
  QFile(prog + "/numbra").setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  nb::SettingsStore(storePath_).WriteString(kGameKey, "LastSkinDLL", "NbSkinUmriss.dll");

  QProcess game;
  game.setProcessEnvironment(env_);
  game.start(prog + "/numbra", {});
  ASSERT_TRUE(game.waitForStarted()) << "the game did not start";
  QString gameId;
  ASSERT_TRUE(Tool({"search", "--sync", "--onlyvisible", "--name", "^Sudoku$"}, &gameId));
  const unsigned long window = gameId.split('\n').first().toULong();
  QRegion shape;
  ASSERT_TRUE(WaitFor([&] {
    shape = WindowShape(window);
    return !shape.isEmpty() && !shape.contains(QPoint(2, 2));
  })) << "the window has no shape of the editor's";

  // What the editor showed: the outline minus the moved square.
  TRegionList regions;
  auto add = std::make_unique<TCoordList>(kKindAdd);
  for (const QPoint& p : outline) add->AddPoint(TRegionPoint::FromInts(p.x(), p.y()));
  auto sub = std::make_unique<TCoordList>(kKindSub);
  for (const QPoint& p : square) sub->AddPoint(TRegionPoint::FromInts(p.x() + 10, p.y() - 20));
  regions.Add(std::move(add));
  regions.Add(std::move(sub));
  const QRegion mask = BuildMask(regions, kPictureW, kPictureH);
  const QPoint probes[] = {{5, 5},     {10, 10},   {11, 11},   {500, 400}, {949, 679},
                           {951, 300}, {500, 681}, {200, 200}, {110, 80},  {109, 80},
                           {310, 279}, {311, 279}, {105, 95},  {1000, 690}};
  for (const QPoint& p : probes)
    EXPECT_EQ(shape.contains(p), mask.contains(p)) << p.x() << "," << p.y();
  EXPECT_TRUE(mask.contains(QPoint(500, 400)));
  EXPECT_FALSE(mask.contains(QPoint(200, 200)));

  game.terminate();
  game.waitForFinished(10000);
}

}  // namespace
}  // namespace mw

int main(int argc, char** argv) {
  return nb::test::RunX11Tests<QCoreApplication>(argc, argv, "maskwright-skin-e2e-test");
}
