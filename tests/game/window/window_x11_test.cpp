// The main window on a real X server: its true shape on the screen, and the program started
// and closed like a player would. The tests start their own Xvfb unless NUMBRA_TEST_DISPLAY
// names a display; without an X server they are skipped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPalette>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "foundation/nb_messages.h"
#include "game/window/numbra_windows.h"
#include "game/window/qt_engine_platform.h"
#include "game/window/skin_resources.h"
#include "platform/error_box.h"
#include "platform/form_font.h"
#include "platform/mask_region.h"
#include "tests/game/window/window_test_support.h"
#include "tests/support/run_tool.h"
#include "tests/support/server_input.h"
#include "tests/support/wait_for.h"
#include "tests/support/x11_test_main.h"
#include "ui_option_wnd.h"

namespace nb {
namespace {

using test::RunTool;
using test::WaitFor;

using X11Window = test::X11Test;

TEST_F(X11Window, TheWindowHasTheSkinsShape) {
  testing::TempSettings settings;
  settings.options.DockingStateWnd = true;
  settings.options.ShowStateWnd = true;
  QtEnginePlatform platform;
  SetErrorBoxHook([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
  MainFormContext context = testing::TestFormContext(settings, platform);
  context.ScreenSize = {};  // the X server's own screen
  NumbraWindows windows(std::move(context));
  TSudokuMainForm& form = windows.MainForm();
  form.Commands().Action_SamplesExecute();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form)) << "the window was not shown";

  const QImage& picture = form.Skin().MainImage;
  const QRegion shape = form.Skin().Shape();
  const QRect frame(form.pos(), form.size());
  QScreen* screen = QGuiApplication::primaryScreen();
  // Wait until the server shows the window's picture.
  QImage shot;
  QElapsedTimer timer;
  timer.start();
  const QPoint probe(500, 300);
  do {
    QCoreApplication::processEvents();
    shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  } while (shot.pixel(frame.topLeft() + probe) != picture.pixel(probe) && timer.elapsed() < 60000);
  // What the server showed is kept for a look only when it differs; each run has a file of its
  // own.
  QTemporaryFile kept(QDir::tempPath() + "/numbra-window-x11-XXXXXX.png");
  kept.setAutoRemove(false);
  auto keepShot = [&] {
    if (kept.open() && shot.save(&kept, "PNG")) return kept.fileName().toStdString();
    return std::string("(not saved)");
  };

  int inside = 0, outside = 0;
  for (int y = 0; y < frame.height(); y += 3) {
    for (int x = 0; x < frame.width(); x += 3) {
      const QRgb own = picture.pixel(x, y);
      const QRgb seen = shot.pixel(frame.x() + x, frame.y() + y);
      if (shape.contains(QPoint(x, y))) {
        ++inside;
        ASSERT_EQ(seen, own) << "inside at " << x << "," << y << ", screen in " << keepShot();
      } else if (own != qRgb(0, 0, 0)) {
        ++outside;
        ASSERT_EQ(seen, qRgb(0, 0, 0))
            << "outside at " << x << "," << y << ", screen in " << keepShot();
      }
    }
  }
  EXPECT_GT(inside, 70000);
  EXPECT_GT(outside, 40);  // the corners and the notches of the top edge

  // The status bar sits docked under the window.
  const QRect bar(windows.StateWnd().pos(), windows.StateWnd().size());
  EXPECT_EQ(bar.topLeft(), frame.bottomLeft() + QPoint(0, 1));
  SetErrorBoxHook(nullptr);
}

// Counts the activations a window receives.
class ActivationCount : public QObject {
 public:
  explicit ActivationCount(QWidget& w) : window_(w) { window_.installEventFilter(this); }
  ~ActivationCount() override { window_.removeEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::WindowActivate) ++count;
    return false;
  }

 private:
  QWidget& window_;
};

TEST_F(X11Window, TheOptionsWindowStaysWhileTheStatusBarComesAndGoesAndItsSkinsReshape) {
  testing::TempSettings settings;
  settings.options.DockingStateWnd = true;
  settings.options.ShowStateWnd = true;
  QtEnginePlatform platform;
  SetErrorBoxHook([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
  MainFormContext context = testing::TestFormContext(settings, platform);
  context.ScreenSize = {};
  // The example skin lies beside the test program.
  context.ProgramDir = QCoreApplication::applicationDirPath();
  NumbraWindows windows(std::move(context));
  TSudokuMainForm& form = windows.MainForm();
  TOptionWnd& options = windows.OptionWnd();
  Ui::TOptionWnd& f = options.Form();
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form)) << "the window was not shown";
  form.Commands().Action_OptionsExecute();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&options)) << "the window was not shown";
  ASSERT_TRUE(WaitFor([&] { return options.isActiveWindow(); }))
      << "the options window did not become active";

  // The activation changes of the bar arrive late; the window outlives them. Each turn ends
  // once the bar's activation has arrived and the server and the program agree that the options
  // window has the keyboard, or the window is gone.
  test::ServerInput keyboard(qEnvironmentVariable("DISPLAY").toStdString());
  auto optionsHaveTheKeyboard = [&] {
    return options.isActiveWindow() && keyboard.FocusWindow() == options.winId();
  };
  for (bool shown : {false, true}) {
    ActivationCount bar(windows.StateWnd());
    QTest::mouseClick(f.CheckBox_StateWndAutostart, Qt::LeftButton);
    // A window manager hands the new bar the focus a moment later.
    if (shown)
      QTimer::singleShot(50, &windows.StateWnd(), [&] { windows.StateWnd().activateWindow(); });
    EXPECT_TRUE(WaitFor([&] { return windows.StateWnd().isVisible() == shown; }))
        << "the status bar did not " << (shown ? "come" : "go");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return (bar.count > 0 || !shown) && (optionsHaveTheKeyboard() || !options.isVisible());
        },
        60000))
        << "the activation did not settle (" << shown << ")";
    EXPECT_TRUE(options.isVisible()) << shown;
  }

  QTest::mouseClick(f.BitBtn_Skins, Qt::LeftButton);
  ASSERT_TRUE(options.SkinPaneShown());
  QListView* list = f.ListBox_Skins;
  ASSERT_EQ(list->model()->rowCount(), 2);
  EXPECT_EQ(options.SkinRowLook(0, false).Caption, "Standard-Skin");
  EXPECT_EQ(options.SkinRowLook(1, false).Caption, "Nacht");
  EXPECT_EQ(list->currentIndex().row(), 0);
  const QSize builtInSize = form.size();
  const QRegion builtInShape = form.Skin().Shape();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(1, 0)).center());
  EXPECT_EQ(form.Skin().SkinName, "Nacht");
  EXPECT_NE(form.Skin().Shape(), builtInShape);
  EXPECT_TRUE(WaitFor([&] { return form.size() == form.Skin().ImageNormState.size(); }))
      << "the window did not take the skin's size";
  QTest::keyClick(list, Qt::Key_Up);
  EXPECT_EQ(form.Skin().SkinName, "Standard-Skin");
  EXPECT_TRUE(WaitFor([&] { return form.size() == builtInSize; }))
      << "the window did not take the built-in skin's size";

  QTest::keyClick(&options, Qt::Key_Escape);
  EXPECT_FALSE(options.isVisible());
  SetErrorBoxHook(nullptr);
}

// Triangles of 8 pixels in cells of 10 x 9, row by row from the top of the window.
std::vector<uint8_t> SmallTriangles(int count, int width) {
  std::vector<int> words;
  for (int i = 0; i < count; ++i) {
    const int x = 10 * (i % (width / 10)), y = 30 + 9 * (i / (width / 10));
    words.insert(words.end(), {x + 1, y + 1, x + 8, y + 1, x + 1, y + 8, -1});
  }
  return testing::Words(words);
}

// Whether the server shows Form's picture at its shape: a sample of the shape's rectangles,
// each at a pixel the root window's black cannot stand for.
bool ShowsItsPicture(TSudokuMainForm& form) {
  const QImage& picture = form.Skin().MainImage;
  QScreen* screen = QGuiApplication::primaryScreen();
  const QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  int seen = 0, compared = 0;
  int n = 0;
  for (const QRect& r : form.Skin().Shape()) {
    if (n++ % 97 != 0) continue;
    const QPoint p = r.center();
    if (picture.pixel(p) == qRgb(0, 0, 0)) continue;
    ++compared;
    seen += shot.pixel(form.pos() + p) == picture.pixel(p);
  }
  return compared > 0 && seen == compared;
}

// A skin's shape past what the server takes in one request is refused like any skin the game
// cannot use, and the built-in skin shows; a window never goes invisible.
TEST_F(X11Window, ASkinOfManySmallHolesShowsEitherItselfOrTheBuiltInSkin) {
  const struct {
    const char* what;
    int holes;
    bool loaded;
  } cases[] = {{"4000 holes", 4000, true}, {"5000 holes", 5000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TempSettings settings;
    testing::SkinParts skin = testing::SkinParts::FromBuiltIn();
    skin.rcdata[skinres::kWndMaskSub] = SmallTriangles(c.holes, 1012);
    ASSERT_NO_FATAL_FAILURE(skin.Write(settings.Path(), "NbSkinLoch.dll"));
    settings.registry.WriteRegString("LastSkinDLL", "NbSkinLoch.dll");
    std::vector<std::string> errors;
    SetErrorBoxHook([&](const QString& text) { errors.push_back(text.toStdString()); });
    QtEnginePlatform platform;
    MainFormContext context = testing::TestFormContext(settings, platform);
    context.ScreenSize = {};
    TSudokuMainForm form(context);
    form.SetOnTerminate([] {});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.Skin().SkinName, c.loaded ? "Probe" : "Standard-Skin");
    EXPECT_EQ(errors, c.loaded ? std::vector<std::string>{}
                               : std::vector<std::string>{LoadStr(TextId::SkinDataError)});
    EXPECT_LE(form.Skin().Shape().rectCount(), kMaxWindowShapeRects);
    EXPECT_TRUE(WaitFor([&] { return ShowsItsPicture(form); }))
        << "the server does not show the window in its shape of " << form.Skin().Shape().rectCount()
        << " rectangles";
    SetErrorBoxHook(nullptr);
  }
}

// The most rectangles the game lets a shape have are shown by the server.
TEST_F(X11Window, AShapeOfTheMostRectanglesShows) {
  QWidget w(nullptr, Qt::Window | Qt::FramelessWindowHint);
  w.setFixedSize(900, 200);
  w.setAutoFillBackground(true);
  QPalette palette = w.palette();
  palette.setColor(QPalette::Window, QColor(255, 0, 0));
  w.setPalette(palette);
  std::vector<QRect> rects;
  for (int i = 0; i < kMaxWindowShapeRects; ++i)
    rects.emplace_back(2 * (i % 450), 2 * (i / 450), 1, 1);
  QRegion shape;
  shape.setRects(rects.data(), static_cast<int>(rects.size()));
  ASSERT_EQ(shape.rectCount(), kMaxWindowShapeRects);
  w.setMask(shape);
  w.move(0, 0);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QScreen* screen = QGuiApplication::primaryScreen();
  auto shows = [&] {
    const QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint last = w.pos() + rects.back().topLeft();
    return shot.pixel(w.pos()) == qRgb(255, 0, 0) && shot.pixel(last) == qRgb(255, 0, 0) &&
           shot.pixel(w.pos() + QPoint(1, 0)) != qRgb(255, 0, 0);
  };
  EXPECT_TRUE(WaitFor(shows)) << "a shape of " << kMaxWindowShapeRects
                              << " rectangles is not shown";
}

TEST_F(X11Window, AMessageBoxShowsItsLinesWhole) {
  // TextId::RestartWarning, the save point's warning: three lines, none broken on a 1280-pixel
  // screen.
  const QString text = QString::fromStdString(LoadStr(TextId::RestartWarning));
  const QStringList lines = text.split('\n');
  ASSERT_EQ(lines.size(), 3);
  QWidget* label = nullptr;
  int shownHeight = 0, shownWidth = 0;
  bool wraps = true;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<MessageDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    auto* message = dlg->findChild<QLabel*>("Message");
    ASSERT_NE(message, nullptr);
    label = message;
    wraps = message->wordWrap();
    shownWidth = message->width();
    shownHeight = message->height();
    QTest::mouseClick(dlg->ButtonFor(mrOk), Qt::LeftButton);
  });
  EXPECT_EQ(MessageDlgId(TextId::RestartWarning, MsgDlgType::Warning, mbOK | mbCancel), mrOk);
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(wraps);
  const QFontMetrics fm(QApplication::font());
  for (const QString& line : lines) EXPECT_LE(fm.horizontalAdvance(line), shownWidth);
  EXPECT_LT(shownHeight, 4 * fm.lineSpacing());

  // A longer line, still narrower than half the screen, stays whole as well.
  QString longLine = "Wort";
  while (fm.horizontalAdvance(longLine + " Wort") < 1280 / 2) longLine += " Wort";
  MessageDialog dlg(longLine, MsgDlgType::Information, mbOK);
  dlg.show();
  auto* message = dlg.findChild<QLabel*>("Message");
  ASSERT_NE(message, nullptr);
  EXPECT_FALSE(message->wordWrap());
  EXPECT_GE(message->width(), fm.horizontalAdvance(longLine));
}

// A window that notes the clicks and keys it gets.
class InputLog : public QWidget {
 public:
  std::vector<std::string> seen;

 protected:
  void mousePressEvent(QMouseEvent*) override { seen.push_back("press"); }
  void keyPressEvent(QKeyEvent* e) override { seen.push_back("key " + e->text().toStdString()); }
};

// While the engine's pumps hold the input back, the player's clicks and keys stay in the
// queue; afterwards they arrive, in their order.
TEST_F(X11Window, HeldBackInputWaitsInTheQueue) {
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is missing";
  const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  InputLog log;
  log.setGeometry(100, 100, 200, 200);
  log.show();
  log.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&log)) << "the window did not become active";
  const QPoint centre = log.mapToGlobal(QPoint(100, 100));

  QtEnginePlatform platform;
  platform.HoldBackInput(true);
  ASSERT_TRUE(RunTool("xdotool",
                      {"mousemove", QString::number(centre.x()), QString::number(centre.y()),
                       "click", "1", "key", "5"},
                      env));
  // The server has sent both; a second of pumping leaves them waiting.
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 1000) {
    platform.DispatchOneMessage();
    platform.Sleep(5);
  }
  EXPECT_TRUE(log.seen.empty());

  platform.HoldBackInput(false);
  t.restart();
  while (log.seen.size() < 2 && t.elapsed() < 30000) {
    platform.DispatchOneMessage();
    platform.Sleep(5);
  }
  EXPECT_EQ(log.seen, (std::vector<std::string>{"press", "key 5"}));
}

TEST_F(X11Window, TheProgramStartsAndEndsByItsCloseButton) {
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is missing";
  QTemporaryDir config;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("XDG_CONFIG_HOME", config.path());
  env.insert("LSAN_OPTIONS", "suppressions=" NUMBRA_LSAN_SUPPRESSIONS);

  QProcess numbra;
  numbra.setProcessEnvironment(env);
  numbra.start(QCoreApplication::applicationDirPath() + "/numbra", {});
  ASSERT_TRUE(numbra.waitForStarted()) << "the program did not start";
  const auto id =
      RunTool("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Sudoku$"}, env);
  ASSERT_TRUE(id && !id->isEmpty());
  const QString window = id->split('\n').first();
  const auto geometry = RunTool("xdotool", {"getwindowgeometry", "--shell", window}, env);
  ASSERT_TRUE(geometry);
  int x = 0, y = 0;
  for (const QString& line : geometry->split('\n')) {
    if (line.startsWith("X=")) x = line.mid(2).toInt();
    if (line.startsWith("Y=")) y = line.mid(2).toInt();
  }
  EXPECT_EQ(QPoint(x, y), QPoint((1280 - 1012) / 2, (1024 - 695) / 2));
  // The close button.
  ASSERT_TRUE(RunTool("xdotool",
                      {"mousemove", QString::number(x + 20), QString::number(y + 20), "click", "1"},
                      env));
  ASSERT_TRUE(numbra.waitForFinished(30000)) << "the program did not end";
  EXPECT_EQ(numbra.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(numbra.exitCode(), 0) << numbra.readAllStandardError().toStdString();

  SettingsStore store((config.path() + "/Kelvora/registry.reg").toStdString());
  const auto last = store.ReadBinary(kSettingsKey, "SaveLastGame");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->size(), 220u);
  EXPECT_EQ(store.ReadInteger(kSettingsKey, "MainWndPosX"), x);
  EXPECT_EQ(store.ReadString(kSettingsKey, "LastSkinDLL"), "");
}

TEST_F(X11Window, ASecondStartTellsThatTheRunningCopyDoesNotAnswer) {
  if (QStandardPaths::findExecutable("xdotool").isEmpty()) GTEST_SKIP() << "xdotool is missing";
  QTemporaryDir config;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISPLAY", qEnvironmentVariable("DISPLAY"));
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.insert("XDG_CONFIG_HOME", config.path());
  env.insert("XDG_RUNTIME_DIR", config.path());
  env.insert("LSAN_OPTIONS", "suppressions=" NUMBRA_LSAN_SUPPRESSIONS);
  const QString program = QCoreApplication::applicationDirPath() + "/numbra";

  QProcess first;
  first.setProcessEnvironment(env);
  first.start(program, {});
  ASSERT_TRUE(first.waitForStarted()) << "the first copy did not start";
  // Its main window, not the status bar that comes first: the main window answers a second
  // copy from the moment it is shown.
  ASSERT_TRUE(RunTool("xdotool",
                      {"search", "--sync", "--onlyvisible", "--all", "--pid",
                       QString::number(first.processId()), "--name", "^Sudoku$"},
                      env));
  // The running copy stops answering.
  ASSERT_EQ(kill(static_cast<pid_t>(first.processId()), SIGSTOP), 0);

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(program, {});
  ASSERT_TRUE(second.waitForStarted()) << "the second copy did not start";
  // After its wait the second copy says why nothing came to the front, in an error box.
  const auto box = RunTool("xdotool",
                           {"search", "--sync", "--onlyvisible", "--all", "--pid",
                            QString::number(second.processId()), "--name", "^Fehler$"},
                           env);
  EXPECT_TRUE(box && !box->isEmpty());
  EXPECT_EQ(second.state(), QProcess::Running);
  second.kill();
  second.waitForFinished(10000);

  kill(static_cast<pid_t>(first.processId()), SIGCONT);
  first.terminate();
  EXPECT_TRUE(first.waitForFinished(30000)) << "the first copy did not end";
}

}  // namespace
}  // namespace nb

int main(int argc, char** argv) {
  return nb::test::RunX11Tests<QApplication>(argc, argv, "numbra-window-x11-test",
                                             {.Prepare = [] { nb::InstallFormFonts(); }});
}
