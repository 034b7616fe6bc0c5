// The Files menu's open, save and print commands: game files, the board exports and the
// own-puzzle list file, reached through the two file dialogs, and the game print.
#include "game/window/main_form_files.h"

#include <QFile>
#include <QPainter>
#include <QWidget>

#include <exception>
#include <optional>

#include "collection/bitmap/bitmap_export.h"
#include "collection/board_exports.h"
#include "collection/own_list_export.h"
#include "collection/own_puzzle_settings.h"
#include "collection/print/printing.h"
#include "collection/qt_surface.h"
#include "foundation/nb_messages.h"
#include "foundation/nb_registry.h"
#include "foundation/texts.h"
#include "platform/busy_cursor.h"
#include "platform/error_box.h"
#include "platform/file_io.h"
#include "resources/text_ids.h"

namespace nb {

namespace {

// A puzzle is loaded and no automatic run is active (0x0088 = 0x0080).
constexpr StateCondition kCanSave{StateMask(StateBit::PuzzleLoaded), StateMask(StateBit::AutoRun)};

// The open dialog's type indices: 1 reads a game file and 2 imports the own-puzzle list; any other
// index does nothing in Action_Files_OpenExecute.
constexpr int kOpenGameFile = 1;
constexpr int kOpenOwnList = 2;

// Converts the dialog's file name to the local 8-bit file-name encoding that the std::string file
// functions take.
std::string LocalPath(const QString& fileName) {
  return QFile::encodeName(fileName).toStdString();
}

}  // namespace

GameFiles::GameFiles(const GameFilesContext& context) : c_(context) {}

// The save dialog's order is this table's order: SaveTypeTexts builds the filter list from the
// Text fields, and SaveAs calls the Write of the chosen entry, so both change together. The two
// game-file entries differ only in GameFileKind, and the tab and CSV exports only in the
// separator.
std::span<const GameFiles::SaveType> GameFiles::SaveTypes() {
  static const SaveType types[] = {
      {"Gesamtes Spiel (*.sud)",
       [](GameFiles& f, const QString& name) { f.SaveGameFile(name, GameFileKind::WholeGame); }},
      {"Aktuellen Spielstand (*.sud)",
       [](GameFiles& f, const QString& name) { f.SaveGameFile(name, GameFileKind::CurrentState); }},
      {"Spielstand als Bild (*.bmp)",
       [](GameFiles& f, const QString& name) { f.ExportBitmap(name); }},
      {"Spielstand als Metadatei, schwarz/weiß (*.emf)",
       [](GameFiles& f, const QString& name) { f.ExportMetafile(name, false); }},
      {"Spielstand als Metadatei, farbig (*.emf)",
       [](GameFiles& f, const QString& name) { f.ExportMetafile(name, true); }},
      {"Spielstand als Textdatei (*.txt)",
       [](GameFiles& f, const QString& name) {
         ExportText(LocalPath(name), f.c_.State.Board, '\t');
       }},
      {"Spielstand als formatierter Text (*.txt)",
       [](GameFiles& f, const QString& name) {
         ExportFormattedText(LocalPath(name), f.c_.State.Board);
       }},
      {"Spielstand als CSV-Datei (*.csv)",
       [](GameFiles& f, const QString& name) {
         ExportText(LocalPath(name), f.c_.State.Board, ',');
       }},
      {"Spielstand als Textzeile (*.txt)",
       [](GameFiles& f, const QString& name) {
         ExportTextLine(LocalPath(name), f.c_.State.Board);
       }},
      {"Liste der eigenen Sudokus (*.txt)",
       [](GameFiles& f, const QString& name) { f.ExportOwnSudokus(name); }},
  };
  return types;
}

QStringList GameFiles::SaveTypeTexts() {
  QStringList texts;
  for (const SaveType& type : SaveTypes()) texts.push_back(QString::fromUtf8(type.Text));
  return texts;
}

void GameFiles::ShowError(const std::exception& error) {
  nb::ShowErrorBox(error, &c_.Window);
}

void GameFiles::Action_Files_OpenExecute() {
  PlayController& controller = c_.Controller;
  // A locked board or a refused abort ends the command before the dialog shows; a cancelled dialog
  // reads nothing.
  if (controller.BoardLocked()) return;
  if (!controller.ConfirmAbortGame()) return;
  FileChoice choice;
  if (!fileDialogs_.RunOpenDialog(&c_.Window, choice)) return;
  try {
    // Reading errors are caught and shown here; LoadGameFile throws before anything is scheduled,
    // so a bad file leaves the game as it was.
    if (choice.TypeIndex == kOpenGameFile)
      LoadGameFile(choice.FileName);
    else if (choice.TypeIndex == kOpenOwnList)
      ImportOwnSudokus(choice.FileName);
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void GameFiles::Action_Files_SaveExecute() {
  if (c_.Controller.BoardLocked()) return;
  // Refused before the dialog: a choice made during the run would write nothing.
  if (c_.Controller.AutoMode()) {
    c_.Status.StateShowErrorId(TextId::StopAutoRunFirst);
    return;
  }
  FileChoice choice;
  // The dialog's type index is one higher than SaveAs's 0-based index: dialog type 1 writes
  // SaveTypes()[0].
  if (!fileDialogs_.RunSaveDialog(&c_.Window, SaveTypeTexts(), choice)) return;
  try {
    SaveAs(choice.FileName, choice.TypeIndex - 1);
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void GameFiles::RunAfterAutoRun(std::function<void()> work) {
  // The file is applied once the run has stopped, as a chosen sample is: the running solver
  // keeps its board.
  auto guarded = [this, work = std::move(work)] {
    try {
      work();
    } catch (const std::exception& e) {
      ShowError(e);
    }
  };
  c_.Controller.Word().RunAfterAutoRun(std::move(guarded));
}

void GameFiles::LoadGameFile(const QString& fileName) {
  // Checked whole before anything of the game changes.
  GameFile file = ReadGameFile(LocalPath(fileName));
  // The checked file is moved into the work, which restores it through the controller now or once
  // the automatic run ends.
  RunAfterAutoRun([this, file = std::move(file)] { RestoreGameFile(c_.Controller, file); });
}

void GameFiles::SaveGameFile(const QString& fileName, GameFileKind kind) {
  TGameRecord rec;
  c_.Controller.MakeGameRecord(rec);
  // The game record is encoded together with the controller's undo list.
  const std::vector<uint8_t> bytes = EncodeGameFile(kind, rec, c_.Controller.UndoList());
  WriteWholeFile(LocalPath(fileName),
                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                 FileErrorTexts::OpenCreate);
}

void GameFiles::ImportOwnSudokus(const QString& fileName) {
  // The path is converted now and copied into the work, which may run later, when the run stops.
  RunAfterAutoRun([this, path = LocalPath(fileName)] {
    std::optional<OwnListReport> report;
    {
      // A list of many thousand lines takes seconds; its report comes with the normal pointer.
      const BusyCursor busy;
      SettingsOwnPuzzleStore store(c_.Registry.Store());
      report = nb::ImportOwnSudokus(path, BuiltInPuzzles(), store, c_.GameEngine);
    }
    // No report means nothing to tell, and the work ends without a box.
    if (!report) return;
    // A hidden window is not used as a parent; the box then has none.
    QWidget* parent = c_.Window.isVisible() ? &c_.Window : nullptr;
    // The added-none text takes no number; every other report text is formatted with the count.
    if (report->Text == TextId::ImportAddedNone)
      nb::MessageDlgId(report->Text, MsgDlgType::Information, mbOK, parent);
    else
      nb::MessageDlgFmtId(report->Text, {static_cast<int64_t>(report->Count)},
                          MsgDlgType::Information, mbOK, parent);
  });
}

RenderOptions GameFiles::BoardRenderOptions() const {
  RenderOptions render;
  render.ShowInvNumBlock = c_.Options.ShowInvNumBlock;
  render.TitleFormat = LoadStr(TextId::RenderedBoardHeading);
  return render;
}

void GameFiles::SaveAs(const QString& fileName, int index) {
  const std::span<const SaveType> types = SaveTypes();
  // Nothing is written without a loaded puzzle, during an automatic run, or for an index outside
  // the table, such as -1 from dialog type 0.
  if (!kCanSave(c_.Controller.StateWord()) || index < 0 ||
      static_cast<size_t>(index) >= types.size())
    return;
  types[static_cast<size_t>(index)].Write(*this, fileName);
}

void GameFiles::ExportBitmap(const QString& fileName) {
  const RenderOptions render = BoardRenderOptions();
  // The board and the options are copied into the drawing lambda, so it draws the board as it was
  // when the export began, not what c_.State holds later.
  const TBoardRecord shown = c_.State.Board;
  nb::ExportBitmap(&c_.Window, c_.Options.GlobalShowHint, c_.DialogTexture, fileName,
                   [shown, render](QPainter& painter, int width, int height, int style) {
                     QtPainterSurface surface(painter);
                     DrawBoard(&surface, width, height, 0, 0, static_cast<uint8_t>(style), shown,
                               false, render);
                   });
}

void GameFiles::ExportMetafile(const QString& fileName, bool colour) {
  nb::ExportMetafile(LocalPath(fileName), c_.State.Board, colour, c_.Version, BoardRenderOptions());
}

void GameFiles::ExportOwnSudokus(const QString& fileName) {
  // The own-puzzle list is read from the settings store and written to the file.
  SettingsOwnPuzzleStore store(c_.Registry.Store());
  nb::ExportOwnSudokus(LocalPath(fileName), store);
}

void GameFiles::Action_Files_PrintExecute() {
  try {
    // Printing errors are shown by their message text, unlike ShowError, which passes the
    // exception itself.
    PrintGame(&c_.Window, c_.GameEngine, c_.State.Board, c_.Version, BoardRenderOptions());
  } catch (const std::exception& e) {
    nb::ShowErrorBox(e.what(), &c_.Window);
  }
}

void GameFiles::Action_Files_PrinterSetupExecute() {
  try {
    ShowPrinterSetup(&c_.Window);
  } catch (const std::exception& e) {
    nb::ShowErrorBox(e.what(), &c_.Window);
  }
}

}  // namespace nb
