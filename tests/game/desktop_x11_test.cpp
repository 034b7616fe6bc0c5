// The programs on a player's desktop, started as the desktop or a terminal starts them on a real
// X server: installed into a prefix and started from the installed desktop entry, on a Wayland
// desktop (a headless Weston), without any X server, and through `make run`. The tests start
// their own Xvfb unless NUMBRA_TEST_DISPLAY names a display; without an X server they are
// skipped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/headless_platform.h"
#include "engine/puzzle_string.h"
#include "foundation/nb_registry.h"
#include "foundation/play/stored_layouts.h"
#include "foundation/program_module.h"
#include "game/window/skin_resources.h"
#include "platform/pe_module.h"
#include "platform/settings_store.h"
#include "tests/support/x11_test_main.h"

namespace nb {
namespace {

using X11Desktop = test::X11Test;

// A puzzle the logic solver finishes.
constexpr const char* kPuzzle =
    "530070000600195000098000060800060003400803001700020006060000280000419005000080079";

bool Have(const char* program) {
  return !QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty();
}

struct Run {
  int ExitCode = -1;
  QString Out, Err;
};

// Runs a command to its end; none when it does not end within the bound.
std::optional<Run> RunTool(
    const QString& program, const QStringList& args,
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
    int timeoutMs = 120000) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit) {
    p.kill();
    p.waitForFinished();
    return std::nullopt;
  }
  return Run{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
             QString::fromUtf8(p.readAllStandardError())};
}

// The environment a player's session gives a program: the X display, a settings folder and a
// runtime folder of the test's own, nothing of the tests' platform choice.
QProcessEnvironment PlayerEnvironment(const QTemporaryDir& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("QT_QPA_PLATFORM");
  env.remove("WAYLAND_DISPLAY");
  env.insert("XDG_CONFIG_HOME", home.filePath("config"));
  env.insert("XDG_RUNTIME_DIR", home.path());
  env.insert("LSAN_OPTIONS", "suppressions=" NUMBRA_LSAN_SUPPRESSIONS ":print_suppressions=0");
  return env;
}

// The first visible window of the process with that name on the X server, once it shows; the
// bound only ends a test whose window never comes.
std::optional<QString> WaitForWindow(const QProcess& process, const QString& name,
                                     int timeoutMs = 120000) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < timeoutMs && process.state() != QProcess::NotRunning) {
    const auto found = RunTool("xdotool", {"search", "--onlyvisible", "--all", "--pid",
                                           QString::number(process.processId()), "--name", name});
    if (found && found->ExitCode == 0 && !found->Out.isEmpty())
      return found->Out.split('\n').first();
    QTest::qWait(100);
  }
  return std::nullopt;
}

QRect WindowGeometry(const QString& window) {
  const auto g = RunTool("xdotool", {"getwindowgeometry", "--shell", window});
  QRect r;
  if (!g) return r;
  for (const QString& line : g->Out.split('\n')) {
    const QString value = line.section('=', 1);
    if (line.startsWith("X=")) r.moveLeft(value.toInt());
    if (line.startsWith("Y=")) r.moveTop(value.toInt());
    if (line.startsWith("WIDTH=")) r.setWidth(value.toInt());
    if (line.startsWith("HEIGHT=")) r.setHeight(value.toInt());
  }
  return r;
}

// The share of the window's pixels on the screen that show the skin picture's own pixel; the
// board and its digits are drawn over the rest.
double ShareOfSkin(const QRect& window, const QImage& skin) {
  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
      QImage::Format_RGB32);
  const QImage picture = skin.convertToFormat(QImage::Format_RGB32);
  int same = 0, all = 0;
  for (int y = 0; y < window.height() && y < picture.height(); y += 5)
    for (int x = 0; x < window.width() && x < picture.width(); x += 5) {
      ++all;
      if ((shot.pixel(window.x() + x, window.y() + y) & 0xFFFFFF) ==
          (picture.pixel(x, y) & 0xFFFFFF))
        ++same;
    }
  return all ? double(same) / all : 0;
}

// Waits until the window shows the skin over most of its face.
bool WaitForSkin(const QString& window, const QImage& skin) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 60000) {
    if (ShareOfSkin(WindowGeometry(window), skin) > 0.5) return true;
    QTest::qWait(100);
  }
  return false;
}

// A rated game one field short of its end, as the last game of the earlier run: the number
// 1.1.1, the clock running, no help; the field left open is selected. Its digit is returned.
int StoreGameOneFieldShort(const std::string& storePath) {
  HeadlessPlatform platform;
  GameState g;
  Engine engine(g, platform, nullptr);
  TBoardRecord board;
  EXPECT_TRUE(SudokuToRecord(board, kPuzzle));
  TBoardRecord solved = board;
  int32_t steps = 0;
  EXPECT_TRUE(engine.SolveSilently(solved, steps));
  TGameRecord rec;
  rec.Board = solved;
  rec.Board.Given = board.Given;
  rec.Board.SetName("1.1.1");
  int open = 0;
  while (kPuzzle[open] != '0') ++open;
  int digit = 0;
  for (int d = 1; d <= 9; ++d)
    if (solved.Cells[open] == (1 << d)) digit = d;
  rec.Board.Cells[open] = 0;
  rec.SelIndex = open;
  rec.StepCount = 40;
  rec.ElapsedMs = 95000;
  rec.StateWord = 0x0084;  // puzzle loaded, clock running
  const GameRecordBytes bytes = EncodeGameRecord(rec);
  SettingsStore(storePath).WriteBinary(kSettingsKey, "SaveLastGame",
                                       std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return digit;
}

bool ProcessHasLoaded(qint64 pid, const QString& file) {
  QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(file.toUtf8());
}

void EndProcess(QProcess& p) {
  if (p.state() == QProcess::NotRunning) return;
  p.terminate();
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished();
  }
}

// Installed into a prefix, the game starts from its desktop entry's Exec line with the built-in
// skin, lists the example skin that was installed beside it and shows it when it is chosen, and
// loads the installed sound module when a rated game is solved.
TEST_F(X11Desktop, TheInstalledGameStartsFromItsDesktopEntry) {
  if (!Have("xdotool") || !Have("desktop-file-validate"))
    GTEST_SKIP() << "xdotool or desktop-file-validate is missing";
  QTemporaryDir prefix, home;
  const auto installed =
      RunTool(NB_CMAKE_COMMAND, {"--install", NB_BUILD_DIR, "--prefix", prefix.path()});
  ASSERT_TRUE(installed && installed->ExitCode == 0)
      << (installed ? installed->Err.toStdString() : "");
  const QDir p(prefix.path());
  const QString programDir = p.filePath("lib/numbra");
  for (const char* file :
       {"bin/maskwright", "lib/numbra/numbra", "lib/numbra/NbSkinNacht.dll",
        "lib/numbra/numbra-sound.so", "share/icons/hicolor/48x48/apps/numbra.png",
        "share/icons/hicolor/256x256/apps/numbra.png",
        "share/icons/hicolor/48x48/apps/maskwright.png",
        "share/icons/hicolor/256x256/apps/maskwright.png"})
    EXPECT_TRUE(QFileInfo(p.filePath(file)).isFile()) << file;
  EXPECT_EQ(QFileInfo(p.filePath("bin/numbra")).canonicalFilePath().toStdString(),
            QFileInfo(p.filePath("lib/numbra/numbra")).canonicalFilePath().toStdString());
  EXPECT_TRUE(QFileInfo(p.filePath("bin/numbra")).isExecutable());

  QString exec;
  for (const char* program : {"numbra", "maskwright"}) {
    SCOPED_TRACE(program);
    const QString entry = p.filePath(QString("share/applications/%1.desktop").arg(program));
    const auto valid = RunTool("desktop-file-validate", {entry});
    ASSERT_TRUE(valid);
    EXPECT_EQ(valid->ExitCode, 0) << valid->Out.toStdString() << valid->Err.toStdString();
    EXPECT_EQ((valid->Out + valid->Err.trimmed()).toStdString(), "");
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString line;
    for (const QString& l : QString::fromUtf8(f.readAll()).split('\n'))
      if (l.startsWith("Exec=")) line = l.mid(5);
    EXPECT_EQ(line.toStdString(), p.filePath(QString("bin/%1").arg(program)).toStdString());
    if (QString(program) == "numbra") exec = line;
  }
  ASSERT_FALSE(exec.isEmpty());

  // The last game of an earlier run waits one field short of its end.
  const std::string storePath = home.filePath("config/Kelvora/registry.reg").toStdString();
  const int digit = StoreGameOneFieldShort(storePath);
  ASSERT_GE(digit, 1);

  QProcess game;
  game.setProcessEnvironment(PlayerEnvironment(home));
  game.start(QProcess::splitCommand(exec).first(), QProcess::splitCommand(exec).mid(1));
  ASSERT_TRUE(game.waitForStarted()) << "the game did not start";
  const auto window = WaitForWindow(game, "^Sudoku$");
  ASSERT_TRUE(window) << "the game showed no window: " << game.readAllStandardError().toStdString();
  const QImage builtIn = LoadImageBitmap(ProgramModule(), 100);
  EXPECT_TRUE(WaitForSkin(*window, builtIn)) << "the built-in skin did not show";

  // The options (Alt+O), their skin list ("Skin wechseln") and its second row, the example skin.
  ASSERT_TRUE(RunTool("xdotool", {"windowfocus", "--sync", *window, "key", "alt+o"}));
  const auto options = WaitForWindow(game, "^Optionen$", 60000);
  ASSERT_TRUE(options) << "the options did not show";
  const QRect o = WindowGeometry(*options);
  ASSERT_TRUE(RunTool("xdotool", {"mousemove", QString::number(o.x() + 100),
                                  QString::number(o.y() + 12), "click", "1"}));
  QElapsedTimer t;
  t.start();
  QRect wide = o;
  while (wide.width() < 408 && t.elapsed() < 60000) {
    QTest::qWait(50);
    wide = WindowGeometry(*options);
  }
  // The list beside the buttons, 19 pixels a row; the window may have moved as it grew.
  ASSERT_TRUE(RunTool("xdotool", {"mousemove", QString::number(wide.x() + 304),
                                  QString::number(wide.y() + 28), "click", "1"}));
  const std::unique_ptr<ResourceModule> example =
      OpenPeResourceModuleFile(QDir(programDir).filePath("NbSkinNacht.dll").toStdString());
  ASSERT_TRUE(example);
  const QImage night = LoadImageBitmap(*example, 100);
  EXPECT_TRUE(WaitForSkin(*window, night)) << "the example skin did not show";
  t.restart();
  std::optional<std::string> chosen;
  while (chosen != "NbSkinNacht.dll" && t.elapsed() < 60000) {
    chosen = SettingsStore(storePath).ReadString(kSettingsKey, "LastSkinDLL");
    QTest::qWait(50);
  }
  EXPECT_EQ(chosen.value_or("(none)"), "NbSkinNacht.dll");

  // The last digit solves the game: its sound comes from the installed module.
  ASSERT_TRUE(
      RunTool("xdotool", {"windowfocus", "--sync", *window, "key", QString::number(digit)}));
  const QString module =
      QFileInfo(QDir(programDir).filePath("numbra-sound.so")).canonicalFilePath();
  t.restart();
  while (!ProcessHasLoaded(game.processId(), module) && t.elapsed() < 60000) QTest::qWait(50);
  EXPECT_TRUE(ProcessHasLoaded(game.processId(), module)) << "the sound module was not loaded";
  EndProcess(game);
}

// A Weston of its own without a screen, on a socket in the test's runtime folder.
class HeadlessWeston {
 public:
  explicit HeadlessWeston(const QTemporaryDir& runtime) : socket_("numbra-wayland") {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    env.remove("WAYLAND_DISPLAY");
    env.remove("DISPLAY");
    weston_.setProcessEnvironment(env);
    weston_.setProcessChannelMode(QProcess::MergedChannels);
    weston_.start("weston", {"--backend=headless-backend.so", "--socket=" + socket_,
                             "--idle-time=0", "--no-config"});
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(runtime.filePath(socket_)) && t.elapsed() < 60000 &&
           weston_.state() != QProcess::NotRunning)
      QTest::qWait(20);
    running_ = QFileInfo::exists(runtime.filePath(socket_));
  }
  ~HeadlessWeston() { EndProcess(weston_); }
  bool Running() const { return running_; }
  const QString& Socket() const { return socket_; }
  QString Log() { return QString::fromUtf8(weston_.readAll()); }

 private:
  QString socket_;
  QProcess weston_;
  bool running_ = false;
};

// On a Wayland desktop, with Qt's Wayland platform installed and asked for by the session, both
// programs take XWayland (here the X server of the test): a Wayland client could neither place
// its windows nor shape them.
TEST_F(X11Desktop, OnAWaylandDesktopBothProgramsShowOnTheXServer) {
  if (!Have("xdotool") || !Have("weston")) GTEST_SKIP() << "xdotool or weston is missing";
  QTemporaryDir home;
  HeadlessWeston weston(home);
  ASSERT_TRUE(weston.Running()) << weston.Log().toStdString();
  ASSERT_TRUE(QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                                "/platforms/libqwayland-generic.so"))
      << "Qt's Wayland platform is not installed";
  QProcessEnvironment env = PlayerEnvironment(home);
  env.insert("WAYLAND_DISPLAY", weston.Socket());
  env.insert("XDG_SESSION_TYPE", "wayland");
  // Started by a desktop that asks Qt for Wayland, or by one that leaves the choice to Qt.
  struct Case {
    const char* file;
    const char* window;
    const char* qtPlatform;
  } cases[] = {{"numbra", "^Sudoku$", nullptr},
               {"numbra", "^Sudoku$", "wayland;xcb"},
               {"maskwright", "^Maskwright$", "wayland"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " with " + (c.qtPlatform ? c.qtPlatform : "no choice"));
    if (c.qtPlatform)
      env.insert("QT_QPA_PLATFORM", c.qtPlatform);
    else
      env.remove("QT_QPA_PLATFORM");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + "/" + c.file, {});
    ASSERT_TRUE(p.waitForStarted());
    EXPECT_TRUE(WaitForWindow(p, c.window, 60000))
        << "no window on the X server: " << p.readAllStandardError().toStdString();
    EndProcess(p);
  }
}

// Without an X server, on a Wayland desktop without XWayland or on none at all, both programs
// say in German why they cannot start, and end with a failure.
TEST_F(X11Desktop, WithoutAnXServerTheProgramsSayWhy) {
  if (!Have("weston")) GTEST_SKIP() << "weston is missing";
  QTemporaryDir home;
  HeadlessWeston weston(home);
  ASSERT_TRUE(weston.Running()) << weston.Log().toStdString();
  struct Case {
    const char* program;
    const char* name;
    bool wayland;
    const char* display;
    const char* problem;
  } cases[] = {
      {"numbra", "Numbra", true, nullptr,
       "Numbra braucht einen X-Server (X11, auf diesem Wayland-Desktop XWayland), aber DISPLAY "
       "ist nicht gesetzt."},
      {"maskwright", "Maskwright", true, nullptr,
       "Maskwright braucht einen X-Server (X11, auf diesem Wayland-Desktop XWayland), aber "
       "DISPLAY ist nicht gesetzt."},
      {"numbra", "Numbra", false, ":65000",
       "Numbra braucht einen X-Server (X11), aber unter DISPLAY=:65000 antwortet keiner."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    QProcessEnvironment env = PlayerEnvironment(home);
    env.remove("DISPLAY");
    if (c.display) env.insert("DISPLAY", c.display);
    if (c.wayland) env.insert("WAYLAND_DISPLAY", weston.Socket());
    const auto run =
        RunTool(QCoreApplication::applicationDirPath() + "/" + c.program, {}, env, 60000);
    ASSERT_TRUE(run) << "the program did not end";
    EXPECT_NE(run->ExitCode, 0);
    EXPECT_EQ(run->Err.trimmed().toStdString(), c.problem);
  }
}

// `make run` starts the game through tools/run.sh; quit by its close button it ends with status
// 0 and prints nothing of the leak checker's suppressions.
TEST_F(X11Desktop, TheGameStartedAsMakeRunStartsItEndsQuietly) {
  if (!Have("xdotool")) GTEST_SKIP() << "xdotool is missing";
  QTemporaryDir home;
  QProcessEnvironment env = PlayerEnvironment(home);
  // Nothing of the tests' own sanitizer settings.
  env.remove("LSAN_OPTIONS");
  env.remove("ASAN_OPTIONS");
  QProcess game;
  game.setProcessEnvironment(env);
  game.start("bash", {NB_RUN_SCRIPT, NB_BUILD_DIR, "numbra"});
  ASSERT_TRUE(game.waitForStarted());
  const auto window = WaitForWindow(game, "^Sudoku$");
  ASSERT_TRUE(window) << game.readAllStandardError().toStdString();
  const QRect r = WindowGeometry(*window);
  // The built-in skin's close button.
  ASSERT_TRUE(RunTool("xdotool", {"mousemove", QString::number(r.x() + 20),
                                  QString::number(r.y() + 20), "click", "1"}));
  ASSERT_TRUE(game.waitForFinished(60000)) << "the game did not end";
  const std::string errors = game.readAllStandardError().toStdString();
  EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(game.exitCode(), 0) << errors;
  EXPECT_EQ(errors.find("Suppressions used"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("LeakSanitizer"), std::string::npos) << errors;
}

}  // namespace
}  // namespace nb

int main(int argc, char** argv) {
  return nb::test::RunX11Tests<QApplication>(argc, argv, "numbra-desktop-x11-test");
}
