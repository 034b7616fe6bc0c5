// The Files menu's commands that read, write and print: game files, the board exports and the
// own-puzzle list file through the two file dialogs, and the game print with its printer
// set-up. The main window holds one GameFiles and its actions call it.
#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>
#include <string>

#include "collection/board_renderer.h"
#include "collection/file_dialogs.h"
#include "collection/game_file.h"
#include "engine/engine.h"
#include "engine/game_state.h"
#include "foundation/option_settings.h"
#include "foundation/play/play_controller.h"
#include "foundation/play/play_interfaces.h"

class QWidget;

namespace nb {

class NbRegistry;

// What the file commands need of the main window.
struct GameFilesContext {
  // The parent of the dialogs and of the error box.
  QWidget& Window;
  PlayController& Controller;
  PlayStatus& Status;
  GameState& State;
  const OptionSettings& Options;
  NbRegistry& Registry;
  Engine& GameEngine;
  // The bitmap size dialog's background; the window loads it after this is made.
  const QPixmap& DialogTexture;
  // The prints and the metafile carry it.
  const std::string& Version;
};

class GameFiles {
 public:
  explicit GameFiles(const GameFilesContext& context);

  // One type of the save dialog: its text as the dialog shows it, and what writes that type.
  struct SaveType {
    const char* Text;
    void (*Write)(GameFiles& files, const QString& fileName);
  };
  // The save dialog's types in its order; the dialog's filter list is built from them.
  static std::span<const SaveType> SaveTypes();
  static QStringList SaveTypeTexts();

  void Action_Files_OpenExecute();
  void Action_Files_SaveExecute();
  // The game print of the current board, and the printer set-up.
  void Action_Files_PrintExecute();
  void Action_Files_PrinterSetupExecute();

  // Writes the game or the export of the save type Index (0-based) while a puzzle is loaded
  // and no automatic run is active; otherwise nothing. Throws the file errors.
  void SaveAs(const QString& fileName, int index);
  void SaveGameFile(const QString& fileName, GameFileKind kind);
  // Reads and checks the file; the game changes once no automatic run is active.
  void LoadGameFile(const QString& fileName);
  void ImportOwnSudokus(const QString& fileName);
  GameFileDialogs& FileDialogs() { return fileDialogs_; }

 private:
  // Runs Work now, or after the automatic run when one is active; its errors are shown.
  void RunAfterAutoRun(std::function<void()> work);
  RenderOptions BoardRenderOptions() const;
  void ExportBitmap(const QString& fileName);
  void ExportMetafile(const QString& fileName, bool colour);
  void ExportOwnSudokus(const QString& fileName);
  void ShowError(const std::exception& error);

  GameFilesContext c_;
  GameFileDialogs fileDialogs_;
};

}  // namespace nb
