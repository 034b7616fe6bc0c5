// The editor on a real X server: a picture opened, points typed into X and Y, the picture cut
// to the mask over its shadow on the screen, and a project stored and loaded again; the
// program's start puts back a file a kill cut off. The test starts its own Xvfb unless
// NUMBRA_TEST_DISPLAY names a display; without one it is skipped.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_io.h"
#include "platform/file_write_calls.h"
#include "tests/regioneditor/editor_fixture.h"
#include "tests/support/run_tool.h"
#include "tests/support/server_input.h"
#include "tests/support/x11_test_main.h"

namespace mw::test {
namespace {

using nb::test::RunTool;

constexpr const char* kKey = "\\Software\\Kelvora\\Maskwright\\1.0";

class MaskwrightX11 : public EditorFixture {
 protected:
  void SetUp() override {
    if (!nb::test::HaveX11Display()) GTEST_SKIP() << "no X server could be started";
    EditorFixture::SetUp();
    // The main window stays on top: out of the picture's way.
    windows.reset();
    store->WriteInteger(kKey, "WndLeftPos", 1090);
    store->WriteInteger(kKey, "WndTopPos", 20);
    store->WriteInteger(kKey, "ShowCursor", 0);
    OpenEditor();
    Main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main())) << "the window was not shown";
  }

  // The screen once Probe shows Expected; the bound only ends a test that would wait for ever.
  QImage ScreenWhen(QPoint probe, QRgb expected) {
    QImage shot;
    QElapsedTimer timer;
    timer.start();
    do {
      QCoreApplication::processEvents();
      QTest::qWait(30);
      shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
          QImage::Format_RGB32);
    } while ((shot.pixel(probe) & 0xFFFFFF) != (expected & 0xFFFFFF) && timer.elapsed() < 60000);
    EXPECT_EQ(shot.pixel(probe) & 0xFFFFFF, expected & 0xFFFFFF)
        << "the screen did not show the colour at " << probe.x() << "," << probe.y();
    return shot;
  }

  void TypeInto(QSpinBox* edit, int value) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::number(value));
  }

  // Waits for Done while the program handles its events; the bound only ends a test that would
  // wait for ever.
  static bool WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
      if (timer.elapsed() > 60000) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QTest::qWait(5);
    }
    return true;
  }
};

// Rows of the point list clicked with the pointer and X and Y typed on the keyboard, all through
// the X server as a user works: the edits show the clicked point, and what is typed goes into
// that point alone. A press moves the list's current row before its selection.
TEST_F(MaskwrightX11, ClickedRowsOfThePointListLoadXAndYAndTakeWhatIsTyped) {
  nb::test::ServerInput input{qEnvironmentVariable("DISPLAY").toStdString()};
  ASSERT_TRUE(input.Usable()) << "the display has no XTEST";
  OpenPicture(WriteBmp("skin.bmp", 400, 300));
  TypeRegion(kKindAdd, {{0, 40}, {7, 300}, {50, 60}});
  // The picture window covers the screen; a window manager keeps the main window above it, this
  // server has none.
  Main().raise();
  QListView* list = C().ListBox_Polygon;
  const QPoint inList = list->viewport()->mapToGlobal(list->viewport()->rect().center());
  ASSERT_TRUE(WaitUntil([&] { return input.TopLevelAt(inList.x(), inList.y()) == Main().winId(); }))
      << "the main window did not come above the picture";
  const auto clickRow = [&](int row) {
    const QRect item = list->visualRect(list->model()->index(row, 0));
    const QPoint at = list->viewport()->mapToGlobal(item.center());
    input.ClickAt(at.x(), at.y());
    return WaitUntil([&] { return list->selectionModel()->isRowSelected(row, {}); });
  };
  const auto typeInto = [&](QSpinBox* edit, int value) {
    const QPoint at = edit->mapToGlobal(edit->rect().center());
    input.ClickAt(at.x(), at.y());
    if (!WaitUntil([&] { return edit->hasFocus(); })) return false;
    input.Down(XK_Control_L);
    input.Click(XK_a);
    input.Up(XK_Control_L);
    input.Type(std::to_string(value));
    return WaitUntil([&] { return edit->text() == QString::number(value); });
  };
  struct Step {
    int row;
    TRegionPoint shown;
    QSpinBox* edit;
    int typed;
    std::vector<TRegionPoint> after;
  } steps[] = {
      {0, {0, 40}, C().SpinEdit_Y, 45, {{0, 45}, {7, 300}, {50, 60}}},
      {1, {7, 300}, C().SpinEdit_X, 9, {{0, 45}, {9, 300}, {50, 60}}},
      {2, {50, 60}, C().SpinEdit_Y, -6, {{0, 45}, {9, 300}, {50, -6}}},
      {0, {0, 45}, C().SpinEdit_X, 12, {{12, 45}, {9, 300}, {50, -6}}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("row " + std::to_string(s.row));
    ASSERT_TRUE(clickRow(s.row)) << "the click did not select the row";
    EXPECT_EQ(C().SpinEdit_X->value(), s.shown.x);
    EXPECT_EQ(C().SpinEdit_Y->value(), s.shown.y);
    ASSERT_TRUE(typeInto(s.edit, s.typed)) << "the typed value did not arrive";
    EXPECT_EQ(PointsOf(0), s.after);
  }
  EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(MaskwrightX11, MaskedPictureOverItsShadowAndAProjectRoundTrip) {
  const QRgb kPicture = qRgb(0, 0, 255);
  const QString picture = WriteBmp("skin.bmp", 400, 300, QColor(kPicture));
  OpenPicture(picture);
  ASSERT_TRUE(Main().Display().HasPicture());
  // An additive rectangle with a subtractive square in it, typed point by point.
  const std::vector<TRegionPoint> outer = {{20, 20}, {300, 20}, {300, 250}, {20, 250}};
  const std::vector<TRegionPoint> hole = {{100, 100}, {150, 100}, {150, 150}, {100, 150}};
  for (const auto& [kind, points] : {std::pair{kKindAdd, outer}, std::pair{kKindSub, hole}}) {
    QTest::mouseClick(kind == kKindSub ? C().Button_SubRegion : C().Button_AddRegion,
                      Qt::LeftButton);
    for (const TRegionPoint& p : points) {
      QTest::mouseClick(C().Button_AddPoint, Qt::LeftButton);
      TypeInto(C().SpinEdit_X, p.x);
      TypeInto(C().SpinEdit_Y, p.y);
    }
  }
  ASSERT_EQ(PointsOf(0), outer);
  ASSERT_EQ(PointsOf(1), hole);

  const QPoint origin = Bitmap().Panel_Image()->mapToGlobal(QPoint(0, 0));
  // Shadow of blue over the grey background at the default ratio 100.
  const QRgb kShadow = qRgb(77, 77, 177);
  const QRgb kBackground = qRgb(128, 128, 128);
  const QImage shot = ScreenWhen(origin + QPoint(50, 50), kPicture);
  struct Probe {
    QPoint at;
    QRgb colour;
  } probes[] = {{{50, 50}, kPicture},  {{299, 249}, kPicture},   {{20, 20}, kPicture},
                {{125, 125}, kShadow}, {{10, 10}, kShadow},      {{350, 280}, kShadow},
                {{301, 100}, kShadow}, {{-5, 100}, kBackground}, {{200, 310}, kBackground}};
  for (const Probe& p : probes)
    EXPECT_EQ(shot.pixel(origin + p.at) & 0xFFFFFF, p.colour & 0xFFFFFF)
        << p.at.x() << "," << p.at.y();

  answers.push_back(File("skin.rgnprj"));
  Main().Files().Button_StoreProjectClick();
  OpenPicture(WriteBmp("other.bmp", 50, 50));
  ASSERT_EQ(Main().Session().Regions().Count(), 0);
  answers.push_back(File("skin.rgnprj"));
  Main().Files().Button_LoadProjectClick();
  ASSERT_EQ(Main().Session().Regions().Count(), 2);
  EXPECT_EQ(PointsOf(0), outer);
  EXPECT_EQ(PointsOf(1), hole);
  EXPECT_EQ(Main().Files().BitmapFileName(), picture);
  const QPoint again = Bitmap().Panel_Image()->mapToGlobal(QPoint(0, 0));
  const QImage shot2 = ScreenWhen(again + QPoint(125, 125), kShadow);
  for (const Probe& p : probes)
    EXPECT_EQ(shot2.pixel(again + p.at) & 0xFFFFFF, p.colour & 0xFFFFFF)
        << "after loading: " << p.at.x() << "," << p.at.y();
  EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// The editor started as `make maskwright` starts it, its settings below configHome and with
// nothing of the tests' sanitizer settings.
QProcessEnvironment EditorEnvironment(const QString& configHome) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("XDG_CONFIG_HOME", configHome);
  env.remove("LSAN_OPTIONS");
  return env;
}

bool StartEditor(QProcess& editor, const QProcessEnvironment& env) {
  editor.setProcessEnvironment(env);
  editor.start("bash",
               {NUMBRA_RUN_SCRIPT, QCoreApplication::applicationDirPath() + "/..", "maskwright"});
  return editor.waitForStarted();
}

TEST(MaskwrightProgram, StartsWhereItWasAndEndsByItsCloseButton) {
  if (!nb::test::HaveX11Display()) GTEST_SKIP() << "no X server could be started";
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is missing";
  QTemporaryDir config;
  const std::string storePath = (config.path() + "/Kelvora/registry.reg").toStdString();
  {
    nb::SettingsStore store(storePath);
    store.WriteInteger(kKey, "WndLeftPos", 100);
    store.WriteInteger(kKey, "WndTopPos", 120);
    store.WriteInteger(kKey, "CrossHair", 9);
  }
  const QProcessEnvironment env = EditorEnvironment(config.path());
  QProcess editor;
  ASSERT_TRUE(StartEditor(editor, env)) << "the editor did not start";
  const auto id =
      RunTool("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Maskwright$"}, env);
  ASSERT_TRUE(id && !id->isEmpty()) << "no window named Maskwright was shown";
  const QString window = id->split('\n').first();
  QPoint pos;
  QElapsedTimer timer;
  timer.start();
  // The window moves to the stored place at its first activation.
  do {
    QTest::qWait(50);
    const auto geometry = RunTool("xdotool", {"getwindowgeometry", "--shell", window}, env);
    ASSERT_TRUE(geometry);
    for (const QString& line : geometry->split('\n')) {
      if (line.startsWith("X=")) pos.setX(line.mid(2).toInt());
      if (line.startsWith("Y=")) pos.setY(line.mid(2).toInt());
    }
  } while (pos != QPoint(100, 120) && timer.elapsed() < 60000);
  EXPECT_EQ(pos, QPoint(100, 120)) << "the window did not go to its stored place";
  // Button_Close at (5, 586, 80, 25).
  ASSERT_TRUE(RunTool(
      "xdotool",
      {"mousemove", QString::number(pos.x() + 45), QString::number(pos.y() + 598), "click", "1"},
      env));
  ASSERT_TRUE(editor.waitForFinished(30000)) << "the program did not end";
  EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
  const std::string errors = editor.readAllStandardError().toStdString();
  EXPECT_EQ(editor.exitCode(), 0) << errors;
  // A normal end prints nothing of the leak checker's suppressions.
  EXPECT_EQ(errors.find("Suppressions used"), std::string::npos) << errors;
  nb::SettingsStore store(storePath);
  EXPECT_EQ(store.ReadInteger(kKey, "WndLeftPos"), 100);
  EXPECT_EQ(store.ReadInteger(kKey, "CrossHair"), 9);
  EXPECT_EQ(store.ReadInteger(kKey, "ShadowRatio"), 100);
  EXPECT_EQ(store.ReadInteger(kKey, "BkgndColor"), 0x808080);
  EXPECT_EQ(store.ValueNames(kKey).size(), 10u);
}

// A copy of the editor killed while it wrote a project over in place: its folder takes no new
// file, and the kill comes in the middle of the project's new bytes.
std::string gProjectFolder;
std::string gProject;

int OpenWithoutNewNames(const char* path, int flags, mode_t mode) {
  if ((flags & O_CREAT) != 0 && std::filesystem::path(path).parent_path() == gProjectFolder) {
    errno = EACCES;
    return -1;
  }
  return ::open(path, flags, mode);
}

int WriteAll(const std::string& path, const std::string& bytes) {
  return nb::ReplaceFile(path,
                         [&bytes](const nb::ChunkSink& sink) { sink(bytes.data(), bytes.size()); });
}

ssize_t WriteUntilTheKill(int fd, const void* data, size_t size) {
  std::error_code ec;
  const auto file = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  if (file == gProject) {
    (void)!::write(fd, data, size / 2);
    ::_exit(9);
  }
  return ::write(fd, data, size);
}

TEST(MaskwrightProgram, PutsBackAProjectAKillCutOffAndSaysSo) {
  if (!nb::test::HaveX11Display()) GTEST_SKIP() << "no X server could be started";
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is missing";
  QTemporaryDir config;
  const std::string storePath = (config.path() + "/Kelvora/registry.reg").toStdString();
  gProjectFolder = std::filesystem::canonical(config.path().toStdString()).string() + "/skins";
  gProject = gProjectFolder + "/nacht.rgnprj";
  std::filesystem::create_directories(gProjectFolder);
  const std::string old = "[Project]\n" + std::string(200000, 'o');
  const std::string fresh = "[Project]\n" + std::string(300000, 'n');
  ASSERT_EQ(WriteAll(gProject, old), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    nb::KeepWriteRecordsBeside(storePath);
    nb::CurrentFileWriteCalls().Open = OpenWithoutNewNames;
    nb::CurrentFileWriteCalls().Write = WriteUntilTheKill;
    (void)WriteAll(gProject, fresh);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the write was not killed";
  std::string left;
  ASSERT_EQ(nb::ReadFileBytes(gProject, 1 << 20, nb::OverLimit::Refuse, left), 0);
  ASSERT_TRUE(left != old && left != fresh) << "the kill cut nothing off";

  const QProcessEnvironment env = EditorEnvironment(config.path());
  QProcess editor;
  ASSERT_TRUE(StartEditor(editor, env)) << "the editor did not start";
  // The start says what it did, before the main window comes.
  const auto box =
      RunTool("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Informationen$"}, env);
  ASSERT_TRUE(box && !box->isEmpty()) << "the start did not say that it put the project back";
  std::string now;
  EXPECT_EQ(nb::ReadFileBytes(gProject, 1 << 20, nb::OverLimit::Refuse, now), 0);
  EXPECT_TRUE(now == old) << now.size() << " bytes";
  const QString boxWindow = box->split('\n').first();
  ASSERT_TRUE(RunTool("xdotool", {"windowfocus", "--sync", boxWindow}, env));
  ASSERT_TRUE(RunTool("xdotool", {"key", "Return"}, env));
  const auto main =
      RunTool("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Maskwright$"}, env);
  EXPECT_TRUE(main && !main->isEmpty()) << "no main window after the message";
  EXPECT_EQ(editor.state(), QProcess::Running);
  std::error_code ec;
  size_t records = 0;
  for (const auto& e : std::filesystem::directory_iterator(
           std::filesystem::path(storePath).parent_path() / "pending-writes", ec))
    records += e.path().extension() != ".lock";
  EXPECT_EQ(records, 0u) << "the records of the write stayed";
  editor.kill();
  editor.waitForFinished(30000);
}

}  // namespace
}  // namespace mw::test

int main(int argc, char** argv) {
  return nb::test::RunX11Tests<QApplication>(argc, argv, "maskwright-x11-test");
}
