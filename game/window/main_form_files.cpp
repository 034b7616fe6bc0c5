// The Files menu's open and save commands: game files, the board exports and the own-puzzle
// list file, reached through the two file dialogs.
#include <QFile>
#include <QPainter>

#include <exception>

#include "collection/bitmap/bitmap_export.h"
#include "collection/board_exports.h"
#include "collection/game_file.h"
#include "collection/own_list_export.h"
#include "collection/own_puzzle_settings.h"
#include "collection/qt_surface.h"
#include "foundation/nb_messages.h"
#include "foundation/texts.h"
#include "game/window/sudoku_main_form.h"
#include "platform/error_box.h"
#include "platform/file_io.h"
#include "resources/text_ids.h"

namespace nb {

namespace {

// A puzzle is loaded and no automatic run is active (0x0088 = 0x0080).
constexpr StateCondition kCanSave{StateMask(StateBit::PuzzleLoaded), StateMask(StateBit::AutoRun)};

enum SaveIndex : int {
  kSaveWholeGame = 0,
  kSaveCurrentState,
  kSaveBitmap,
  kSaveMetafileBlackWhite,
  kSaveMetafileColour,
  kSaveText,
  kSaveFormattedText,
  kSaveCsv,
  kSaveTextLine,
  kSaveOwnList,
};

constexpr int kOpenGameFile = 1;
constexpr int kOpenOwnList = 2;

std::string LocalPath(const QString& fileName) {
  return QFile::encodeName(fileName).toStdString();
}

}  // namespace

void TSudokuMainForm::Action_Files_OpenExecute() {
  if (controller_->BoardLocked()) return;
  if (!controller_->ConfirmAbortGame()) return;
  FileChoice choice;
  if (!fileDialogs_.RunOpenDialog(this, choice)) return;
  try {
    if (choice.TypeIndex == kOpenGameFile)
      LoadGameFile(choice.FileName);
    else if (choice.TypeIndex == kOpenOwnList)
      ImportOwnSudokus(choice.FileName);
  } catch (const std::exception& e) {
    nb::ShowErrorBox(e, this);
  }
}

void TSudokuMainForm::Action_Files_SaveExecute() {
  if (controller_->BoardLocked()) return;
  // Refused before the dialog: a choice made during the run would write nothing.
  if (controller_->AutoMode()) {
    status_.StateShowErrorId(TextId::StopAutoRunFirst);
    return;
  }
  FileChoice choice;
  if (!fileDialogs_.RunSaveDialog(this, choice)) return;
  try {
    SaveAs(choice.FileName, choice.TypeIndex - 1);
  } catch (const std::exception& e) {
    nb::ShowErrorBox(e, this);
  }
}

void TSudokuMainForm::RunWhenStopped(std::function<void()> work) {
  // The file is applied once the run has stopped, as a chosen sample is: the running solver
  // keeps its board.
  auto guarded = [this, work = std::move(work)] {
    try {
      work();
    } catch (const std::exception& e) {
      nb::ShowErrorBox(e, this);
    }
  };
  controller_->Word().RunWhenIdle(std::move(guarded));
}

void TSudokuMainForm::LoadGameFile(const QString& fileName) {
  // Checked whole before anything of the game changes.
  GameFile file = ReadGameFile(LocalPath(fileName));
  RunWhenStopped([this, file = std::move(file)] { RestoreGameFile(*controller_, file); });
}

void TSudokuMainForm::SaveGameFile(const QString& fileName, GameFileKind kind) {
  TGameRecord rec;
  controller_->MakeGameRecord(rec);
  const std::vector<uint8_t> bytes = EncodeGameFile(kind, rec, controller_->UndoList());
  WriteWholeFile(LocalPath(fileName),
                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                 FileErrorTexts::OpenCreate);
}

void TSudokuMainForm::ImportOwnSudokus(const QString& fileName) {
  RunWhenStopped([this, path = LocalPath(fileName)] {
    SettingsOwnPuzzleStore store(registry_.Store());
    const auto report = nb::ImportOwnSudokus(path, BuiltInPuzzles(), store, engine_);
    if (!report) return;
    QWidget* parent = isVisible() ? this : nullptr;
    if (report->Text == TextId::ImportAddedNone)
      nb::MessageDlgId(report->Text, MsgDlgType::Information, mbOK, parent);
    else
      nb::MessageDlgFmtId(report->Text, {static_cast<int64_t>(report->Count)},
                          MsgDlgType::Information, mbOK, parent);
  });
}

RenderOptions TSudokuMainForm::BoardRenderOptions() const {
  RenderOptions render;
  render.ShowInvNumBlock = options_.ShowInvNumBlock;
  render.TitleFormat = LoadStr(TextId::RenderedBoardHeading);
  return render;
}

void TSudokuMainForm::SaveAs(const QString& fileName, int index) {
  if (!kCanSave(controller_->StateWord()) || index < 0 || index > kSaveOwnList) return;
  const std::string path = LocalPath(fileName);
  const TBoardRecord& board = g_.Board;
  switch (index) {
    case kSaveWholeGame:
      SaveGameFile(fileName, GameFileKind::WholeGame);
      return;
    case kSaveCurrentState:
      SaveGameFile(fileName, GameFileKind::CurrentState);
      return;
    case kSaveBitmap: {
      const RenderOptions render = BoardRenderOptions();
      const TBoardRecord shown = board;
      ExportBitmap(this, options_.GlobalShowHint, imageBkgnd_, fileName,
                   [shown, render](QPainter& painter, int width, int height, int style) {
                     QtPainterSurface surface(painter);
                     DrawBoard(&surface, width, height, 0, 0, static_cast<uint8_t>(style), shown,
                               false, render);
                   });
      return;
    }
    case kSaveMetafileBlackWhite:
    case kSaveMetafileColour:
      ExportMetafile(path, board, index == kSaveMetafileColour, version_, BoardRenderOptions());
      return;
    case kSaveText:
      ExportText(path, board, '\t');
      return;
    case kSaveFormattedText:
      ExportFormattedText(path, board);
      return;
    case kSaveCsv:
      ExportText(path, board, ',');
      return;
    case kSaveTextLine:
      ExportTextLine(path, board);
      return;
    case kSaveOwnList: {
      SettingsOwnPuzzleStore store(registry_.Store());
      ExportOwnSudokus(path, store);
      return;
    }
    default:
      return;
  }
}

}  // namespace nb
