// The Files menu's open and save commands through the real file dialogs: a whole game saved
// and opened again, the dialogs' memory and suffixes, bad files, the automatic run, and the
// own-puzzle list exported and imported.
#include <gtest/gtest.h>

#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>

#include "base/le_bytes.h"
#include "collection/bitmap/bitmap_size_dlg.h"
#include "collection/board_exports.h"
#include "collection/file_dialogs.h"
#include "collection/own_puzzle_settings.h"
#include "collection/text_exports.h"
#include "foundation/texts.h"
#include "game/window/qt_engine_platform.h"
#include "game/window/skin_resources.h"
#include "game/window/sudoku_main_form.h"
#include "platform/error_box.h"
#include "platform/file_errors.h"
#include "platform/message_dialog.h"
#include "resources/text_ids.h"
#include "tests/game/window/window_test_support.h"
#include "tests/support/scratch_file_system.h"

namespace nb {
namespace {

// An easy puzzle the logic solver finishes, which is none of the built-in ones.
constexpr const char* kNewPuzzle =
    "530070000600195000098000060800060003400803001700020006060000280000419005000080079";

class MainFormFiles : public ::testing::Test {
 protected:
  using Step = std::function<bool(QWidget*)>;

  MainFormFiles() {
    testing::QtApp();
    SetErrorBoxHook([this](const QString& text) { errors.push_back(text.toStdString()); });
    form = std::make_unique<TSudokuMainForm>(testing::TestFormContext(settings, platform));
    form->SetOnTerminate([] {});
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w) return;
      ++modalsSeen;
      if (steps.empty()) {
        // An unexpected dialog: closed, so the test does not hang.
        unexpected.push_back(w->windowTitle().toStdString());
        if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        return;
      }
      if (steps.front()(w)) steps.pop_front();
    });
    timer.start();
  }
  ~MainFormFiles() override {
    timer.stop();
    SetErrorBoxHook(nullptr);
  }

  QString Path(const QString& name) const { return settings.Path() + QLatin1Char('/') + name; }
  PlayController& C() { return form->Controller(); }

  // Accepts the file dialog of that title with the type and the name.
  Step InFileDialog(const QString& title, const QString& type, const QString& name) {
    return [this, title, type, name](QWidget* w) {
      auto* d = qobject_cast<QFileDialog*>(w);
      if (!d) return false;
      EXPECT_EQ(d->windowTitle(), title);
      EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
      dialogTypes = d->nameFilters();
      d->selectNameFilter(type);
      test::EnterFileName(*d, name);
      QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
      return true;
    };
  }
  Step CancelFileDialog(std::function<void(QFileDialog*)> look) {
    return [look](QWidget* w) {
      auto* d = qobject_cast<QFileDialog*>(w);
      if (!d) return false;
      look(d);
      d->reject();
      return true;
    };
  }
  // Presses the button of the message dialog and keeps its text.
  Step AnswerMessage(int result) {
    return [this, result](QWidget* w) {
      auto* d = qobject_cast<MessageDialog*>(w);
      if (!d) return false;
      messages.push_back(d->Text().toStdString());
      d->ButtonFor(result)->click();
      return true;
    };
  }

  // A puzzle with three fields played, so the history has four entries.
  void PlayThreeSteps() {
    C().LoadPuzzleString(kNewPuzzle);
    for (int i = 0, n = 0; n < 3; ++i)
      if (kNewPuzzle[i] == '0') {
        C().SelectCell(i);
        C().Edits().SetDigitInSelectedCell(1 + (i % 9));
        ++n;
      }
    ASSERT_EQ(C().UndoList().Count(), 4);
  }

  void ExpectAllStepsTaken() {
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(unexpected.empty()) << unexpected.front();
  }

  testing::TempSettings settings;
  QtEnginePlatform platform;
  std::unique_ptr<TSudokuMainForm> form;
  QTimer timer;
  std::deque<Step> steps;
  std::vector<std::string> unexpected;
  std::vector<std::string> errors;
  std::vector<std::string> messages;
  QStringList dialogTypes;
  int modalsSeen = 0;
};

TEST_F(MainFormFiles, AWholeGameSavedAndOpenedContinuesWithItsHistory) {
  PlayThreeSteps();
  const TBoardRecord board = settings.g.Board;
  const int32_t position = C().UndoList().Position();
  std::vector<TUndoData> entries;
  for (int i = 0; i < C().UndoList().Count(); ++i) entries.push_back(C().UndoList().Item(i));

  const QStringList save = GameFiles::SaveTypeTexts();
  steps.push_back(InFileDialog(QStringLiteral("Sudoku speichern"), save[0], Path("spiel")));
  form->Files().Action_Files_SaveExecute();
  ExpectAllStepsTaken();
  EXPECT_EQ(dialogTypes, save);
  const QFileInfo saved(Path("spiel.sud"));
  ASSERT_TRUE(saved.exists());
  EXPECT_EQ(saved.size(), 232 + 170 * 4);

  C().Action_Files_EmptyPlaygroundExecute(false);
  ASSERT_EQ(C().UndoList().Count(), 0);
  steps.push_back(
      InFileDialog(QStringLiteral("Sudoku laden"), OpenDialogTypes()[0], Path("spiel.sud")));
  // The clock runs after the played steps only until the playground was emptied.
  form->Files().Action_Files_OpenExecute();
  ExpectAllStepsTaken();
  EXPECT_EQ(dialogTypes, OpenDialogTypes());
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(settings.g.Board, board);
  ASSERT_EQ(C().UndoList().Count(), 4);
  EXPECT_EQ(C().UndoList().Position(), position);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(C().UndoList().Item(i), entries[static_cast<size_t>(i)]);
  C().UndoList().Undo();
  EXPECT_EQ(settings.g.Board.Cells, entries[static_cast<size_t>(position - 1)].Cells);

  // Each dialog starts with its last name and type.
  steps.push_back(CancelFileDialog([&](QFileDialog* d) {
    EXPECT_EQ(d->selectedNameFilter(), save[0]);
    EXPECT_EQ(QFileInfo(d->selectedFiles().value(0)).fileName(), QStringLiteral("spiel.sud"));
  }));
  form->Files().Action_Files_SaveExecute();
  ExpectAllStepsTaken();
}

// Every row of the save dialog's table writes a file of its own type, as the file's own reader
// sees it: a row that had another row's writer fails here.
TEST_F(MainFormFiles, EverySaveTypeWritesAFileOfItsKind) {
  constexpr const char* kOwnPuzzle =
      "003020600900305001001806400008102900700000008006708200002609500800203009005010300";
  settings.store.WriteString(kSamplesKey, SampleValueName(1), kOwnPuzzle);
  PlayThreeSteps();
  const TBoardRecord board = settings.g.Board;
  const int32_t history = C().UndoList().Count();
  auto bytesOf = [this](const QString& name) {
    std::ifstream in(Path(name).toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto u32 = [](const std::string& b, size_t at) {
    return at + 4 <= b.size() ? le::Get32(reinterpret_cast<const uint8_t*>(b.data()) + at) : 0u;
  };
  // The game file opens again to the same board, with its own history or with a new one.
  auto reopens = [this, &board, history](const QString& name, bool withHistory) {
    C().Action_Files_EmptyPlaygroundExecute(false);
    form->Files().LoadGameFile(Path(name));
    EXPECT_EQ(settings.g.Board, board);
    if (withHistory)
      EXPECT_EQ(C().UndoList().Count(), history);
    else
      EXPECT_LT(C().UndoList().Count(), history);
  };
  // The metafile's header: its record type, signature, size and the board's square.
  auto metafile = [&u32](const std::string& b, int32_t square) {
    ASSERT_GE(b.size(), 88u);
    EXPECT_EQ(u32(b, 0), 1u);
    EXPECT_EQ(b.substr(40, 4), " EMF");
    EXPECT_EQ(u32(b, 48), b.size());
    EXPECT_EQ(static_cast<int32_t>(u32(b, 16) - u32(b, 8)) + 1, square);
  };
  struct Row {
    const char* file;
    std::function<void(const QString& file, const std::string& bytes)> check;
  };
  const Row rows[] = {
      {"ganz.sud",
       [&](const QString& file, const std::string& b) {
         EXPECT_EQ(b.substr(0, 4), "SUD0");
         EXPECT_EQ(b.size(), kGameFileHeaderSize + 8 + 170u * static_cast<size_t>(history));
         reopens(file, true);
       }},
      {"stand.sud",
       [&](const QString& file, const std::string& b) {
         EXPECT_EQ(b.substr(0, 4), "SUD1");
         EXPECT_EQ(b.size(), kGameFileHeaderSize);
         reopens(file, false);
       }},
      {"bild.bmp",
       [&](const QString&, const std::string& b) {
         EXPECT_EQ(b.substr(0, 2), "BM");
         EXPECT_EQ(u32(b, 2), b.size());
         EXPECT_EQ(static_cast<int32_t>(u32(b, 18)), BitmapSizeState().BitmapWidth);
       }},
      {"schwarz.emf",
       [&](const QString&, const std::string& b) { metafile(b, kMetafileSizeBlackWhite); }},
      {"farbig.emf",
       [&](const QString&, const std::string& b) { metafile(b, kMetafileSizeColour); }},
      {"tabelle.txt",
       [&](const QString&, const std::string& b) {
         EXPECT_EQ(b, BoardToSeparatedText(board, kTabSeparator));
       }},
      {"formatiert.txt",
       [&](const QString&, const std::string& b) { EXPECT_EQ(b, BoardToFormattedText(board)); }},
      {"tabelle.csv",
       [&](const QString&, const std::string& b) {
         EXPECT_EQ(b, BoardToSeparatedText(board, kCsvSeparator));
       }},
      {"zeile.txt",
       [&](const QString&, const std::string& b) { EXPECT_EQ(b, BoardToTextLine(board)); }},
      {"eigene.txt", [&](const QString&,
                         const std::string& b) { EXPECT_EQ(b, std::string(kOwnPuzzle) + "\r\n"); }},
  };
  const auto types = GameFiles::SaveTypes();
  ASSERT_EQ(types.size(), std::size(rows));
  for (size_t i = 0; i < types.size(); ++i) {
    SCOPED_TRACE(types[i].Text);
    const QString file = QString::fromLatin1(rows[i].file);
    // The bitmap asks for its size first.
    if (i == 2)
      steps.push_back([](QWidget* w) {
        auto* d = qobject_cast<TBitmapSizeDlg*>(w);
        if (d) d->accept();
        return d != nullptr;
      });
    form->Files().SaveAs(Path(file), static_cast<int>(i));
    ExpectAllStepsTaken();
    ASSERT_TRUE(errors.empty()) << errors.front();
    const std::string bytes = bytesOf(file);
    ASSERT_FALSE(bytes.empty()) << "nothing written";
    rows[i].check(file, bytes);
  }
}

TEST_F(MainFormFiles, AWholeGameWhoseClockRanCountsOnAfterOpening) {
  PlayThreeSteps();
  ASSERT_TRUE(C().Clock().ClockRunning());
  form->Files().SaveGameFile(Path("laufend.sud"), GameFileKind::WholeGame);
  C().Action_Files_EmptyPlaygroundExecute(false);
  form->Files().LoadGameFile(Path("laufend.sud"));
  ASSERT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(C().UndoList().Count(), 4);
  EXPECT_TRUE(C().Clock().ClockRunning());
  // The seconds' place of the display moves on.
  const QRect seconds = ToQRect(form->Skin().Layout.LcdLayout.Positions[6]);
  const QImage shown = form->Skin().MainImage.copy(seconds);
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->Skin().MainImage.copy(seconds) != shown; }, 5000))
      << "the clock did not go on";
}

TEST_F(MainFormFiles, TheSuffixFollowsTheTypeAndAnOverwriteIsAskedFirst) {
  PlayThreeSteps();
  const QStringList save = GameFiles::SaveTypeTexts();
  // A text line typed as ".sud" is named ".txt".
  steps.push_back(InFileDialog(QStringLiteral("Sudoku speichern"), save[8], Path("zeile.sud")));
  form->Files().Action_Files_SaveExecute();
  ExpectAllStepsTaken();
  EXPECT_FALSE(QFileInfo::exists(Path("zeile.sud")));
  std::ifstream in(Path("zeile.txt").toStdString());
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, C().BoardToString());

  // The same name again: Qt's question comes first; No writes nothing.
  C().Action_Files_EmptyPlaygroundExecute(false);
  C().LoadPuzzleString(kNewPuzzle);
  steps.push_back(InFileDialog(QStringLiteral("Sudoku speichern"), save[8], Path("zeile.txt")));
  steps.push_back([](QWidget* w) {
    if (qobject_cast<QFileDialog*>(w)) return false;
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) return false;
    box->button(QMessageBox::No)->click();
    return true;
  });
  steps.push_back([](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    if (!d) return false;
    d->reject();
    return true;
  });
  form->Files().Action_Files_SaveExecute();
  ExpectAllStepsTaken();
  std::ifstream again(Path("zeile.txt").toStdString());
  std::getline(again, line);
  EXPECT_NE(line, C().BoardToString());
}

TEST_F(MainFormFiles, ABadFileLeavesTheGameAsItWas) {
  PlayThreeSteps();
  C().Clock().SetClockRunning(false);  // no question before the dialog
  const TBoardRecord board = settings.g.Board;
  const uint16_t word = C().StateWord();
  std::ofstream(Path("kurz.sud").toStdString(), std::ios::binary) << "SUD";
  EXPECT_THROW(form->Files().LoadGameFile(Path("kurz.sud")),
               std::exception);  // the command shows it
  steps.push_back(
      InFileDialog(QStringLiteral("Sudoku laden"), OpenDialogTypes()[0], Path("kurz.sud")));
  form->Files().Action_Files_OpenExecute();
  ExpectAllStepsTaken();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], LoadStr(TextId::BadFileHeader));
  EXPECT_EQ(settings.g.Board, board);
  EXPECT_EQ(C().StateWord(), word);
  EXPECT_EQ(C().UndoList().Count(), 4);
}

TEST_F(MainFormFiles, SavingOnAFullOrReadOnlyDiskKeepsTheOldFileAndSaysWhy) {
  PlayThreeSteps();
  for (const GameFileKind kind : {GameFileKind::WholeGame, GameFileKind::CurrentState})
    test::ExpectOldFileKeptOnWriteFaults(
        {kind == GameFileKind::WholeGame ? "whole game" : "current state",
         [&](const std::string& path) {
           form->Files().SaveGameFile(QString::fromStdString(path), kind);
         },
         [](const std::string& path, int err) { return FileCreateErrorText(path, err); },
         "spiel.sud"});
}

// Only the record and the history are read: what follows them is ignored however long it is,
// and a history larger than any game's is refused before it is read.
TEST_F(MainFormFiles, BytesBehindTheGameAreIgnoredHoweverMany) {
  PlayThreeSteps();
  const std::vector<uint8_t> whole =
      EncodeGameFile(GameFileKind::WholeGame, TGameRecord{}, C().UndoList());
  form->Files().SaveGameFile(Path("lang.sud"), GameFileKind::WholeGame);
  const std::string path = Path("lang.sud").toStdString();
  const auto size = std::filesystem::file_size(path);
  std::filesystem::resize_file(path, kMaxGameFileBytes + 4096);  // sparse, so quickly made
  const TBoardRecord board = settings.g.Board;
  C().Action_Files_EmptyPlaygroundExecute(false);
  form->Files().LoadGameFile(Path("lang.sud"));
  EXPECT_EQ(settings.g.Board, board);
  EXPECT_EQ(C().UndoList().Count(), 4);
  EXPECT_EQ(size, whole.size());

  // A count of history entries that the file holds but no game reaches.
  {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    uint8_t count[4];
    le::PutI32(count, static_cast<int32_t>(kMaxGameFileBytes / TUndoData::DataSize + 1));
    f.seekp(static_cast<std::streamoff>(kGameFileHeaderSize));
    f.write(reinterpret_cast<const char*>(count), sizeof count);
  }
  std::filesystem::resize_file(path, kMaxGameFileBytes * 2);
  try {
    form->Files().LoadGameFile(Path("lang.sud"));
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.what(), FileOpenErrorText(path, EFBIG));
  }
  EXPECT_EQ(C().UndoList().Count(), 4);
}

TEST_F(MainFormFiles, DuringAnAutomaticRun) {
  PlayThreeSteps();
  const TBoardRecord saved = settings.g.Board;
  form->Files().SaveGameFile(Path("alt.sud"), GameFileKind::CurrentState);
  C().Action_Files_EmptyPlaygroundExecute(false);
  C().LoadPuzzleString(LoadStr(TextId::FirstBuiltInPuzzle));
  const TBoardRecord running = settings.g.Board;
  C().Word().SetAutoMode(true);

  // Saving is refused before any dialog opens.
  form->Files().Action_Files_SaveExecute();
  EXPECT_EQ(modalsSeen, 0);

  // Opening asks first, since the clock runs, and then waits for the run's end.
  steps.push_back(AnswerMessage(mrYes));
  steps.push_back(
      InFileDialog(QStringLiteral("Sudoku laden"), OpenDialogTypes()[0], Path("alt.sud")));
  form->Files().Action_Files_OpenExecute();
  ExpectAllStepsTaken();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], LoadStr(TextId::ConfirmAbortGame));
  EXPECT_EQ(settings.g.Board, running);
  C().Word().SetAutoMode(false);
  EXPECT_EQ(settings.g.Board, saved);
}

TEST_F(MainFormFiles, TheOwnListIsExportedAndImportedAgain) {
  PlayThreeSteps();
  // Into an empty list: one new puzzle, a built-in one and a short line.
  {
    std::ofstream f(Path("liste.txt").toStdString(), std::ios::binary);
    f << kNewPuzzle << "\r\n"
      << LoadStr(TextId::FirstBuiltInPuzzle) << "\n"
      << "123\n"
      << kNewPuzzle << "\n";
  }
  steps.push_back(AnswerMessage(mrOk));
  form->Files().ImportOwnSudokus(Path("liste.txt"));
  ExpectAllStepsTaken();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], FormatId(TextId::ImportAddedOne, {int64_t{1}}));
  EXPECT_EQ(settings.store.ReadString(kSamplesKey, SampleValueName(1)), kNewPuzzle);
  EXPECT_FALSE(settings.store.ValueExists(kSamplesKey, SampleValueName(2)));

  form->Files().SaveAs(Path("export.txt"), 9);
  std::ifstream in(Path("export.txt").toStdString(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, std::string(kNewPuzzle) + "\r\n");

  // The own export again adds nothing, and the nothing is reported.
  steps.push_back(AnswerMessage(mrOk));
  form->Files().ImportOwnSudokus(Path("export.txt"));
  ExpectAllStepsTaken();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], LoadStr(TextId::ImportAddedNone));
}

std::optional<Qt::CursorShape> OverridePointer() {
  const QCursor* c = QGuiApplication::overrideCursor();
  return c ? std::optional<Qt::CursorShape>(c->shape()) : std::nullopt;
}

// A list of many thousand lines takes seconds: the pointer is the busy one while it is read
// and checked, its report comes with the normal pointer, and so does the error box of a list
// that cannot be read.
TEST_F(MainFormFiles, ThePointerIsBusyWhileAListIsImported) {
  // The pointer at each read of the settings file until the report shows.
  static std::vector<std::optional<Qt::CursorShape>> reads;
  static bool reported = false;
  reads.clear();
  reported = false;
  std::ofstream(Path("liste.txt").toStdString(), std::ios::binary) << kNewPuzzle << "\r\n";
  // Another program's change to the settings file makes the import read it anew.
  SettingsStore((settings.Path() + "/registry.reg").toStdString())
      .WriteInteger(kSettingsKey, "Probe", 1);
  SettingsStore::SetFileReadHook([](size_t) {
    if (!reported) reads.push_back(OverridePointer());
  });
  std::optional<Qt::CursorShape> overReport = Qt::BlankCursor;
  const Step answer = AnswerMessage(mrOk);
  steps.push_back([&](QWidget* w) {
    reported = true;
    overReport = OverridePointer();
    return answer(w);
  });
  form->Files().ImportOwnSudokus(Path("liste.txt"));
  SettingsStore::SetFileReadHook(nullptr);
  ExpectAllStepsTaken();
  EXPECT_EQ(messages, std::vector<std::string>{FormatId(TextId::ImportAddedOne, {int64_t{1}})});
  ASSERT_FALSE(reads.empty()) << "the import did not read the settings";
  for (const auto& shape : reads) EXPECT_EQ(shape, Qt::WaitCursor);
  EXPECT_EQ(overReport, std::nullopt);
  EXPECT_EQ(OverridePointer(), std::nullopt);

  std::optional<Qt::CursorShape> overError = Qt::BlankCursor;
  SetErrorBoxHook([&](const QString&) { overError = OverridePointer(); });
  form->Files().ImportOwnSudokus(Path("fehlt.txt"));
  EXPECT_EQ(overError, std::nullopt);
  EXPECT_EQ(OverridePointer(), std::nullopt);
}

TEST_F(MainFormFiles, NothingAddedCreatesNoListKey) {
  std::ofstream(Path("leer.txt").toStdString(), std::ios::binary)
      << LoadStr(TextId::FirstBuiltInPuzzle) << "\r\n";
  steps.push_back(AnswerMessage(mrOk));
  form->Files().ImportOwnSudokus(Path("leer.txt"));
  ExpectAllStepsTaken();
  EXPECT_FALSE(settings.store.KeyExists(kSamplesKey));
}

}  // namespace
}  // namespace nb
