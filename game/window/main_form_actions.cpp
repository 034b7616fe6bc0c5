// The main window's action list with its shortcuts, and its three popup menus.
#include <QAction>
#include <QKeySequence>
#include <QMenu>

#include "game/commands/play_commands.h"
#include "game/texts.h"
#include "game/window/sudoku_main_form.h"

namespace nb {

namespace {

// Commands of later parts of the program: their entries exist and stay disabled until then.
void MarkUnavailable(QAction* a) {
  a->setProperty("numbraUnavailable", true);
  a->setEnabled(false);
}

const char* const kScopeCaptions[8] = {
    "&Alle Zeilen, Spalten und 9er-Blöcke bis nichts mehr geht",
    "Alle Zeilen, Spalten und 9er-Blöcke &einmalig",
    "Alle &Zeilen",
    "Alle &Spalten",
    "Alle 9er-&Blöcke",
    "A&ktuelle Zeile",
    "Akt&uelle Spalte",
    "Aktueller &9er-Block",
};

}  // namespace

QAction* TSudokuMainForm::AddAction(const char* name, const QString& caption,
                                    std::function<void()> handler) {
  auto* a = new QAction(caption, this);
  a->setObjectName(QString::fromLatin1(name));
  // The shortcuts act while the main window is the active window.
  a->setShortcutContext(Qt::WindowShortcut);
  if (handler) connect(a, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
  addAction(a);
  return a;
}

QMenu* TSudokuMainForm::AddMenu(QMenu* parent, const char* name, const QString& caption) {
  QMenu* m = parent ? parent->addMenu(caption) : new QMenu(this);
  m->setObjectName(QString::fromLatin1(name));
  m->menuAction()->setObjectName(QString::fromLatin1(name));
  return m;
}

QAction* TSudokuMainForm::FindAction(const QString& name) const {
  for (QAction* a : findChildren<QAction*>())
    if (a->objectName() == name) return a;
  for (QMenu* m : findChildren<QMenu*>())
    if (m->objectName() == name) return m->menuAction();
  return nullptr;
}

void TSudokuMainForm::CreateActions() {
  PlayCommands& cmd = *commands_;
  PlayController& c = *controller_;
  auto shortcuts = [](QAction* a, QKeySequence first, QKeySequence second = {}) {
    QList<QKeySequence> list{first};
    if (!second.isEmpty()) list.append(second);
    a->setShortcuts(list);
  };
  auto play = [this](PlayAction id, QAction* a) { playActions_[id] = a; };

  // The nine menu buttons' actions; their captions are never shown.
  QAction* undo = AddAction("Action_Undo", {}, [&cmd] { cmd.Action_UndoExecute(); });
  shortcuts(undo, QKeySequence(Qt::ALT | Qt::Key_Z), QKeySequence(Qt::Key_Backspace));
  QAction* redo = AddAction("Action_Redo", {}, [&cmd] { cmd.Action_RedoExecute(); });
  shortcuts(redo, QKeySequence(Qt::ALT | Qt::Key_W), QKeySequence(Qt::ALT | Qt::Key_Backspace));
  QAction* ret = AddAction("Action_Return", {}, [&cmd] { cmd.Action_ReturnExecute(); });
  shortcuts(ret, QKeySequence(Qt::ALT | Qt::Key_A), QKeySequence(Qt::Key_F4));
  QAction* samples = AddAction("Action_Samples", {}, [&cmd] { cmd.Action_SamplesExecute(); });
  shortcuts(samples, QKeySequence(Qt::ALT | Qt::Key_V), QKeySequence(Qt::Key_F2));
  QAction* start = AddAction("Action_Start", {}, [&cmd] { cmd.Action_StartExecute(); });
  shortcuts(start, QKeySequence(Qt::ALT | Qt::Key_S), QKeySequence(Qt::Key_F3));
  QAction* options = AddAction("Action_Options", {}, [&cmd] { cmd.Action_OptionsExecute(); });
  shortcuts(options, QKeySequence(Qt::ALT | Qt::Key_O));
  QAction* files = AddAction("Action_Files", {}, [&cmd] { cmd.Action_FilesExecute(); });
  shortcuts(files, QKeySequence(Qt::ALT | Qt::Key_D));
  QAction* clearMem = AddAction("Action_ClearMem", {}, [&cmd] { cmd.Action_ClearMemExecute(); });
  shortcuts(clearMem, QKeySequence(Qt::ALT | Qt::Key_M));
  QAction* help = AddAction("Action_Help", {}, [&cmd] { cmd.Action_HelpExecute(); });
  shortcuts(help, QKeySequence(Qt::ALT | Qt::Key_H));
  play(PlayAction::Action_Undo, undo);
  play(PlayAction::Action_Redo, redo);
  play(PlayAction::Action_Return, ret);
  play(PlayAction::Action_Samples, samples);
  play(PlayAction::Action_Start, start);
  play(PlayAction::Action_Options, options);
  play(PlayAction::Action_Files, files);
  play(PlayAction::Action_ClearMem, clearMem);
  play(PlayAction::Action_Help, help);

  // Help.
  QAction* helpHelp = AddAction("Action_Help_Help", QStringLiteral("&Hilfe und Anleitung"),
                                [&cmd] { cmd.PopupMenu_Help_HelpClick(); });
  shortcuts(helpHelp, QKeySequence(Qt::Key_F1));
  MarkUnavailable(helpHelp);
  QAction* oneStep = AddAction("Action_Help_OneStep", QStringLiteral("Einen Schritt &weiter"),
                               [&cmd] { cmd.PopupMenu_Help_OneStepClick(); });
  shortcuts(oneStep, QKeySequence(Qt::Key_F9));
  play(PlayAction::Action_Help_OneStep, oneStep);
  QAction* set1to9[3];
  const char* setNames[3] = {"Action_Help_Set1To9_AllEmptyFields", "Action_Help_Set1To9_AllFields",
                             "Action_Help_Set1To9_CurrentField"};
  const char* setCaptions[3] = {"&Alle freien Felder", "Alle &Felder", "&Markiertes Feld"};
  for (int tag = 0; tag < 3; ++tag) {
    set1to9[tag] = AddAction(setNames[tag], QString::fromUtf8(setCaptions[tag]),
                             [&cmd, tag] { cmd.Action_Help_Set1To9Execute(tag); });
    set1to9[tag]->setData(tag);
    shortcuts(set1to9[tag], QKeySequence(Qt::Key_F5 + tag));
  }

  // Edit.
  QAction* copy =
      AddAction("Action_Edit_Copy", QStringLiteral("Feld in die Zwischenablage &kopieren"),
                [&cmd] { cmd.Action_Edit_CopyExecute(); });
  shortcuts(copy, QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert));
  QAction* paste =
      AddAction("Action_Edit_Paste", QStringLiteral("Feld aus der Zwischenablage &einfügen"),
                [&cmd] { cmd.Action_Edit_PasteExecute(); });
  shortcuts(paste, QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
  play(PlayAction::Action_Edit_Copy, copy);
  play(PlayAction::Action_Edit_Paste, paste);

  // Fill towards.
  struct PasteAction {
    const char* name;
    const char* caption;
    Qt::Key key;
    PlayAction id;
  };
  const PasteAction pasteActions[4] = {
      {"Action_PasteRight", "&Rechts", Qt::Key_Right, PlayAction::Action_PasteRight},
      {"Action_PasteBottom", "&Unten", Qt::Key_Down, PlayAction::Action_PasteBottom},
      {"Action_PasteLeft", "&Links", Qt::Key_Left, PlayAction::Action_PasteLeft},
      {"Action_PasteTop", "&Oben", Qt::Key_Up, PlayAction::Action_PasteTop},
  };
  QAction* pasteTo[4];
  for (int tag = 0; tag < 4; ++tag) {
    const PasteAction& p = pasteActions[tag];
    pasteTo[tag] = AddAction(p.name, QString::fromUtf8(p.caption),
                             [&cmd, tag] { cmd.Action_PasteExecute(tag); });
    pasteTo[tag]->setData(tag);
    shortcuts(pasteTo[tag], QKeySequence(Qt::ALT | p.key));
    play(p.id, pasteTo[tag]);
  }

  // Files.
  QAction* print = AddAction("Action_Files_Print", QStringLiteral("&Drucken"),
                             [this] { Action_Files_PrintExecute(); });
  shortcuts(print, QKeySequence(Qt::CTRL | Qt::Key_P));
  QAction* printerSetup =
      AddAction("Action_Files_PrinterSetup", QStringLiteral("Drucker &einrichten"),
                [this] { Action_Files_PrinterSetupExecute(); });
  QAction* open = AddAction("Action_Files_Open", QStringLiteral("Spiel &laden"), {});
  MarkUnavailable(open);
  QAction* save = AddAction("Action_Files_Save", QStringLiteral("Spiel &speichern"), {});
  MarkUnavailable(save);
  QAction* empty = AddAction("Action_Files_EmptyPlayground", QStringLiteral("&Leeres Spielfeld"),
                             [&cmd] { cmd.Action_Files_EmptyPlaygroundExecute(true); });
  QAction* closeAction = AddAction("Action_Files_Close", QStringLiteral("&Beenden"),
                                   [this] { Action_Files_CloseExecute(); });
  shortcuts(closeAction, QKeySequence(Qt::ALT | Qt::Key_F4));
  QAction* uninstall =
      AddAction("Action_Files_Uninstall", QStringLiteral("&Alle Einstellungen löschen"),
                [this] { Action_Files_UninstallExecute(); });
  QAction* hallOfFame =
      AddAction("Action_Files_HallOfFame", QStringLiteral("&Hall of Fame (für akt. Sudoku)"), {});
  MarkUnavailable(hallOfFame);
  play(PlayAction::PopupMenu_Files_HallOfFame, hallOfFame);

  // PopupMenu_Files. Three items show other captions than their actions; they run them.
  auto item = [this](QMenu* menu, const char* name, const QString& caption, QAction* action) {
    QAction* i = menu->addAction(caption);
    i->setObjectName(QString::fromLatin1(name));
    i->setShortcuts(action->shortcuts());
    i->setShortcutContext(Qt::WidgetShortcut);  // shown only; the action's own shortcut acts
    i->setEnabled(action->isEnabled());
    if (action->property("numbraUnavailable").toBool()) MarkUnavailable(i);
    connect(i, &QAction::triggered, action, &QAction::trigger);
    connect(action, &QAction::enabledChanged, i, [i](bool on) {
      if (!i->property("numbraUnavailable").toBool()) i->setEnabled(on);
    });
    return i;
  };
  popupMenuFiles_ = AddMenu(nullptr, "PopupMenu_Files", {});
  QAction* filesSave = item(popupMenuFiles_, "PopupMenu_Files_Save",
                            QStringLiteral("Spiel oder Liste &speichern"), save);
  play(PlayAction::PopupMenu_Files_Save, filesSave);
  item(popupMenuFiles_, "PopupMenu_Files_Open", QStringLiteral("Spiel oder Liste &laden"), open);
  popupMenuFiles_->addSeparator();
  popupMenuFiles_->addAction(empty);
  popupMenuFiles_->addAction(hallOfFame);
  popupMenuFiles_->addSeparator();
  popupMenuFiles_->addAction(printerSetup);
  popupMenuFiles_->addAction(print);
  popupMenuFiles_->addSeparator();
  popupMenuFiles_->addAction(uninstall);
  popupMenuFiles_->addSeparator();
  item(popupMenuFiles_, "PopupMenu_Files_Close", QStringLiteral("Programm &beenden"), closeAction);

  // PopupMenu_ClearMem: clearing singly or in ranges, and storing or recalling.
  popupMenuClearMem_ = AddMenu(nullptr, "PopupMenu_ClearMem", {});
  auto clearItem = [&c](QMenu* menu, const QString& caption, int tag) {
    QAction* i = menu->addAction(caption);
    i->setData(tag);
    connect(i, &QAction::triggered, menu, [&c, tag] { c.PopupMenu_ClearMemClick(tag); });
    return i;
  };
  QAction* clearAll =
      clearItem(popupMenuClearMem_, QStringLiteral("Alle &Speicherpunkte löschen"), 0);
  clearAll->setObjectName(QStringLiteral("PopupMenu_Memory_Clear_All"));
  play(PlayAction::PopupMenu_Memory_Clear_All, clearAll);
  struct Range {
    const char* name;
    const char* caption;
    int firstTag;
    PlayAction id;
  };
  const Range ranges[3] = {
      {"PopupMenu_Memory_ClearOnce", "&Einen Speicherpunkt löschen", 1,
       PlayAction::PopupMenu_Memory_ClearOnce},
      {"PopupMenu_Memory_Clear_All_To", "Alle Speicherpunkte löschen &bis", 65,
       PlayAction::PopupMenu_Memory_Clear_All_To},
      {"PopupMenu_Memory_Clear_All_From", "Alle Speicherpunkte löschen &ab", 129,
       PlayAction::PopupMenu_Memory_Clear_All_From},
  };
  for (const Range& r : ranges) {
    QMenu* sub = AddMenu(popupMenuClearMem_, r.name, QString::fromUtf8(r.caption));
    for (int n = 0; n < kSavePointCount; ++n)
      clearItem(sub, QStringLiteral("Speicherpunkt &%1").arg(n + 1), r.firstTag + n);
    play(r.id, sub->menuAction());
  }
  popupMenuClearMem_->addSeparator();
  popupMenuMemorySetGet_ = AddMenu(popupMenuClearMem_, "PopupMenu_Memory_SetGet",
                                   QStringLiteral("Speicherpunkt setzen/abr&ufen"));
  play(PlayAction::PopupMenu_Memory_SetGet, popupMenuMemorySetGet_->menuAction());
  for (int n = 0; n < kSavePointCount; ++n) {
    QAction* i =
        popupMenuMemorySetGet_->addAction(QString::fromStdString(FormatId(1077, {int64_t{n + 1}})));
    i->setObjectName(QStringLiteral("PopupMenu_Memory_SetGet_%1").arg(n + 1));
    i->setCheckable(true);
    i->setData(n + 1);
    connect(i, &QAction::triggered, this, [&c, n] { c.PopupMenu_Memory_SetReset_Click(n + 1); });
    popupMenuMemorySetGetItems_[static_cast<size_t>(n)] = i;
  }

  // PopupMenu_Help.
  popupMenuHelp_ = AddMenu(nullptr, "PopupMenu_Help", {});
  QMenu* setFields = AddMenu(popupMenuHelp_, "PopupMenu_Help_SetFieldsTo1upto9",
                             QStringLiteral("&Felder auf 1...9 setzen"));
  for (QAction* a : set1to9) setFields->addAction(a);
  play(PlayAction::PopupMenu_Help_SetFieldsTo1upto9, setFields->menuAction());

  QAction* blockLines = popupMenuHelp_->addAction(
      QStringLiteral("Ziffer in benachbarten Spalten/Zeilen des Bl&ocks (:-<)"));
  blockLines->setObjectName(QStringLiteral("PopupMenu_Help_BenachbarteSpaltenZeilenDesBlocks"));
  connect(blockLines, &QAction::triggered, this,
          [&cmd] { cmd.PopupMenu_Help_BenachbarteSpaltenZeilenDesBlocksClick(); });
  play(PlayAction::PopupMenu_Help_BenachbarteSpaltenZeilenDesBlocks, blockLines);

  struct Technique {
    const char* name;
    const char* caption;
    void (PlayCommands::*handler)(int);
    PlayAction id;
  };
  const Technique techniques[4] = {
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
  for (const Technique& t : techniques) {
    QMenu* sub = AddMenu(popupMenuHelp_, t.name, QString::fromUtf8(t.caption));
    for (int k = 0; k < 8; ++k) {
      const int tag = kTechniqueScopeTags[k];
      QAction* i = sub->addAction(QString::fromUtf8(kScopeCaptions[k]));
      i->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(t.name)).arg(tag));
      i->setData(tag);
      connect(i, &QAction::triggered, this, [&cmd, h = t.handler, tag] { (cmd.*h)(tag); });
      if (k == 1 || k == 4) sub->addSeparator();
    }
    play(t.id, sub->menuAction());
  }
  QAction* oneStepItem = item(popupMenuHelp_, "PopupMenu_Help_OneStep",
                              QStringLiteral("Einen Schritt &weiter (:-<)"), oneStep);
  play(PlayAction::PopupMenu_Help_OneStep, oneStepItem);
  popupMenuHelp_->addSeparator();
  popupMenuHelp_->addAction(copy);
  popupMenuHelp_->addAction(paste);
  QMenu* copyTo =
      AddMenu(popupMenuHelp_, "PopupMenu_Help_CopyTo", QStringLiteral("Felder ausfüllen &nach"));
  for (QAction* a : pasteTo) copyTo->addAction(a);
  copyTo->addSeparator();
  const char* unitCaptions[3] = {"Im &Block", "In der &Spalte", "In der &Zeile"};
  for (int k = 0; k < 3; ++k) {
    const int tag = 4 + k;
    QAction* i = copyTo->addAction(QString::fromUtf8(unitCaptions[k]));
    i->setData(tag);
    connect(i, &QAction::triggered, this, [&cmd, tag] { cmd.Action_PasteExecute(tag); });
  }
  play(PlayAction::PopupMenu_Help_CopyTo, copyTo->menuAction());
  popupMenuHelp_->addSeparator();
  popupMenuHelp_->addAction(helpHelp);
  popupMenuHelp_->addSeparator();
  QAction* about = popupMenuHelp_->addAction(QStringLiteral("Über &Sudoku"));
  about->setObjectName(QStringLiteral("PopupMenu_Help_About"));
  connect(about, &QAction::triggered, this, [&cmd] { cmd.PopupMenu_Help_AboutClick(); });
  MarkUnavailable(about);
  popupMenuHelpAboutSkin_ = popupMenuHelp_->addAction(QStringLiteral("&Über Skin"));
  popupMenuHelpAboutSkin_->setObjectName(QStringLiteral("PopupMenu_Help_AboutSkin"));
  connect(popupMenuHelpAboutSkin_, &QAction::triggered, this,
          [&cmd] { cmd.PopupMenu_Help_AboutSkinClick(); });
  MarkUnavailable(popupMenuHelpAboutSkin_);
}

}  // namespace nb
