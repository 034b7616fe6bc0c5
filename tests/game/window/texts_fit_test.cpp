// Every window and dialog of the game, opened as the player opens them, shows each of its texts
// whole in the form font, and no text lies over another.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <set>

#include "collection/bitmap/bitmap_size_dlg.h"
#include "collection/halloffame/end_game_dlg.h"
#include "collection/halloffame/hall_of_fame_dlg.h"
#include "collection/halloffame/hall_of_fame_table.h"
#include "collection/print/dialog_template.h"
#include "collection/print/print_dialog.h"
#include "collection/print/print_options.h"
#include "collection/print/printer_setup.h"
#include "foundation/option_settings.h"
#include "foundation/texts.h"
#include "game/window/help_dlg.h"
#include "game/window/numbra_windows.h"
#include "game/window/option_wnd.h"
#include "game/window/qt_engine_platform.h"
#include "game/window/skin_resources.h"
#include "platform/error_box.h"
#include "platform/message_dialog.h"
#include "platform/windows1252.h"
#include "tests/game/window/window_test_support.h"
#include "tests/support/text_fit.h"

namespace nb {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

void ExpectTextsFit(const QWidget& window, const std::string& what,
                    const test::WidestValues& widest = {}) {
  EXPECT_EQ(test::TextFitReport(window, widest), "") << what;
}

void ShowAndCheck(QWidget& window, const std::string& what, const test::WidestValues& widest = {}) {
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << what;
  ExpectTextsFit(window, what, widest);
}

// The widest values the labels that show values can show.
constexpr int kBuiltInPuzzles = 80;
// Players keep thousands of own puzzles; the program is built for 10,000.
constexpr int kOwnPuzzlesAtScale = 10000;
constexpr int kLastDirection = 8;
constexpr int kLastNumShift = 9;
// The solver fills the free fields in one step, then each step strikes at least one of at most
// 81 x 8 candidates.
constexpr int kMostSolverSteps = 1 + kCellCount * 8;
// The clock shows at most 9:59:59.9; the hall of fame takes the step counter as it stands.
constexpr uint32_t kLongestShownMs = 35999900;
constexpr int32_t kMostHallOfFameSteps = 9999;

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}
// Every digit as wide as the widest digit: the number of the last own puzzle in its last form.
QString WidestSampleNumber() {
  return QStringLiteral("%1.%2.%3")
      .arg(kBuiltInPuzzles + kOwnPuzzlesAtScale)
      .arg(kLastDirection)
      .arg(kLastNumShift);
}
QString WidestGameNumberText() {
  return Q(FormatId(TextId::GameNumberLabel, {WidestSampleNumber().toStdString()}));
}
test::WidestValues StatusWindowWidest() {
  const QStringList number{WidestGameNumberText(), Q(FormatId(TextId::GameNumberLabel, {"-----"}))};
  return {{"Label_StatusLine_GameNumber1", number}, {"Label_StatusLine_GameNumber2", number}};
}
test::WidestValues OptionsWindowWidest() {
  QStringList speeds;
  for (int p = 0; p <= 25; ++p) speeds << VelocityLabel(p, StepDelayOfVelocity(p));
  return {{"Label_Velocity", speeds}};
}
test::WidestValues SamplesDialogWidest() {
  return {{"Label_RNumber", {WidestSampleNumber()}},
          {"Label_Fields", {QString::number(kCellCount)}},
          {"Label_Steps", {QString::number(kMostSolverSteps), QStringLiteral("?")}}};
}
test::WidestValues OwnPuzzleEditorWidest() {
  return {
      {"Label_BesteMoeglichkeit",
       {Q(FormatId(TextId::ReducerProgress, {int64_t{kCellCount}, int64_t{kMostSolverSteps}}))}},
      {"StatusPanel_Fields", {Q(FormatId(TextId::FieldCountLabel, {int64_t{kCellCount}}))}},
      {"StatusPanel_Steps",
       {Q(FormatId(TextId::StepCountLabel, {int64_t{kMostSolverSteps}})),
        Q(LoadStr(TextId::StepCountUnknownLabel))}},
      {"StatusPanel_Mode", {Q(LoadStr(TextId::ManualCaption)), Q(LoadStr(TextId::AutoCaption))}}};
}

class GameTextsFit : public ::testing::Test {
 protected:
  GameTextsFit() {
    testing::QtApp();
    SetErrorBoxHook([this](const QString& text) { errors.push_back(text.toStdString()); });
    MainFormContext context = testing::TestFormContext(settings, platform, [] {});
    // The samples dialog is opened for real and looked at, not answered.
    context.ChooseSample = {};
    windows = std::make_unique<NumbraWindows>(std::move(context));
    windows->MainForm().SetOnTerminate([] {});
  }
  ~GameTextsFit() override { SetErrorBoxHook(nullptr); }

  QAction* Action(const char* name) {
    QAction* a = windows->MainForm().Actions().FindAction(QString::fromLatin1(name));
    EXPECT_TRUE(a) << name;
    return a;
  }
  // Runs a command that opens modal dialogs; Visit gets each one that comes up and returns
  // True when the one it waits for has been checked, which then is cancelled. False when that
  // never happened.
  static bool RunModal(const std::function<void()>& command,
                       const std::function<bool(QDialog&)>& visit) {
    bool done = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible() || !visit(*dialog)) return;
      done = true;
      timer.stop();
      dialog->reject();
    });
    timer.start();
    command();
    return done;
  }

  testing::TempSettings settings;
  QtEnginePlatform platform;
  std::unique_ptr<NumbraWindows> windows;
  std::vector<std::string> errors;
};

TEST_F(GameTextsFit, MainStatusAndOptionsWindows) {
  ShowAndCheck(windows->MainForm(), "main window");
  ShowAndCheck(windows->StateWnd(), "status window", StatusWindowWidest());
  TOptionWnd& options = windows->OptionWnd();
  ShowAndCheck(options, "options window", OptionsWindowWidest());
  options.BitBtn_SkinsClick();
  QCoreApplication::processEvents();
  ExpectTextsFit(options, "options window with its skin list");
  EXPECT_TRUE(errors.empty()) << Joined(errors);
}

TEST_F(GameTextsFit, SamplesDialogAndTheOwnPuzzleEditor) {
  windows->MainForm().show();
  // The samples dialog, then the editor it opens, then the samples dialog again.
  QDialog* samples = nullptr;
  bool editorSeen = false;
  EXPECT_TRUE(RunModal([this] { Action("Action_Samples")->trigger(); },
                       [&](QDialog& d) {
                         if (!samples) {
                           samples = &d;
                           ExpectTextsFit(d, "samples dialog", SamplesDialogWidest());
                           auto* own = d.findChild<QAbstractButton*>("Button_UserDef");
                           EXPECT_TRUE(own);
                           if (own) QTimer::singleShot(0, own, &QAbstractButton::click);
                           return false;
                         }
                         if (&d != samples) {
                           editorSeen = true;
                           ExpectTextsFit(d, "own-puzzle editor", OwnPuzzleEditorWidest());
                           d.reject();
                           return false;
                         }
                         return editorSeen;
                       }));
  EXPECT_TRUE(editorSeen);
  EXPECT_TRUE(errors.empty()) << Joined(errors);
}

TEST_F(GameTextsFit, EveryPageOfTheHelpDialog) {
  windows->MainForm().show();
  std::set<std::string> pages;
  const bool shown = RunModal(
      [this] { Action("Action_Help_Help")->trigger(); },
      [&pages](QDialog& d) {
        auto* help = qobject_cast<THelpDlg*>(&d);
        if (!help) return false;
        for (int row = 0; row < help->ListBox->count(); ++row) {
          help->ListBox->setCurrentRow(row);
          QCoreApplication::processEvents();
          QWidget* page = help->PageControl->currentWidget();
          pages.insert(page->objectName().toStdString());
          // A page with pages of its own shows each of them.
          QStackedWidget* inner = nullptr;
          for (QStackedWidget* s : {help->PageControl_GUI, help->PageControl_Menu})
            if (s && page->isAncestorOf(s)) inner = s;
          const int count = inner ? inner->count() : 1;
          for (int i = 0; i < count; ++i) {
            if (inner) inner->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const QString name = inner ? inner->currentWidget()->objectName() : page->objectName();
            ExpectTextsFit(d, "help page " + name.toStdString());
          }
        }
        return true;
      });
  EXPECT_TRUE(shown);
  EXPECT_EQ(pages.size(), static_cast<size_t>(THelpDlg::kPageCount));
}

TEST_F(GameTextsFit, AboutPageAndPrinterSetUp) {
  windows->MainForm().show();
  const struct {
    const char* what;
    std::function<void()> open;
  } commands[] = {
      {"about page",
       [this] {
         for (QAction* a : windows->MainForm().Actions().PopupMenu_Help()->actions())
           if (a->objectName() == "PopupMenu_Help_About") a->trigger();
       }},
      {"printer set-up", [this] { Action("Action_Files_PrinterSetup")->trigger(); }},
  };
  for (const auto& c : commands)
    EXPECT_TRUE(RunModal(c.open, [&c](QDialog& d) {
      ExpectTextsFit(d, c.what);
      return true;
    })) << c.what;
}

TEST_F(GameTextsFit, HallOfFameWithTenEntries) {
  THallOfFameDlg dlg([](uint32_t id) { return LoadImageBitmap(ProgramModule(), id); });
  THallOfFameTable table;
  for (size_t i = 0; i < table.Entries.size(); ++i)
    table.Entries[i] = {"Spieler " + std::to_string(i + 1), 3600000 + static_cast<uint32_t>(i),
                        static_cast<int32_t>(100 + i)};
  dlg.SetTable("Sudoku Nr. 80", table);
  ShowAndCheck(dlg, "hall of fame");
  // The table as wide as its values get: the last own puzzle's number, the longest time the
  // clock shows and long games.
  for (auto& e : table.Entries) e = {e.Name, kLongestShownMs, kMostHallOfFameSteps};
  dlg.SetTable(
      Q(FormatId(TextId::HallOfFameTitle, {std::to_string(kBuiltInPuzzles + kOwnPuzzlesAtScale)})),
      table);
  QCoreApplication::processEvents();
  ExpectTextsFit(dlg, "hall of fame with the widest values");
}

// The name dialog takes 15 characters of any width: the widest of them still fit their line,
// whole and with the " :" after them, beside names of the usual width.
TEST_F(GameTextsFit, HallOfFameWithTheWidestNames) {
  THallOfFameDlg dlg([](uint32_t id) { return LoadImageBitmap(ProgramModule(), id); });
  const std::string widest[] = {std::string(kHallOfFameNameMax, 'W'),
                                std::string(kHallOfFameNameMax, '\x89'),  // per mille
                                std::string(kHallOfFameNameMax, '\x97'),  // em dash
                                std::string(kHallOfFameNameMax, '@'), "Spieler"};
  THallOfFameTable table;
  for (size_t i = 0; i < std::size(widest); ++i)
    table.Entries[i] = {widest[i], 60000 + static_cast<uint32_t>(i), 100};
  dlg.SetTable("Sudoku Nr. 80", table);
  ShowAndCheck(dlg, "hall of fame with the widest names");
  const QStringList lines = dlg.LabelText("Label_Names_yellow").split('\n');
  ASSERT_EQ(lines.size(), 10);
  for (size_t i = 0; i < std::size(widest); ++i) {
    const QString name = QString::fromStdString(Windows1252ToUtf8(widest[i]));
    EXPECT_TRUE(lines[static_cast<int>(i)].startsWith(name + " "))
        << lines[static_cast<int>(i)].toStdString();
    EXPECT_TRUE(lines[static_cast<int>(i)].endsWith(":"))
        << lines[static_cast<int>(i)].toStdString();
  }
  EXPECT_EQ(dlg.LabelText("Label_Names_black"), dlg.LabelText("Label_Names_yellow"));
}

TEST_F(GameTextsFit, DialogsOfTheFileCommands) {
  TPrintOptions options;
  for (const char* name : {"PrintDialog", "PrintListDialog"}) {
    const DlgTemplate* t = FindDialogTemplate(name);
    ASSERT_TRUE(t) << name;
    TPrintDialog print(*t, options);
    ShowAndCheck(print, name);
  }
  bool showHint = true;
  TBitmapSizeDlg bitmapSize(showHint, QPixmap(8, 8));
  ShowAndCheck(bitmapSize, "bitmap size dialog");
  ASSERT_TRUE(windows->EndGameDlg());
  ShowAndCheck(*windows->EndGameDlg(), "name dialog");
  windows->EndGameDlg()->hide();
}

TEST_F(GameTextsFit, MessageBoxes) {
  const QString longest = QString::fromStdString(LoadStr(TextId::ConfirmDeleteAllOwnPuzzles));
  for (MsgDlgType kind : {MsgDlgType::Warning, MsgDlgType::Error, MsgDlgType::Information,
                          MsgDlgType::Confirmation}) {
    MessageDialog box(longest, kind, mbYes | mbNo | mbOK | mbCancel);
    ShowAndCheck(box, MessageDialogCaption(kind).toStdString());
  }
}

}  // namespace
}  // namespace nb
