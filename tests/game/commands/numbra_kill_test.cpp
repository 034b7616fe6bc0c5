// The real program killed at random moments while it writes, on a real X server (its own
// Xvfb), played with xdotool: a bitmap exported over an earlier one in a folder that refuses
// the temporary file, and the settings file with a second hard link, as backup snapshots
// leave it. Each time the next start finds the file whole, old or new; where a kill cut the
// picture off, that start puts the old one back and says so. Root ignores a folder's mode, so
// with root's rights the program runs as another user. A runtime folder that everybody may
// write, with another user's lock and socket in it, stops nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "collection/own_puzzle_settings.h"
#include "engine/game_state.h"
#include "foundation/nb_registry.h"
#include "foundation/option_settings.h"
#include "foundation/program_module.h"
#include "foundation/texts.h"
#include "game/window/main_skin.h"
#include "game/window/skin_resources.h"
#include "platform/settings_store.h"
#include "platform/single_instance.h"
#include "tests/game/built_in_skin.h"
#include "tests/support/other_users_copy.h"
#include "tests/support/run_tool.h"
#include "tests/support/wait_for.h"
#include "tests/support/x11_test_main.h"

namespace nb {
namespace {

using test::WaitFor;

constexpr uid_t kNobody = 65534;
constexpr int kFiles = 36;
constexpr int kSamples = 37;
constexpr int kSavePoint = 27;
constexpr int kField = 45;
// Two sizes of the picture, so that the old one and the new one differ.
constexpr int kPictureSizes[] = {2600, 3000};
constexpr int kOwnPuzzles = 3000;

QByteArray Slurp(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The size of a 24-bit BMP of Size × Size pixels.
qint64 PictureBytes(int size) {
  return 54 + static_cast<qint64>((size * 3 + 3) / 4 * 4) * size;
}

class KilledGame : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HaveX11Display()) GTEST_SKIP() << "no X server could be started";
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is missing";
    asOther_ = ::geteuid() == 0;
    // Everybody may pass through to the folders below; the user's own are the user's.
    ::chmod(QFile::encodeName(base_.path()).constData(), 0755);
    for (const QString& folder : {Home(), Config(), Runtime()}) {
      QDir().mkpath(folder);
      Own(folder);
    }
    ::chmod(QFile::encodeName(Runtime()).constData(), 0700);
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
    env_.insert("QT_QPA_PLATFORM", "xcb");
    env_.insert("HOME", Home());
    env_.insert("XDG_CONFIG_HOME", Config());
    env_.insert("XDG_CACHE_HOME", Home() + "/cache");
    env_.insert("XDG_RUNTIME_DIR", Runtime());
    env_.remove("LSAN_OPTIONS");
    MainSkinLayout();
  }
  void TearDown() override {
    if (game_.state() != QProcess::NotRunning) {
      game_.kill();
      game_.waitForFinished(30000);
    }
  }

  QString Home() const { return base_.path() + "/home"; }
  QString Config() const { return Home() + "/config"; }
  QString Runtime() const { return Home() + "/run"; }
  QString StoreFile() const { return Config() + "/Kelvora/registry.reg"; }
  QString Records() const { return Config() + "/Kelvora/pending-writes"; }
  // Hands a file or folder to the user the program runs as.
  void Own(const QString& path) const {
    if (asOther_) (void)!::chown(QFile::encodeName(path).constData(), kNobody, kNobody);
  }

  void MainSkinLayout() {
    skin_ = test::LoadBuiltInSkin((base_.path() + "/unused.reg").toStdString()).Layout;
  }

  test::ToolRun Tool(const QStringList& args) { return test::RunTool("xdotool", args, env_); }
  QStringList Windows(const QString& name) {
    const auto ids = Tool({"search", "--onlyvisible", "--name", name});
    return ids && !ids->isEmpty() ? ids->split('\n') : QStringList();
  }
  // Polls Condition every fifth of a millisecond; the microseconds since Since when it holds,
  // -1 at the bound.
  static qint64 PollUntil(const QElapsedTimer& since, const std::function<bool()>& condition,
                          int boundMs = 300000) {
    while (!condition()) {
      if (since.elapsed() > boundMs) return -1;
      QThread::usleep(200);
    }
    return since.nsecsElapsed() / 1000;
  }
  // Waits until the window named Name is shown and has the keyboard.
  void WaitForKeyboard(const QString& name) {
    QStringList ids;
    ASSERT_TRUE(WaitFor([&] { return !(ids = Windows(name)).isEmpty(); }))
        << name.toStdString() << " is not shown";
    ASSERT_TRUE(WaitFor([&] {
      const auto focus = Tool({"getwindowfocus"});
      return focus && ids.contains(*focus);
    })) << name.toStdString()
        << " has no keyboard";
  }
  void WaitUntilGone(const QString& name) {
    ASSERT_TRUE(WaitFor([&] { return Windows(name).isEmpty(); })) << name.toStdString() << " stays";
  }
  void ClickAt(QPoint p) {
    ASSERT_TRUE(Tool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"}));
  }
  void Click(int element) {
    ClickAt(origin_ + ToQRect(skin_.ElementRects[static_cast<size_t>(element)]).center());
  }
  void Key(const QString& keys) { ASSERT_TRUE(Tool({"key", "--delay", "30", keys})); }
  void Type(const QString& text) { ASSERT_TRUE(Tool({"type", "--delay", "20", "--", text})); }

  // Starts the program as `make run` does, as the user it runs as. True when it said at its
  // start that it put a file back (its information box, which is closed then); the main
  // window is shown after that.
  bool Start() {
    game_.setProcessEnvironment(env_);
    const bool other = asOther_;
    game_.setChildProcessModifier([other] {
      if (other &&
          (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        ::_exit(127);
    });
    game_.start("bash", {NUMBRA_RUN_SCRIPT, QCoreApplication::applicationDirPath() + "/.."});
    EXPECT_TRUE(game_.waitForStarted()) << "the program did not start";
    bool told = false;
    QString main;
    EXPECT_TRUE(WaitFor([&] {
      if (!Windows("^Informationen$").isEmpty()) return told = true;
      return !(main = MainWindow()).isEmpty() || game_.waitForFinished(0);
    })) << "neither the main window nor a message came";
    EXPECT_EQ(game_.state(), QProcess::Running) << "the program ended at its start";
    if (told) {
      const QStringList box = Windows("^Informationen$");
      Tool({"windowfocus", "--sync", box.front()});
      Key("Return");
      EXPECT_TRUE(WaitFor([&] { return !(main = MainWindow()).isEmpty(); }))
          << "no main window after the message";
    }
    const auto g = Tool({"getwindowgeometry", "--shell", main});
    for (const QString& line : g ? g->split('\n') : QStringList()) {
      if (line.startsWith("X=")) origin_.setX(line.mid(2).toInt());
      if (line.startsWith("Y=")) origin_.setY(line.mid(2).toInt());
    }
    return told;
  }
  QString MainWindow() {
    for (const QString& id : Windows("^Sudoku$")) {
      const auto g = Tool({"getwindowgeometry", "--shell", id});
      if (g && g->contains("WIDTH=1012")) return id;
    }
    return {};
  }
  void CloseAndWait() {
    Key("alt+F4");
    ASSERT_TRUE(game_.waitForFinished(60000)) << "the program did not end";
    EXPECT_EQ(game_.exitCode(), 0) << game_.readAllStandardError().toStdString();
  }
  void Kill() {
    ::kill(static_cast<pid_t>(game_.processId()), SIGKILL);
    ASSERT_TRUE(game_.waitForFinished(60000));
  }

  // The samples button opens the samples dialog; Enter takes its first entry.
  void ChooseFirstSample() {
    Click(kSamples);
    WaitForKeyboard("^Beispiele$");
    Key("Return");
    WaitUntilGone("^Beispiele$");
  }
  // Opens a popup with a click at a point, and waits until it is shown.
  void OpenPopupAt(QPoint at) {
    const auto shown = [&] {
      const auto ids = Tool({"search", "--onlyvisible", "--pid", QString::number(ProgramPid())});
      return ids ? static_cast<int>(ids->split('\n').size()) : 0;
    };
    const int windows = shown();
    ClickAt(at);
    ASSERT_TRUE(WaitFor([&] { return shown() > windows; })) << "the popup is not shown";
  }
  void OpenPopup(int element) {
    OpenPopupAt(origin_ + ToQRect(skin_.ElementRects[static_cast<size_t>(element)]).center());
  }
  // The program itself, below the script that started it.
  qint64 ProgramPid() {
    QFile children(QString("/proc/%1/task/%1/children").arg(game_.processId()));
    if (children.open(QIODevice::ReadOnly)) {
      const QByteArray first = children.readAll().trimmed().split(' ').front();
      if (!first.isEmpty()) return first.toLongLong();
    }
    return game_.processId();
  }

  // Files, "Spiel oder Liste speichern", the picture type, the name, the overwrite question,
  // the size: the export starts with the last key.
  void StartExport(const QString& file, int size) {
    ASSERT_NO_FATAL_FAILURE(OpenPopup(kFiles));
    Key("s");
    WaitForKeyboard("^Sudoku speichern$");
    const QString dialog = Windows("^Sudoku speichern$").front();
    const auto g = Tool({"getwindowgeometry", "--shell", dialog});
    ASSERT_TRUE(g);
    QPoint at;
    int height = 0;
    for (const QString& line : g->split('\n')) {
      if (line.startsWith("X=")) at.setX(line.mid(2).toInt());
      if (line.startsWith("Y=")) at.setY(line.mid(2).toInt());
      if (line.startsWith("HEIGHT=")) height = line.mid(7).toInt();
    }
    // The type list at the bottom, the name above it; the picture is the third type.
    ASSERT_NO_FATAL_FAILURE(OpenPopupAt(at + QPoint(300, height - 22)));
    Key("Down");
    Key("Down");
    Key("Return");
    ClickAt(at + QPoint(300, height - 51));
    Key("ctrl+a");
    Type(file);
    Key("Return");
    // The file exists: the dialog asks before it is replaced.
    ASSERT_TRUE(WaitFor([&] {
      const QStringList both = Windows("^Sudoku speichern$");
      const auto focus = Tool({"getwindowfocus"});
      return both.size() == 2 && focus && both.contains(*focus) && *focus != dialog;
    })) << "no overwrite question with the keyboard";
    Key("alt+j");
    WaitForKeyboard("^Bildgröße$");
    Key("ctrl+a");
    Type(QString::number(size));
    Key("Return");
  }

  QTemporaryDir base_;
  QProcessEnvironment env_;
  QProcess game_;
  SkinLayout skin_;
  QPoint origin_;
  bool asOther_ = false;
};

// What the records folder holds of writes (its lock aside).
QStringList RecordNames(const QString& records) {
  return QDir(records)
      .entryList(QDir::Files | QDir::Hidden | QDir::System)
      .filter(QRegularExpression("\\.(note|old|new|part)$"));
}

TEST_F(KilledGame, AnExportedPictureIsWholeAfterEveryKill) {
  // The pictures' folder takes no new name from the user, its picture the user may write.
  const QString pictures = base_.path() + "/pictures";
  QDir().mkpath(pictures);
  const QString file = pictures + "/brett.bmp";
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(1000, 'x'));
  }
  Own(file);
  ::chmod(QFile::encodeName(pictures).constData(), asOther_ ? 0755 : 0555);

  // Two whole exports first: the pictures of both sizes as the program writes them, and when,
  // after the size dialog's OK, the note of the write in place appears, the file is emptied,
  // the file is whole again and the write is done.
  QByteArray whole[2];
  qint64 noteUs = 0, emptiedUs = 0, filledUs = 0, doneUs = 0;
  qint64 oldSize = QFileInfo(file).size();
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(Start());
    ASSERT_NO_FATAL_FAILURE(ChooseFirstSample());
    ASSERT_NO_FATAL_FAILURE(StartExport(file, kPictureSizes[i]));
    QElapsedTimer t;
    t.start();
    qint64 noted = -1, emptied = -1, filled = -1;
    const qint64 newSize = PictureBytes(kPictureSizes[i]);
    const qint64 done = PollUntil(t, [&] {
      const qint64 size = QFileInfo(file).size();
      const QStringList records = RecordNames(Records());
      if (noted < 0 && !records.filter(".note").isEmpty()) noted = t.nsecsElapsed() / 1000;
      if (emptied < 0 && size != oldSize) emptied = t.nsecsElapsed() / 1000;
      if (filled < 0 && emptied >= 0 && size == newSize) filled = t.nsecsElapsed() / 1000;
      return filled >= 0 && records.isEmpty();
    });
    ASSERT_GE(done, 0) << "the picture was not written";
    ASSERT_GE(noted, 0) << "the picture was not written in place";
    noteUs = std::max(noteUs, done - noted);
    emptiedUs = std::max(emptiedUs, filled - emptied);
    filledUs = std::max(filledUs, done - filled);
    doneUs = std::max(doneUs, done);
    CloseAndWait();
    whole[i] = Slurp(file);
    oldSize = newSize;
  }

  // Killed at a moment of the whole export, of its part after the note, or of the file's
  // filling.
  std::mt19937 random(36);
  const auto upTo = [&](qint64 us) {
    return static_cast<unsigned long>(
        std::uniform_int_distribution<qint64>(0, std::max<qint64>(us, 1))(random));
  };
  int cutOff = 0;
  QByteArray before = whole[1];
  bool expectTold = false;
  constexpr int kRounds = 9;
  for (int round = 0; round <= kRounds; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const bool told = Start();
    const QByteArray now = Slurp(file);
    ASSERT_TRUE(now == whole[0] || now == whole[1]) << now.size() << " bytes";
    EXPECT_EQ(told, expectTold);
    if (expectTold) {
      EXPECT_TRUE(now == before) << "not the picture from before";
    }
    EXPECT_TRUE(RecordNames(Records()).isEmpty());
    if (round == kRounds) {
      CloseAndWait();
      break;
    }
    before = now;
    ASSERT_NO_FATAL_FAILURE(ChooseFirstSample());
    ASSERT_NO_FATAL_FAILURE(StartExport(file, kPictureSizes[round % 2]));
    QElapsedTimer t;
    t.start();
    switch (round % 3) {
      case 0:
        QThread::usleep(upTo(doneUs + doneUs / 10));
        break;
      case 1:
        ASSERT_GE(PollUntil(t, [&] { return !RecordNames(Records()).filter(".note").isEmpty(); }),
                  0);
        QThread::usleep(upTo(noteUs));
        break;
      default:
        ASSERT_GE(PollUntil(t, [&] { return QFileInfo(file).size() != before.size(); }), 0);
        QThread::usleep(upTo(emptiedUs / 2));
        break;
    }
    Kill();
    const QByteArray left = Slurp(file);
    expectTold = left != whole[0] && left != whole[1];
    cutOff += expectTold;
  }
  // Kills came in the middle of the file's bytes: the test met what it is about.
  EXPECT_GT(cutOff, 0);
}

// The settings file with a second name, as a backup's snapshot keeps it, and many own
// puzzles: the program writes its settings (a save point, and at its end the last game and
// the window positions), killed at random moments. After every kill the settings hold all
// they held, and the snapshot keeps its bytes.
TEST_F(KilledGame, TheSettingsFileWithASecondNameIsWholeAfterEveryKill) {
  const std::string puzzle =
      "530070000600195000098000060800060003400803001700020006060000280000419005000080079";
  {
    SettingsStore store(StoreFile().toStdString());
    SettingsStore::Transaction edits(store);
    for (uint32_t n = 1; n <= kOwnPuzzles; ++n)
      edits.WriteString(kSamplesKey, SampleValueName(n), puzzle);
    edits.Commit();
  }
  for (const QString& name : QDir(Config() + "/Kelvora").entryList(QDir::Files | QDir::Hidden))
    Own(Config() + "/Kelvora/" + name);
  Own(Config() + "/Kelvora");
  std::string problem;
  SettingsStore::SetProblemReporter([&](const std::string& message) { problem = message; });
  // What the settings must hold after every run, however it ended.
  const auto expectWhole = [&](const char* when) {
    SCOPED_TRACE(when);
    problem.clear();
    SettingsStore store(StoreFile().toStdString());
    EXPECT_EQ(store.ValueNames(kSamplesKey).size(), static_cast<size_t>(kOwnPuzzles));
    const auto last = store.ReadBinary(kSettingsKey, "SaveLastGame");
    EXPECT_TRUE(last && last->size() == 220u);
    const auto memory = store.ReadBinary(kSettingsKey, "Memory");
    EXPECT_TRUE(memory && memory->size() == 1872u);
    EXPECT_EQ(problem, "");
  };

  // A move on an open field, stored in save point Slot, then the end; once a kill has come,
  // the clicks and keys go nowhere.
  const std::string sample = LoadStr(TextId::FirstBuiltInPuzzle);
  std::vector<int> open;
  for (int i = 0; i < 81; ++i)
    if (sample[static_cast<size_t>(i)] == '0') open.push_back(i);
  const auto play = [&](int slot) {
    const auto at = [&](int element) {
      const QPoint p = origin_ + ToQRect(skin_.ElementRects[static_cast<size_t>(element)]).center();
      Tool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
    };
    at(kField + open[static_cast<size_t>(slot)]);
    Tool({"key", QString::number(slot % 9 + 1)});
    at(kSavePoint + slot);
    Tool({"key", "alt+F4"});
  };

  // The program's own settings first, and how long the move, the save point and the end take.
  EXPECT_FALSE(Start());
  ASSERT_NO_FATAL_FAILURE(ChooseFirstSample());
  QElapsedTimer t;
  t.start();
  play(0);
  ASSERT_TRUE(game_.waitForFinished(60000));
  const qint64 writingUs = t.nsecsElapsed() / 1000;
  expectWhole("after a normal end");

  std::mt19937 random(2101);
  const QString snapshot = Config() + "/snapshot.reg";
  for (int slot = 1; slot < 9; ++slot) {
    SCOPED_TRACE(testing::Message() << "round " << slot);
    QFile::remove(snapshot);
    ASSERT_EQ(
        ::link(QFile::encodeName(StoreFile()).constData(), QFile::encodeName(snapshot).constData()),
        0);
    const QByteArray kept = Slurp(snapshot);
    EXPECT_FALSE(Start());
    const pid_t program = static_cast<pid_t>(game_.processId());
    const auto delay = std::uniform_int_distribution<qint64>(0, writingUs)(random);
    std::thread killer([program, delay] {
      QThread::usleep(static_cast<unsigned long>(delay));
      ::kill(program, SIGKILL);
    });
    play(slot);
    killer.join();
    ASSERT_TRUE(game_.waitForFinished(60000));
    expectWhole("after the kill");
    EXPECT_TRUE(Slurp(snapshot) == kept) << "the snapshot changed with the settings";
  }
  SettingsStore::SetProblemReporter(nullptr);
}

// A runtime folder that everybody may write, as /tmp, where another user holds the game's
// lock and answers on its socket: the game neither ends nor hands itself over to that user.
TEST_F(KilledGame, AnotherUsersLockAndSocketInASharedRuntimeFolderStopNothing) {
  if (!asOther_) GTEST_SKIP() << "no other user without root's rights";
  asOther_ = false;  // the game runs as the test's user, the other copy as another one
  const QString shared = base_.path() + "/shared";
  QDir().mkpath(shared);
  ::chmod(QFile::encodeName(shared).constData(), 01777);
  env_.insert("XDG_RUNTIME_DIR", shared);
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config()));
  const SingleInstance names(QStringLiteral("VADIRUDODED"), QStringLiteral("TSudokuMainForm"),
                             shared, SingleInstance::DefaultScope());
  qunsetenv("XDG_CONFIG_HOME");
  test::AnotherUsersCopy other(names.LockPath(), names.SocketPath(), false);
  ASSERT_TRUE(other.Started());
  EXPECT_FALSE(Start());
  EXPECT_FALSE(MainWindow().isEmpty());
  EXPECT_EQ(game_.state(), QProcess::Running);
  EXPECT_TRUE(other.Connections().empty()) << "the game spoke to another user's socket";
  ASSERT_NO_FATAL_FAILURE(CloseAndWait());
}

}  // namespace
}  // namespace nb

int main(int argc, char** argv) {
  // This process only reads the skin's tables; the program itself runs on the X server.
  return nb::test::RunX11Tests<QApplication>(argc, argv, "numbra-kill-test",
                                             {.DrawOffscreen = true});
}
