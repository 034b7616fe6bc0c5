// The real program on a real X server, played like a player would with xdotool: a puzzle is
// started, digits are typed, a step is undone, a save point is stored, an automatic run is
// started and stopped, the window is closed; then the settings file is read byte for byte. A
// second copy started meanwhile must end at once and write nothing. Where the program must have
// got somewhere first (a run going, a run stopped), the test waits until the screen shows it.
// The test starts its own Xvfb and is skipped only when none can be started.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "engine/game_state.h"
#include "foundation/nb_registry.h"
#include "foundation/program_module.h"
#include "foundation/texts.h"
#include "game/window/main_skin.h"
#include "game/window/skin_resources.h"
#include "platform/settings_store.h"
#include "tests/game/built_in_skin.h"
#include "tests/support/run_tool.h"
#include "tests/support/wait_for.h"
#include "tests/support/x11_screen.h"
#include "tests/support/x11_test_main.h"

namespace nb {
namespace {

using test::WaitFor;

using Bytes = std::vector<uint8_t>;

// The binary value Name of the game's key, decoded from the store's regedit text.
std::optional<Bytes> ReadHexValue(const QString& file, const std::string& name) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
  const QString section =
      QStringLiteral("[HKEY_CURRENT_USER") + QString::fromLatin1(kSettingsKey) + "]";
  const QString head = "\"" + QString::fromStdString(name) + "\"=hex:";
  // A later section sets the value again, as regedit's import reads the file.
  std::optional<Bytes> found;
  bool inSection = false;
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.startsWith('[')) inSection = line.compare(section, Qt::CaseInsensitive) == 0;
    if (!inSection || !line.startsWith(head)) continue;
    QString hex = line.mid(head.size());
    while (hex.endsWith('\\') && i + 1 < lines.size()) {
      hex.chop(1);
      hex += lines[++i].trimmed();
    }
    Bytes out;
    for (const QString& byte : hex.split(',', Qt::SkipEmptyParts)) {
      bool ok = false;
      out.push_back(static_cast<uint8_t>(byte.toUInt(&ok, 16)));
      if (!ok) return std::nullopt;
    }
    found = out;
  }
  return found;
}

// The 200 bytes of a board: the name, the 81 masks, the given and the marked fields.
Bytes BoardBytes(const std::string& puzzle, const std::map<int, uint16_t>& entered,
                 const std::string& name) {
  Bytes b(200, 0);
  b[0] = static_cast<uint8_t>(name.size());
  for (size_t i = 0; i < name.size(); ++i) b[1 + i] = static_cast<uint8_t>(name[i]);
  for (int i = 0; i < 81; ++i) {
    uint16_t mask = 0;
    if (puzzle[static_cast<size_t>(i)] != '0') {
      mask = static_cast<uint16_t>(1u << (puzzle[static_cast<size_t>(i)] - '0'));
      b[static_cast<size_t>(178 + i / 8)] |= static_cast<uint8_t>(1u << (i % 8));
    } else if (auto it = entered.find(i); it != entered.end()) {
      mask = it->second;
    }
    b[static_cast<size_t>(16 + 2 * i)] = static_cast<uint8_t>(mask & 0xFF);
    b[static_cast<size_t>(17 + 2 * i)] = static_cast<uint8_t>(mask >> 8);
  }
  return b;
}

// Names, sizes and contents of everything below a folder.
std::map<QString, QByteArray> Snapshot(const QString& folder) {
  std::map<QString, QByteArray> files;
  QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    QByteArray digest = QByteArray::number(info.size()) + ":" +
                        QByteArray::number(info.lastModified().toMSecsSinceEpoch());
    QFile f(path);
    if (info.isFile() && f.open(QIODevice::ReadOnly))
      digest += QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
    files[path] = digest;
  }
  return files;
}

constexpr int kSamples = 37;
constexpr int kStart = 38;
constexpr int kField = 45;
constexpr int kSavePoint = 27;
constexpr int kUndo = 39;

class NumbraOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HaveX11Display()) GTEST_SKIP() << "no X server could be started";
    display = qEnvironmentVariable("DISPLAY");
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is missing";
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("XDG_RUNTIME_DIR", runtime.path());
    // What `make run` sets comes from its script alone, so its normal end is tested here too.
    env.remove("LSAN_OPTIONS");
    // Where the built-in skin puts the elements.
    const test::BuiltInSkin builtIn =
        test::LoadBuiltInSkin((config.path() + "/unused.reg").toStdString());
    skin = builtIn.Layout;
    normalLook = builtIn.Normal;
    extendedLook = builtIn.Extended;
    screen = std::make_unique<test::XScreenReader>(display.toStdString());
    ASSERT_TRUE(screen->Connected());
  }

  // The samples button opens the samples dialog; Enter takes its first entry, puzzle 120 as
  // number 1.1.1. The key goes to the dialog once it has the keyboard; the next clicks go to the
  // main window once the dialog is gone from the screen.
  void ChooseFirstSample() {
    Click(kSamples);
    const auto dialog = Tool({"search", "--sync", "--onlyvisible", "--name", "^Beispiele$"});
    ASSERT_TRUE(dialog && !dialog->isEmpty()) << "the samples dialog was not shown";
    ASSERT_TRUE(WaitForKeyboard(dialog->split('\n'))) << "the samples dialog has no keyboard";
    Key("Return");
    ASSERT_TRUE(WaitFor([&] {
      return !Tool({"search", "--onlyvisible", "--name", "^Beispiele$"});
    })) << "the samples dialog stays";
  }
  // Waits until one of the windows has the X input focus.
  bool WaitForKeyboard(const QStringList& windows) {
    return WaitFor([&] {
      const auto focus = Tool({"getwindowfocus"});
      return focus && windows.contains(*focus);
    });
  }

  QString StoreFile() const { return config.path() + "/Kelvora/registry.reg"; }

  test::ToolRun Tool(const QStringList& args) { return test::RunTool("xdotool", args, env); }

  // Starts the program as `make run` does and waits for its main window; its left top corner
  // goes to Origin.
  void Start(QProcess& numbra) {
    numbra.setProcessEnvironment(env);
    numbra.start("bash", {NUMBRA_RUN_SCRIPT, QCoreApplication::applicationDirPath() + "/.."});
    ASSERT_TRUE(numbra.waitForStarted()) << "the program did not start";
    const auto ids = Tool({"search", "--sync", "--onlyvisible", "--name", "^Sudoku$"});
    ASSERT_TRUE(ids && !ids->isEmpty()) << "no window named Sudoku was shown";
    window.clear();
    for (const QString& id : ids->split('\n')) {
      const auto g = Tool({"getwindowgeometry", "--shell", id});
      if (!g || !g->contains("WIDTH=1012")) continue;
      window = id;
      for (const QString& line : g->split('\n')) {
        if (line.startsWith("X=")) origin.setX(line.mid(2).toInt());
        if (line.startsWith("Y=")) origin.setY(line.mid(2).toInt());
      }
    }
    ASSERT_FALSE(window.isEmpty()) << "none of the windows named Sudoku is the main window";
  }
  void Click(int element) {
    const QPoint p = origin + ToQRect(skin.ElementRects[static_cast<size_t>(element)]).center();
    ASSERT_TRUE(Tool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"}));
  }
  void Key(const QString& keys) { ASSERT_TRUE(Tool({"key", "--delay", "30", keys})); }
  // Closes the window with Alt+F4 and waits for the program to end.
  void CloseAndWait(QProcess& numbra) {
    Key("alt+F4");
    ASSERT_TRUE(numbra.waitForFinished(30000)) << "the program did not end";
    EXPECT_EQ(numbra.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(numbra.exitCode(), 0) << numbra.readAllStandardError().toStdString();
  }

  // True when the window shows Look's pixels of Source at the window rectangle At.
  bool Shows(const QImage& look, const QRect& source, const QRect& at) const {
    const std::vector<uint32_t> seen =
        screen->Pixels(origin.x() + at.x(), origin.y() + at.y(), at.width(), at.height());
    if (seen.empty() || source.size() != at.size()) return false;
    for (int y = 0; y < at.height(); ++y)
      for (int x = 0; x < at.width(); ++x)
        if (seen[static_cast<size_t>(y * at.width() + x)] !=
            (look.pixel(source.x() + x, source.y() + y) & 0xFFFFFF))
          return false;
    return true;
  }
  // A menu button is drawn in its extended look while it is disabled.
  bool ShowsEnabled(int element) const {
    const QRect r = ToQRect(skin.ElementRects[static_cast<size_t>(element)]);
    return Shows(normalLook, r, r);
  }
  bool ShowsDisabled(int element) const {
    const QRect r = ToQRect(skin.ElementRects[static_cast<size_t>(element)]);
    return Shows(extendedLook, r, r);
  }
  // The step counter read off the screen; -1 while it shows no number.
  int ShownSteps() const {
    int n = 0;
    for (size_t pos = kLcdSteps; pos < kLcdSteps + 3; ++pos) {
      const QRect at = ToQRect(skin.LcdLayout.Positions[pos]);
      int digit = 0;
      while (digit < 10 && !Shows(extendedLook, ToQRect(skin.LcdLayout.Glyphs[digit]), at)) ++digit;
      if (digit == 10) return -1;
      n = 10 * n + digit;
    }
    return n;
  }

  static constexpr size_t kLcdSteps = 9;  // the step counter's three digits on the display

  QString display;
  QTemporaryDir config;
  QTemporaryDir runtime;
  QProcessEnvironment env;
  SkinLayout skin;
  QString window;
  QPoint origin;
  QImage normalLook;
  QImage extendedLook;
  std::unique_ptr<test::XScreenReader> screen;
};

TEST_F(NumbraOnX, APlayedGameIsStoredByteForByteAndSurvivesARestart) {
  const std::string puzzle = LoadStr(TextId::FirstBuiltInPuzzle);
  ASSERT_EQ(puzzle.substr(0, 6), "040007");  // fields 0, 2 and 3 are open
  QElapsedTimer played;
  played.start();
  QProcess numbra;
  Start(numbra);
  EXPECT_EQ(origin, QPoint((1280 - 1012) / 2, (1024 - 695) / 2));
  ChooseFirstSample();  // puzzle 120, number 1.1.1
  Click(kField + 2);
  Key("5");  // set mode: the digit 5
  Click(kField + 3);
  Key("3");
  Key("BackSpace");   // undo: the 3 goes again
  Click(kSavePoint);  // save point 1 stores the position before the close comes in
  CloseAndWait(numbra);
  const qint64 maxElapsed = played.elapsed();

  const Bytes board = BoardBytes(puzzle, {{2, 1u << 5}}, "1.1.1");
  const auto last = ReadHexValue(StoreFile(), "SaveLastGame");
  ASSERT_TRUE(last);
  ASSERT_EQ(last->size(), 220u);
  Bytes expected(220, 0);
  expected[0] = 2;
  std::copy(board.begin(), board.end(), expected.begin() + 1);
  le::Put32(expected.data() + 204, 2);  // field 2 selected, where the undo went back to
  le::Put32(expected.data() + 208, 1);  // one step
  // Ready, clock running, a save point in use, puzzle loaded.
  expected[216] = 0xC5;
  const uint32_t elapsed = le::Get32(*last, 212);
  EXPECT_EQ(elapsed % 1000, 0u);
  EXPECT_LE(elapsed, static_cast<uint32_t>(maxElapsed));
  le::Put32(expected.data() + 212, elapsed);
  EXPECT_EQ(*last, expected);

  const auto memory = ReadHexValue(StoreFile(), "Memory");
  ASSERT_TRUE(memory);
  Bytes savedSlots(1872, 0);
  std::copy(board.begin(), board.end(), savedSlots.begin());
  le::Put32(savedSlots.data() + 200, 2);
  le::Put32(savedSlots.data() + 204, 1);
  EXPECT_EQ(*memory, savedSlots);

  // The next start continues the game; closed again it stores the same position, now with a
  // history of two entries (nothing to redo).
  QProcess again;
  Start(again);
  CloseAndWait(again);
  const auto next = ReadHexValue(StoreFile(), "SaveLastGame");
  ASSERT_TRUE(next);
  ASSERT_EQ(next->size(), 220u);
  EXPECT_TRUE(std::equal(next->begin(), next->begin() + 212, expected.begin()));
  EXPECT_EQ((*next)[216], 0xE5);
  EXPECT_EQ(ReadHexValue(StoreFile(), "Memory"), savedSlots);
}

TEST_F(NumbraOnX, ASecondCopyEndsAtOnceAndWritesNothing) {
  QProcess first;
  Start(first);
  // Drawn, the program has written what it writes at its start and waits for input.
  ASSERT_TRUE(WaitFor([&] { return ShowsEnabled(kSamples); })) << "the main window is not drawn";
  const auto configBefore = Snapshot(config.path());
  const auto runtimeBefore = Snapshot(runtime.path());
  ASSERT_FALSE(configBefore.empty());

  QProcess second;
  second.setProcessEnvironment(env);
  second.start("bash", {NUMBRA_RUN_SCRIPT, QCoreApplication::applicationDirPath() + "/.."});
  // Had the running copy not answered, the second one would wait for the player to close its
  // error box and never end by itself; how long its start takes is the machine's matter.
  ASSERT_TRUE(second.waitForFinished(120000)) << "the second copy did not end";
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(Snapshot(config.path()), configBefore);
  EXPECT_EQ(Snapshot(runtime.path()), runtimeBefore);
  const auto ids = Tool({"search", "--onlyvisible", "--name", "^Sudoku$"});
  ASSERT_TRUE(ids);
  int mainWindows = 0;
  for (const QString& id : ids->split('\n')) {
    const auto g = Tool({"getwindowgeometry", "--shell", id});
    if (g && g->contains("WIDTH=1012")) ++mainWindows;
  }
  EXPECT_EQ(mainWindows, 1);
  EXPECT_EQ(first.state(), QProcess::Running);
  CloseAndWait(first);
}

TEST_F(NumbraOnX, AnAutomaticRunPausesBetweenStepsAndStartStopsIt) {
  const std::string puzzle = LoadStr(TextId::FirstBuiltInPuzzle);
  QProcess numbra;
  Start(numbra);
  ChooseFirstSample();
  Click(kStart);
  // The run shows its changes one by one with a pause after each: the step counter stands at
  // one number and then at a higher one while the run goes on, which keeps Undo disabled.
  int first = -1;
  ASSERT_TRUE(WaitFor([&] { return (first = ShownSteps()) > 0; })) << "the run made no step";
  int later = -1;
  ASSERT_TRUE(WaitFor([&] { return (later = ShownSteps()) > first; })) << "stuck at " << first;
  EXPECT_TRUE(ShowsDisabled(kUndo));
  // Action shortcuts do not act during the run: no sample question, no undo.
  Key("F2");
  Key("BackSpace");
  Click(kStart);  // the button still acts: it stops the run
  ASSERT_TRUE(WaitFor([&] { return ShowsEnabled(kUndo); })) << "the run did not end";
  const int shown = ShownSteps();
  CloseAndWait(numbra);

  const auto last = ReadHexValue(StoreFile(), "SaveLastGame");
  ASSERT_TRUE(last);
  ASSERT_EQ(last->size(), 220u);
  const uint16_t word = le::Get16(*last, 216);
  EXPECT_TRUE(word & 0x0400) << "helped";
  EXPECT_FALSE(word & 0x0100) << "solved";
  EXPECT_FALSE(word & 0x0008) << "still running";
  // Stopped, the run made no further step.
  EXPECT_GE(shown, later);
  EXPECT_EQ(le::Get32(*last, 208), static_cast<uint32_t>(shown));
  // The solver has written candidates into the open fields, and the givens stand.
  int changed = 0;
  for (int i = 0; i < 81; ++i) {
    const uint16_t mask = le::Get16(*last, 17 + 2 * static_cast<size_t>(i));
    if (puzzle[static_cast<size_t>(i)] != '0')
      EXPECT_EQ(mask, 1u << (puzzle[static_cast<size_t>(i)] - '0')) << i;
    else
      changed += mask != 0;
  }
  EXPECT_GT(changed, 0);
}

TEST_F(NumbraOnX, ClosingDuringARunStoresTheBoardAsItStands) {
  QProcess numbra;
  Start(numbra);
  ChooseFirstSample();
  Click(kStart);
  ASSERT_TRUE(WaitFor([&] { return ShownSteps() > 0; })) << "the run made no step";
  CloseAndWait(numbra);  // Alt+F4 closes the window also while the run pumps messages
  const auto last = ReadHexValue(StoreFile(), "SaveLastGame");
  ASSERT_TRUE(last);
  ASSERT_EQ(last->size(), 220u);
  const uint16_t word = le::Get16(*last, 216);
  EXPECT_TRUE(word & 0x0008) << "stored while the run was going";
  EXPECT_FALSE(word & 0x0100) << "solved";
  EXPECT_GT(le::Get32(*last, 208), 0u);
}

}  // namespace
}  // namespace nb

int main(int argc, char** argv) {
  // This process only reads the skin's tables; the program itself runs on the X server.
  return nb::test::RunX11Tests<QApplication>(argc, argv, "numbra-e2e-test",
                                             {.DrawOffscreen = true});
}
