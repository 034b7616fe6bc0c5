// Every action is one row of a table; the menus are built from those actions and their own items.
#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include <optional>

#include "game/window/main_form_actions.h"

#include "engine/types.h"
#include "foundation/play/play_savepoints.h"
#include "foundation/texts.h"
#include "game/commands/play_commands.h"
#include "game/window/main_form_files.h"
#include "platform/error_box.h"
#include "platform/shortcut_suppressor.h"

namespace nb {

namespace {

// Commands whose dialogs the program does not have: their entries exist and stay disabled.
void MarkUnavailable(QAction* a) {
  // The property makes the disabled state stick: SetEnabled and the mirrored menu items both check
  // it and never re-enable a marked action.
  a->setProperty("numbraUnavailable", true);
  a->setEnabled(false);
}

// An action that was never marked has no such property, and the invalid value converts to false.
bool Unavailable(const QAction* a) {
  return a->property("numbraUnavailable").toBool();
}

using Run = void (*)(const MainFormActionTargets& t, int tag);

// Rows without designated initializers fill these fields in declaration order (name, caption, key,
// key2, play, run, tag), so reordering the fields would silently shift the table's values.
struct ActionRow {
  const char* name;
  const char* caption;  // the menu buttons' actions have none: it is never shown
  int key = 0;          // shortcuts as combined key codes, 0 for none
  int key2 = 0;
  std::optional<PlayAction> play = std::nullopt;  // enabled by the play logic
  Run run = nullptr;
  int tag = -1;  // the action's data, -1 for none
  bool unavailable = false;
  bool actsDuringRun = false;  // its shortcuts act also while a run pumps messages
};

// Both overloads yield the int that QKeySequence(int) takes: a modifier combination goes through
// toCombined, and a bare key is cast directly.
constexpr int K(QKeyCombination k) {
  return k.toCombined();
}
constexpr int K(Qt::Key k) {
  return static_cast<int>(k);
}

// Shorthand for the command target, so the table's lambdas stay one line each.
PlayCommands& Cmd(const MainFormActionTargets& t) {
  return t.Commands;
}

// The tags select a variant inside one shared command. Set1To9 uses 0 to 2 for the empty-fields,
// all-fields and current-field cases. Action_PasteExecute gets 0 to 3 from the directional rows
// here and 4 to 6 from the unit items built in CreateHelpMenu, so its seven values do not collide.
// Rows without a play value are never reached by SetEnabled.
const ActionRow kActions[] = {
    // The nine menu buttons' actions.
    {"Action_Undo", "", K(Qt::ALT | Qt::Key_Z), K(Qt::Key_Backspace), PlayAction::Action_Undo,
     [](const MainFormActionTargets& t, int) { Cmd(t).Action_UndoExecute(); }},
    {"Action_Redo", "", K(Qt::ALT | Qt::Key_W), K(Qt::ALT | Qt::Key_Backspace),
     PlayAction::Action_Redo,
     [](const MainFormActionTargets& t, int) { Cmd(t).Action_RedoExecute(); }},
    {"Action_Return", "", K(Qt::ALT | Qt::Key_A), K(Qt::Key_F4), PlayAction::Action_Return,
     [](const MainFormActionTargets& t, int) { Cmd(t).Action_ReturnExecute(); }},
    {"Action_Samples", "", K(Qt::ALT | Qt::Key_V), K(Qt::Key_F2), PlayAction::Action_Samples,
     [](const MainFormActionTargets& t, int) { Cmd(t).Action_SamplesExecute(); }},
    // Start/Stop: its keys stop a run as its button does.
    {.name = "Action_Start",
     .caption = "",
     .key = K(Qt::ALT | Qt::Key_S),
     .key2 = K(Qt::Key_F3),
     .play = PlayAction::Action_Start,
     .run = [](const MainFormActionTargets& t, int) { Cmd(t).Action_StartExecute(); },
     .actsDuringRun = true},
    {"Action_Options", "", K(Qt::ALT | Qt::Key_O), 0, PlayAction::Action_Options,
     [](const MainFormActionTargets& t, int) { Cmd(t).Action_OptionsExecute(); }},
    {"Action_Files", "", K(Qt::ALT | Qt::Key_D), 0, PlayAction::Action_Files,
     [](const MainFormActionTargets& t, int) { Cmd(t).Action_FilesExecute(); }},
    {"Action_ClearMem", "", K(Qt::ALT | Qt::Key_M), 0, PlayAction::Action_ClearMem,
     [](const MainFormActionTargets& t, int) { Cmd(t).Action_ClearMemExecute(); }},
    {"Action_Help", "", K(Qt::ALT | Qt::Key_H), 0, PlayAction::Action_Help,
     [](const MainFormActionTargets& t, int) { Cmd(t).Action_HelpExecute(); }},
    // Help.
    {.name = "Action_Help_Help",
     .caption = "&Hilfe und Anleitung",
     .key = K(Qt::Key_F1),
     .run = [](const MainFormActionTargets& t, int) { Cmd(t).PopupMenu_Help_HelpClick(); }},
    {"Action_Help_OneStep", "Einen Schritt &weiter", K(Qt::Key_F9), 0,
     PlayAction::Action_Help_OneStep,
     [](const MainFormActionTargets& t, int) { Cmd(t).PopupMenu_Help_OneStepClick(); }},
    {"Action_Help_Set1To9_AllEmptyFields", "&Alle freien Felder", K(Qt::Key_F5), 0, std::nullopt,
     [](const MainFormActionTargets& t, int tag) { Cmd(t).Action_Help_Set1To9Execute(tag); }, 0},
    {"Action_Help_Set1To9_AllFields", "Alle &Felder", K(Qt::Key_F6), 0, std::nullopt,
     [](const MainFormActionTargets& t, int tag) { Cmd(t).Action_Help_Set1To9Execute(tag); }, 1},
    {"Action_Help_Set1To9_CurrentField", "&Markiertes Feld", K(Qt::Key_F7), 0, std::nullopt,
     [](const MainFormActionTargets& t, int tag) { Cmd(t).Action_Help_Set1To9Execute(tag); }, 2},
    // Edit.
    {"Action_Edit_Copy", "Feld in die Zwischenablage &kopieren", K(Qt::CTRL | Qt::Key_C),
     K(Qt::CTRL | Qt::Key_Insert), PlayAction::Action_Edit_Copy,
     [](const MainFormActionTargets& t, int) { Cmd(t).Action_Edit_CopyExecute(); }},
    {"Action_Edit_Paste", "Feld aus der Zwischenablage &einfügen", K(Qt::CTRL | Qt::Key_V),
     K(Qt::SHIFT | Qt::Key_Insert), PlayAction::Action_Edit_Paste,
     [](const MainFormActionTargets& t, int) { Cmd(t).Action_Edit_PasteExecute(); }},
    // Fill towards.
    {"Action_PasteRight", "&Rechts", K(Qt::ALT | Qt::Key_Right), 0, PlayAction::Action_PasteRight,
     [](const MainFormActionTargets& t, int tag) { Cmd(t).Action_PasteExecute(tag); }, 0},
    {"Action_PasteBottom", "&Unten", K(Qt::ALT | Qt::Key_Down), 0, PlayAction::Action_PasteBottom,
     [](const MainFormActionTargets& t, int tag) { Cmd(t).Action_PasteExecute(tag); }, 1},
    {"Action_PasteLeft", "&Links", K(Qt::ALT | Qt::Key_Left), 0, PlayAction::Action_PasteLeft,
     [](const MainFormActionTargets& t, int tag) { Cmd(t).Action_PasteExecute(tag); }, 2},
    {"Action_PasteTop", "&Oben", K(Qt::ALT | Qt::Key_Up), 0, PlayAction::Action_PasteTop,
     [](const MainFormActionTargets& t, int tag) { Cmd(t).Action_PasteExecute(tag); }, 3},
    // Files.
    {.name = "Action_Files_Print",
     .caption = "&Drucken",
     .key = K(Qt::CTRL | Qt::Key_P),
     .run = [](const MainFormActionTargets& t, int) { t.Files.Action_Files_PrintExecute(); }},
    {.name = "Action_Files_PrinterSetup",
     .caption = "Drucker &einrichten",
     .run = [](const MainFormActionTargets& t,
               int) { t.Files.Action_Files_PrinterSetupExecute(); }},
    {.name = "Action_Files_Open",
     .caption = "Spiel &laden",
     .run = [](const MainFormActionTargets& t, int) { t.Files.Action_Files_OpenExecute(); }},
    {.name = "Action_Files_Save",
     .caption = "Spiel &speichern",
     .run = [](const MainFormActionTargets& t, int) { t.Files.Action_Files_SaveExecute(); }},
    {"Action_Files_EmptyPlayground", "&Leeres Spielfeld", 0, 0, std::nullopt,
     [](const MainFormActionTargets& t, int) { Cmd(t).Action_Files_EmptyPlaygroundExecute(true); }},
    {"Action_Files_Close", "&Beenden", K(Qt::ALT | Qt::Key_F4), 0, std::nullopt,
     [](const MainFormActionTargets& t, int) { t.Close(); }},
    {"Action_Files_Uninstall", "&Alle Einstellungen löschen", 0, 0, std::nullopt,
     [](const MainFormActionTargets& t, int) { t.Uninstall(); }},
    {.name = "Action_Files_HallOfFame",
     .caption = "&Hall of Fame (für akt. Sudoku)",
     .play = PlayAction::PopupMenu_Files_HallOfFame,
     .run = [](const MainFormActionTargets& t, int) { t.HallOfFame(); }},
};

// The items of each technique submenu: the scope the technique runs on, the caption, and
// whether a separator follows.
struct ScopeItem {
  // The scope doubles as the item's data and is the argument its technique handler receives.
  TechniqueScope scope;
  const char* caption;
  bool separatorAfter;
};

// Array order is menu order. The two entries marked true place separators after the whole-board
// scopes and after the all-units scopes.
const ScopeItem kScopeItems[] = {
    {kSolverScope, "&Alle Zeilen, Spalten und 9er-Blöcke bis nichts mehr geht", false},
    {kScopeEveryUnitOnce, "Alle Zeilen, Spalten und 9er-Blöcke &einmalig", true},
    {kScopeAllRows, "Alle &Zeilen", false},
    {kScopeAllColumns, "Alle &Spalten", false},
    {kScopeAllBlocks, "Alle 9er-&Blöcke", true},
    {kScopeRows, "A&ktuelle Zeile", false},
    {kScopeColumns, "Akt&uelle Spalte", false},
    {kScopeBlocks, "Aktueller &9er-Block", false},
};

// The handler is a pointer to a member of PlayCommands. Each item of the technique's submenu calls
// it with that item's scope.
struct Technique {
  const char* name;
  const char* caption;
  void (PlayCommands::*handler)(int);
  PlayAction id;
};

// Each of the four techniques gets a submenu holding every scope item, so these four submenus
// carry thirty-two items in all.
const Technique kTechniques[4] = {
    {"PopupMenu_Help_AutoClean", "&Bereinigen von einzelnen Ziffern (:-<)",
     &PlayCommands::PopupMenu_Help_AutoCleanClick, PlayAction::PopupMenu_Help_AutoClean},
    {"PopupMenu_Help_SeekUniqueValues", "Einmaliges Vorkommen in 9er-&Gruppe (:-<)",
     &PlayCommands::PopupMenu_Help_SeekUniqueValuesClick,
     PlayAction::PopupMenu_Help_SeekUniqueValues},
    {"PopupMenu_Help_SeekUnmistakableValuesIn3x3Group",
     "Eindeutiges &Vorkommen in 3x3er-Gruppe (:-<)",
     &PlayCommands::PopupMenu_Help_SeekUnmistakableValuesIn3x3GroupClick,
     PlayAction::PopupMenu_Help_SeekUnmistakableValuesIn3x3Group},
    {"PopupMenu_Help_SameNumSetInDiffFields", "Die gleichen x &Ziffern in x Feldern (:-<)",
     &PlayCommands::PopupMenu_Help_SameNumSetInDiffFieldsClick,
     PlayAction::PopupMenu_Help_SameNumSetInDiffFields},
};

// firstTag is the base of a consecutive block of tags. A savepoint item gets firstTag plus its
// zero-based index, and tag 0 is reserved for clearing everything.
struct ClearRange {
  const char* name;
  const char* caption;
  int firstTag;
  PlayAction id;
};

// For savepoint 3 (n = 2) the tags are 3 to clear it alone, 67 to clear all up to it and 131 to
// clear all from it. Blocks 64 apart stay distinct as long as kSavePointCount does not exceed 64.
const ClearRange kClearRanges[3] = {
    {"PopupMenu_Memory_ClearOnce", "&Einen Speicherpunkt löschen", 1,
     PlayAction::PopupMenu_Memory_ClearOnce},
    {"PopupMenu_Memory_Clear_All_To", "Alle Speicherpunkte löschen &bis", 65,
     PlayAction::PopupMenu_Memory_Clear_All_To},
    {"PopupMenu_Memory_Clear_All_From", "Alle Speicherpunkte löschen &ab", 129,
     PlayAction::PopupMenu_Memory_Clear_All_From},
};

}  // namespace

// Every QAction and QMenu is parented to window, and the connected lambdas capture this, so window
// must outlive this object's use.
MainFormActions::MainFormActions(QWidget& window, MainFormActionTargets targets)
    : window_(window), targets_(std::move(targets)) {
  CreateActions();
}

void MainFormActions::SetEnabled(PlayAction action, bool on) {
  // The logical state is recorded even for PlayActions that have no QAction, so ActionEnabled
  // still answers for them. The cast assumes enabled_ has a slot for every PlayAction value.
  enabled_[static_cast<size_t>(action)] = on;
  auto it = playActions_.find(action);
  if (it == playActions_.end()) return;
  // A PlayAction without a registered action or menu only updates enabled_. An unavailable action
  // stays disabled even when the play logic enables it.
  it->second->setEnabled(on && !Unavailable(it->second));
}

bool MainFormActions::ActionEnabled(PlayAction action) const {
  // This reports what the play logic asked for, not the widget state, so it can be true for an
  // action kept disabled as unavailable.
  return enabled_[static_cast<size_t>(action)];
}

void MainFormActions::Popup(PopupMenuId menu, QPoint globalPos) {
  // Any id other than Files or ClearMem falls through to the help menu.
  QMenu* m = menu == PopupMenuId::Files      ? files_
             : menu == PopupMenuId::ClearMem ? clearMem_
                                             : help_;
  // Only the menu and position of the most recent popup are kept; each new popup overwrites them.
  lastPopup_ = m;
  lastPopupPos_ = globalPos;
  // popup returns immediately, without waiting for the user to choose.
  m->popup(globalPos);
}

void MainFormActions::SetSavePointItem(int n, const QString& caption, bool checked) {
  // n is zero-based. Out-of-range values are ignored, so savepoint k is addressed as n = k - 1.
  if (n < 0 || n >= kSavePointCount) return;
  // The items exist only after CreateClearMemMenu has run from the constructor.
  QAction* item = memorySetGetItems_[static_cast<size_t>(n)];
  item->setText(caption);
  item->setChecked(checked);
}

QAction* MainFormActions::AddAction(const char* name, const QString& caption) {
  auto* a = new QAction(caption, &window_);
  a->setObjectName(QString::fromLatin1(name));
  // The shortcuts act while the main window is the active window.
  a->setShortcutContext(Qt::WindowShortcut);
  // Adding the action to the window is what lets its shortcut fire while no menu is open.
  window_.addAction(a);
  return a;
}

QMenu* MainFormActions::AddMenu(QMenu* parent, const char* name, const QString& caption) {
  // With no parent the result is a standalone popup owned by the window. With a parent it is a
  // submenu, and caption matters only in that case.
  QMenu* m = parent ? parent->addMenu(caption) : new QMenu(&window_);
  m->setObjectName(QString::fromLatin1(name));
  // Giving the menu's action the same name lets name lookups and the playActions_ map work through
  // the action that shows the submenu.
  m->menuAction()->setObjectName(QString::fromLatin1(name));
  return m;
}

// Builds a menu entry with its own caption that forwards to an existing action. Triggering the
// entry triggers the action, and later enable changes of the action are copied to the entry unless
// the entry is marked unavailable.
QAction* MainFormActions::AddActionItem(QMenu* menu, const char* name, const QString& caption,
                                        QAction* action) {
  QAction* i = menu->addAction(caption);
  i->setObjectName(QString::fromLatin1(name));
  // Copying the shortcuts makes the menu display the action's keys next to the entry's caption.
  i->setShortcuts(action->shortcuts());
  i->setShortcutContext(Qt::WidgetShortcut);  // shown only; the action's own shortcut acts
  i->setEnabled(action->isEnabled());
  // The entry inherits the unavailable mark, so it can never be re-enabled by the enabledChanged
  // link below.
  if (Unavailable(action)) MarkUnavailable(i);
  QObject::connect(i, &QAction::triggered, action, &QAction::trigger);
  QObject::connect(action, &QAction::enabledChanged, i, [i](bool on) {
    if (!Unavailable(i)) i->setEnabled(on);
  });
  return i;
}

// The search is linear and recursive over all of the window's descendants, and the first match
// wins. Actions are searched before menus. A name that matches nothing returns nullptr.
QAction* MainFormActions::FindAction(const QString& name) const {
  for (QAction* a : window_.findChildren<QAction*>())
    if (a->objectName() == name) return a;
  for (QMenu* m : window_.findChildren<QMenu*>())
    if (m->objectName() == name) return m->menuAction();
  return nullptr;
}

// The actions must all exist before the menus are built, because the menu builders find them by
// object name.
void MainFormActions::CreateActions() {
  for (const ActionRow& row : kActions) {
    QAction* a = AddAction(row.name, QString::fromUtf8(row.caption));
    QList<QKeySequence> keys;
    // Zero entries are skipped. Action_Help_Help, for example, ends up with F1 as its only
    // shortcut, and Action_Files_Open with none.
    for (int k : {row.key, row.key2})
      if (k != 0) keys.append(QKeySequence(k));
    a->setShortcuts(keys);
    // Rows without a tag get no data, but their run function still receives -1.
    if (row.tag >= 0) a->setData(row.tag);
    // Only rows with a play id are registered, and this map is all that SetEnabled can reach.
    if (row.play) playActions_[*row.play] = a;
    if (row.run)
      QObject::connect(a, &QAction::triggered, &window_, [this, run = row.run, tag = row.tag] {
        Guarded(&window_, [&] { run(targets_, tag); });
      });
    if (row.unavailable) MarkUnavailable(a);
    if (row.actsDuringRun) ShortcutSuppressor::ActsDuringPump(a);
  }
  CreateFilesMenu();
  CreateClearMemMenu();
  CreateHelpMenu();
}

QAction* MainFormActions::NamedAction(const char* name) const {
  return FindAction(QString::fromLatin1(name));
}

void MainFormActions::CreateFilesMenu() {
  // Three items show other captions than their actions; they run them.
  QMenu* m = files_ = AddMenu(nullptr, "PopupMenu_Files", {});
  // The play logic switches the Save menu entry itself. The Save action's own enable state still
  // reaches the entry through the enabledChanged link.
  playActions_[PlayAction::PopupMenu_Files_Save] =
      AddActionItem(m, "PopupMenu_Files_Save", QStringLiteral("Spiel oder Liste &speichern"),
                    NamedAction("Action_Files_Save"));
  AddActionItem(m, "PopupMenu_Files_Open", QStringLiteral("Spiel oder Liste &laden"),
                NamedAction("Action_Files_Open"));
  m->addSeparator();
  m->addAction(NamedAction("Action_Files_EmptyPlayground"));
  m->addAction(NamedAction("Action_Files_HallOfFame"));
  m->addSeparator();
  m->addAction(NamedAction("Action_Files_PrinterSetup"));
  m->addAction(NamedAction("Action_Files_Print"));
  m->addSeparator();
  m->addAction(NamedAction("Action_Files_Uninstall"));
  m->addSeparator();
  AddActionItem(m, "PopupMenu_Files_Close", QStringLiteral("Programm &beenden"),
                NamedAction("Action_Files_Close"));
}

void MainFormActions::CreateClearMemMenu() {
  // Clearing singly or in ranges, and storing or recalling.
  QMenu* m = clearMem_ = AddMenu(nullptr, "PopupMenu_ClearMem", {});
  // Every clear entry, the clear-all entry included, calls the same handler and differs only in
  // its tag.
  auto clearItem = [this](QMenu* menu, const QString& caption, int tag) {
    QAction* i = menu->addAction(caption);
    i->setData(tag);
    QObject::connect(i, &QAction::triggered, menu, [this, tag] {
      Guarded(&window_, [&] { targets_.SavePoints.PopupMenu_ClearMemClick(tag); });
    });
    return i;
  };
  QAction* clearAll = clearItem(m, QStringLiteral("Alle &Speicherpunkte löschen"), 0);
  clearAll->setObjectName(QStringLiteral("PopupMenu_Memory_Clear_All"));
  playActions_[PlayAction::PopupMenu_Memory_Clear_All] = clearAll;
  // Each range becomes a submenu with one entry per savepoint, numbered from 1 in the caption. The
  // submenu as a whole is enabled through its menu action.
  for (const ClearRange& r : kClearRanges) {
    QMenu* sub = AddMenu(m, r.name, QString::fromUtf8(r.caption));
    for (int n = 0; n < kSavePointCount; ++n)
      clearItem(sub, QStringLiteral("Speicherpunkt &%1").arg(n + 1), r.firstTag + n);
    playActions_[r.id] = sub->menuAction();
  }
  m->addSeparator();
  memorySetGet_ =
      AddMenu(m, "PopupMenu_Memory_SetGet", QStringLiteral("Speicherpunkt setzen/abr&ufen"));
  playActions_[PlayAction::PopupMenu_Memory_SetGet] = memorySetGet_->menuAction();
  for (int n = 0; n < kSavePointCount; ++n) {
    // The caption comes from the text table using the 1-based number; SetSavePointItem replaces it
    // later.
    QAction* i = memorySetGet_->addAction(
        QString::fromStdString(FormatId(TextId::StoreSavePointMenu, {int64_t{n + 1}})));
    i->setObjectName(QStringLiteral("PopupMenu_Memory_SetGet_%1").arg(n + 1));
    i->setCheckable(true);
    // The data and the handler argument are both 1-based, while memorySetGetItems_ is indexed from
    // 0.
    i->setData(n + 1);
    QObject::connect(i, &QAction::triggered, &window_, [this, n] {
      Guarded(&window_, [&] { targets_.SavePoints.PopupMenu_Memory_SetReset_Click(n + 1); });
    });
    memorySetGetItems_[static_cast<size_t>(n)] = i;
  }
}

// Object names join the technique name and the scope value with an underscore. These handlers call
// the command directly with the scope tag, without going through Guarded.
void MainFormActions::CreateTechniqueMenus(QMenu* help) {
  PlayCommands& cmd = targets_.Commands;
  for (const Technique& t : kTechniques) {
    QMenu* sub = AddMenu(help, t.name, QString::fromUtf8(t.caption));
    for (const ScopeItem& item : kScopeItems) {
      // The scope converts implicitly to int, and that value serves as both the data and the
      // handler argument.
      const int tag = item.scope;
      QAction* i = sub->addAction(QString::fromUtf8(item.caption));
      i->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(t.name)).arg(tag));
      i->setData(tag);
      // cmd refers into targets_, a member, so the reference stays valid as long as this object
      // does.
      QObject::connect(i, &QAction::triggered, &window_,
                       [&cmd, h = t.handler, tag] { (cmd.*h)(tag); });
      if (item.separatorAfter) sub->addSeparator();
    }
    playActions_[t.id] = sub->menuAction();
  }
}

// Builds the help menu in this order: set fields, block lines, the four techniques, one step, copy
// and paste, fill, help, and the about entries.
void MainFormActions::CreateHelpMenu() {
  PlayCommands& cmd = targets_.Commands;
  QMenu* m = help_ = AddMenu(nullptr, "PopupMenu_Help", {});
  QMenu* setFields =
      AddMenu(m, "PopupMenu_Help_SetFieldsTo1upto9", QStringLiteral("&Felder auf 1...9 setzen"));
  // The three Set1To9 actions are added unchanged and keep their table captions and F5 to F7
  // shortcuts.
  for (const char* name : {"Action_Help_Set1To9_AllEmptyFields", "Action_Help_Set1To9_AllFields",
                           "Action_Help_Set1To9_CurrentField"})
    setFields->addAction(NamedAction(name));
  playActions_[PlayAction::PopupMenu_Help_SetFieldsTo1upto9] = setFields->menuAction();

  QAction* blockLines =
      m->addAction(QStringLiteral("Ziffer in benachbarten Spalten/Zeilen des Bl&ocks (:-<)"));
  blockLines->setObjectName(QStringLiteral("PopupMenu_Help_BenachbarteSpaltenZeilenDesBlocks"));
  QObject::connect(blockLines, &QAction::triggered, &window_,
                   [&cmd] { cmd.PopupMenu_Help_BenachbarteSpaltenZeilenDesBlocksClick(); });
  playActions_[PlayAction::PopupMenu_Help_BenachbarteSpaltenZeilenDesBlocks] = blockLines;

  CreateTechniqueMenus(m);
  playActions_[PlayAction::PopupMenu_Help_OneStep] =
      AddActionItem(m, "PopupMenu_Help_OneStep", QStringLiteral("Einen Schritt &weiter (:-<)"),
                    NamedAction("Action_Help_OneStep"));
  m->addSeparator();
  m->addAction(NamedAction("Action_Edit_Copy"));
  m->addAction(NamedAction("Action_Edit_Paste"));
  QMenu* copyTo = AddMenu(m, "PopupMenu_Help_CopyTo", QStringLiteral("Felder ausfüllen &nach"));
  for (const char* name :
       {"Action_PasteRight", "Action_PasteBottom", "Action_PasteLeft", "Action_PasteTop"})
    copyTo->addAction(NamedAction(name));
  copyTo->addSeparator();
  // The indexes start at tag 4, so block, column and row follow the four paste directions 0 to 3
  // as arguments to Action_PasteExecute.
  const char* unitCaptions[3] = {"Im &Block", "In der &Spalte", "In der &Zeile"};
  for (int k = 0; k < 3; ++k) {
    const int tag = 4 + k;
    QAction* i = copyTo->addAction(QString::fromUtf8(unitCaptions[k]));
    i->setData(tag);
    QObject::connect(i, &QAction::triggered, &window_,
                     [&cmd, tag] { cmd.Action_PasteExecute(tag); });
  }
  playActions_[PlayAction::PopupMenu_Help_CopyTo] = copyTo->menuAction();
  m->addSeparator();
  m->addAction(NamedAction("Action_Help_Help"));
  m->addSeparator();
  QAction* about = m->addAction(QStringLiteral("Über &Sudoku"));
  about->setObjectName(QStringLiteral("PopupMenu_Help_About"));
  QObject::connect(about, &QAction::triggered, &window_,
                   [&cmd] { cmd.PopupMenu_Help_AboutClick(); });
  // Unlike the about entry, the about-skin entry is also kept in a member.
  aboutSkin_ = m->addAction(QStringLiteral("&Über Skin"));
  aboutSkin_->setObjectName(QStringLiteral("PopupMenu_Help_AboutSkin"));
  QObject::connect(aboutSkin_, &QAction::triggered, &window_,
                   [&cmd] { cmd.PopupMenu_Help_AboutSkinClick(); });
}

}  // namespace nb
