// The main window's action list with its shortcuts, and its three popup menus: which of them the
// play logic has enabled, and which menu was popped up where.
#pragma once

#include <QPoint>
#include <QString>

#include <array>
#include <functional>
#include <map>

#include "foundation/play/play_interfaces.h"
#include "foundation/play/stored_layouts.h"
#include "game/commands/command_host.h"

class QAction;
class QMenu;
class QWidget;

namespace nb {

class GameFiles;
class PlayCommands;
class PlaySavePoints;

// What the actions and menu items run.
struct MainFormActionTargets {
  PlayCommands& Commands;
  PlaySavePoints& SavePoints;
  GameFiles& Files;
  // The window's own commands of the Files menu.
  std::function<void()> Close;
  std::function<void()> Uninstall;
  std::function<void()> HallOfFame;
};

class MainFormActions {
 public:
  // The actions and menus belong to Window; the shortcuts act while it is the active window.
  MainFormActions(QWidget& window, MainFormActionTargets targets);
  MainFormActions(const MainFormActions&) = delete;
  MainFormActions& operator=(const MainFormActions&) = delete;

  // Enables or disables the action or menu entry together with its shortcut; commands whose
  // dialogs the program does not have stay disabled.
  void SetEnabled(PlayAction action, bool on);
  // What the play logic last asked for, also for entries without a menu item.
  bool ActionEnabled(PlayAction action) const;
  // The action or menu item of that name, or none.
  QAction* FindAction(const QString& name) const;

  // Pops the menu up at GlobalPos.
  void Popup(PopupMenuId menu, QPoint globalPos);
  QMenu* LastPopup() const { return lastPopup_; }
  QPoint LastPopupPos() const { return lastPopupPos_; }

  QMenu* PopupMenu_Files() const { return files_; }
  QMenu* PopupMenu_ClearMem() const { return clearMem_; }
  QMenu* PopupMenu_Help() const { return help_; }
  QAction* PopupMenu_Help_AboutSkin() const { return aboutSkin_; }
  QMenu* PopupMenu_Memory_SetGet() const { return memorySetGet_; }
  // Save point N's (0..8) entry in the store-or-recall menu.
  void SetSavePointItem(int n, const QString& caption, bool checked);

 private:
  QAction* AddAction(const char* name, const QString& caption);
  QMenu* AddMenu(QMenu* parent, const char* name, const QString& caption);
  // A menu item with its own name and caption that runs Action and follows its enabling.
  QAction* AddActionItem(QMenu* menu, const char* name, const QString& caption, QAction* action);
  QAction* NamedAction(const char* name) const;
  void CreateActions();
  void CreateFilesMenu();
  void CreateClearMemMenu();
  void CreateHelpMenu();
  void CreateTechniqueMenus(QMenu* help);

  QWidget& window_;
  const MainFormActionTargets targets_;
  QMenu* files_ = nullptr;
  QMenu* clearMem_ = nullptr;
  QMenu* help_ = nullptr;
  QAction* aboutSkin_ = nullptr;
  QMenu* memorySetGet_ = nullptr;
  std::array<QAction*, kSavePointCount> memorySetGetItems_{};
  // The actions and menu items whose enabling the play logic decides.
  std::map<PlayAction, QAction*> playActions_;
  std::array<bool, kPlayActionCount> enabled_{};
  QMenu* lastPopup_ = nullptr;
  QPoint lastPopupPos_;
};

}  // namespace nb
