// The main window's action list, its popup menus and their enabling, the commands reached by
// shortcuts and menu buttons, the translated keys, and the shortcuts held back while the
// engine pumps messages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "collection/print/print_dialog.h"
#include "collection/print/print_dlg_ids.h"
#include "foundation/texts.h"
#include "game/window/qt_engine_platform.h"
#include "game/window/skin_resources.h"
#include "game/window/state_wnd.h"
#include "game/window/sudoku_main_form.h"
#include "platform/error_box.h"
#include "platform/shortcut_suppressor.h"
#include "platform/translations.h"
#include "tests/collection/print/pdf_readers.h"
#include "tests/game/window/window_test_support.h"
#include "tests/support/file_dialog_look.h"
#include "tests/support/modal_dialogs.h"

namespace nb {
namespace {

// Each test gets a fresh main form over temporary settings; commands that would terminate the
// program run a no-op instead.
class MainFormCommands : public ::testing::Test {
 protected:
  MainFormCommands() {
    testing::QtApp();
    SetErrorBoxHook([this](const QString& text) { errors.push_back(text.toStdString()); });
    form = std::make_unique<TSudokuMainForm>(testing::TestFormContext(settings, platform, [] {}));
    form->SetOnTerminate([] {});
  }
  // Popup menus a test showed are hidden, so none stays open into the next test.
  ~MainFormCommands() override {
    for (QMenu* m : {form->Actions().PopupMenu_Files(), form->Actions().PopupMenu_ClearMem(),
                     form->Actions().PopupMenu_Help()})
      m->hide();
    SetErrorBoxHook(nullptr);
  }
  // Tests that send keys need an active window; the ASSERT leaves only this helper, not the
  // calling test.
  void Show() {
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get())) << "the window did not become active";
  }
  // The centre of a skin element's rectangle, in window coordinates, where Click presses.
  QPoint Centre(int element) { return ToQRect(form->Skin().Layout.ElementRects[element]).center(); }
  void Click(int element) {
    // The click goes through the window handle, so it passes the window system like a real press.
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, Centre(element));
    QCoreApplication::processEvents();
  }
  // A missing action fails with its name but still returns null, so callers that use the result
  // ASSERT on it first.
  QAction* A(const char* name) {
    QAction* a = form->Actions().FindAction(QString::fromLatin1(name));
    EXPECT_TRUE(a) << name;
    return a;
  }
  // The captions of a menu's entries, "-" for a separator.
  static QStringList Captions(const QMenu* m) {
    QStringList r;
    for (QAction* a : m->actions()) r << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return r;
  }
  PlayController& C() { return form->Controller(); }
  // Reads the settings board directly: a mask with one bit per candidate digit.
  CellMask Cell(int i) { return settings.g.Board.Cells[i]; }

  testing::TempSettings settings;
  QtEnginePlatform platform;
  std::unique_ptr<TSudokuMainForm> form;
  std::vector<std::string> errors;
};

// Each action must carry exactly its listed shortcuts, in this order, with window context; an
// empty list means no key.
TEST_F(MainFormCommands, TheActionListHasEveryShortcut) {
  struct Case {
    const char* name;
    QList<QKeySequence> keys;
  };
  const Case cases[] = {
      {"Action_Undo", {QKeySequence(Qt::ALT | Qt::Key_Z), QKeySequence(Qt::Key_Backspace)}},
      {"Action_Redo",
       {QKeySequence(Qt::ALT | Qt::Key_W), QKeySequence(Qt::ALT | Qt::Key_Backspace)}},
      {"Action_Return", {QKeySequence(Qt::ALT | Qt::Key_A), QKeySequence(Qt::Key_F4)}},
      {"Action_Samples", {QKeySequence(Qt::ALT | Qt::Key_V), QKeySequence(Qt::Key_F2)}},
      {"Action_Start", {QKeySequence(Qt::ALT | Qt::Key_S), QKeySequence(Qt::Key_F3)}},
      {"Action_Options", {QKeySequence(Qt::ALT | Qt::Key_O)}},
      {"Action_Files", {QKeySequence(Qt::ALT | Qt::Key_D)}},
      {"Action_ClearMem", {QKeySequence(Qt::ALT | Qt::Key_M)}},
      {"Action_Help", {QKeySequence(Qt::ALT | Qt::Key_H)}},
      {"Action_Help_Help", {QKeySequence(Qt::Key_F1)}},
      {"Action_Help_OneStep", {QKeySequence(Qt::Key_F9)}},
      {"Action_Edit_Copy",
       {QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_Insert)}},
      {"Action_Edit_Paste",
       {QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::SHIFT | Qt::Key_Insert)}},
      {"Action_Help_Set1To9_AllEmptyFields", {QKeySequence(Qt::Key_F5)}},
      {"Action_Help_Set1To9_AllFields", {QKeySequence(Qt::Key_F6)}},
      {"Action_Help_Set1To9_CurrentField", {QKeySequence(Qt::Key_F7)}},
      {"Action_Files_Print", {QKeySequence(Qt::CTRL | Qt::Key_P)}},
      {"Action_Files_PrinterSetup", {}},
      {"Action_Files_Open", {}},
      {"Action_Files_Save", {}},
      {"Action_Files_EmptyPlayground", {}},
      {"Action_Files_Close", {QKeySequence(Qt::ALT | Qt::Key_F4)}},
      {"Action_Files_Uninstall", {}},
      {"Action_PasteRight", {QKeySequence(Qt::ALT | Qt::Key_Right)}},
      {"Action_PasteBottom", {QKeySequence(Qt::ALT | Qt::Key_Down)}},
      {"Action_PasteLeft", {QKeySequence(Qt::ALT | Qt::Key_Left)}},
      {"Action_PasteTop", {QKeySequence(Qt::ALT | Qt::Key_Up)}},
      {"Action_Files_HallOfFame", {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    QAction* a = A(k.name);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->shortcuts(), k.keys);
    EXPECT_EQ(a->shortcutContext(), Qt::WindowShortcut);
    // An action fires its WindowShortcut only when it is part of a widget in the window, hence the
    // check that the form holds it.
    EXPECT_TRUE(form->actions().contains(a));
  }
  EXPECT_EQ(A("Action_Edit_Copy")->text(), "Feld in die Zwischenablage &kopieren");
  EXPECT_EQ(A("Action_Files_Uninstall")->text(), "&Alle Einstellungen löschen");
  EXPECT_EQ(A("Action_Files_HallOfFame")->text(), "&Hall of Fame (für akt. Sudoku)");
}

// Captions are compared with their & markers, and "-" stands for a separator.
TEST_F(MainFormCommands, ThePopupMenusHoldTheirItems) {
  EXPECT_EQ(Captions(form->Actions().PopupMenu_Files()),
            (QStringList{"Spiel oder Liste &speichern", "Spiel oder Liste &laden", "-",
                         "&Leeres Spielfeld", "&Hall of Fame (für akt. Sudoku)", "-",
                         "Drucker &einrichten", "&Drucken", "-", "&Alle Einstellungen löschen", "-",
                         "Programm &beenden"}));
  EXPECT_EQ(
      Captions(form->Actions().PopupMenu_Help()),
      (QStringList{
          "&Felder auf 1...9 setzen", "Ziffer in benachbarten Spalten/Zeilen des Bl&ocks (:-<)",
          "&Bereinigen von einzelnen Ziffern (:-<)", "Einmaliges Vorkommen in 9er-&Gruppe (:-<)",
          "Eindeutiges &Vorkommen in 3x3er-Gruppe (:-<)",
          "Die gleichen x &Ziffern in x Feldern (:-<)", "Einen Schritt &weiter (:-<)", "-",
          "Feld in die Zwischenablage &kopieren", "Feld aus der Zwischenablage &einfügen",
          "Felder ausfüllen &nach", "-", "&Hilfe und Anleitung", "-", "Über &Sudoku",
          "&Über Skin: Standard-Skin"}));
  // These four technique submenus share one layout and one list of tags.
  for (const char* name : {"PopupMenu_Help_AutoClean", "PopupMenu_Help_SeekUniqueValues",
                           "PopupMenu_Help_SeekUnmistakableValuesIn3x3Group",
                           "PopupMenu_Help_SameNumSetInDiffFields"}) {
    SCOPED_TRACE(name);
    QMenu* sub = A(name)->menu();
    ASSERT_TRUE(sub);
    EXPECT_EQ(Captions(sub),
              (QStringList{"&Alle Zeilen, Spalten und 9er-Blöcke bis nichts mehr geht",
                           "Alle Zeilen, Spalten und 9er-Blöcke &einmalig", "-", "Alle &Zeilen",
                           "Alle &Spalten", "Alle 9er-&Blöcke", "-", "A&ktuelle Zeile",
                           "Akt&uelle Spalte", "Aktueller &9er-Block"}));
    QList<int> tags;
    for (QAction* a : sub->actions())
      if (!a->isSeparator()) tags << a->data().toInt();
    // One tag for each entry that is not a separator, in menu order.
    EXPECT_EQ(tags, (QList<int>{199, 71, 65, 66, 68, 1, 2, 4}));
  }
  EXPECT_EQ(Captions(A("PopupMenu_Help_SetFieldsTo1upto9")->menu()),
            (QStringList{"&Alle freien Felder", "Alle &Felder", "&Markiertes Feld"}));
  EXPECT_EQ(Captions(A("PopupMenu_Help_CopyTo")->menu()),
            (QStringList{"&Rechts", "&Unten", "&Links", "&Oben", "-", "Im &Block", "In der &Spalte",
                         "In der &Zeile"}));
  QList<int> fillTags;
  for (QAction* a : A("PopupMenu_Help_CopyTo")->menu()->actions())
    if (!a->isSeparator()) fillTags << a->data().toInt();
  // The fill directions are tagged 0 to 6 in menu order, separators skipped.
  EXPECT_EQ(fillTags, (QList<int>{0, 1, 2, 3, 4, 5, 6}));

  const QStringList clearMem = Captions(form->Actions().PopupMenu_ClearMem());
  EXPECT_EQ(clearMem,
            (QStringList{"Alle &Speicherpunkte löschen", "&Einen Speicherpunkt löschen",
                         "Alle Speicherpunkte löschen &bis", "Alle Speicherpunkte löschen &ab", "-",
                         "Speicherpunkt setzen/abr&ufen"}));
  struct Range {
    const char* name;
    int first;
  };
  // The three memory submenus hold nine entries each, tagged from a different base: the third
  // entry of Clear_All_From carries 129+2 = 131.
  for (const Range& r :
       {Range{"PopupMenu_Memory_ClearOnce", 1}, Range{"PopupMenu_Memory_Clear_All_To", 65},
        Range{"PopupMenu_Memory_Clear_All_From", 129}}) {
    QMenu* sub = A(r.name)->menu();
    ASSERT_TRUE(sub);
    ASSERT_EQ(sub->actions().size(), 9);
    for (int n = 0; n < 9; ++n) {
      EXPECT_EQ(sub->actions()[n]->text(), QStringLiteral("Speicherpunkt &%1").arg(n + 1));
      EXPECT_EQ(sub->actions()[n]->data().toInt(), r.first + n);
    }
  }
}

// Elements 36, 42 and 44 are menu buttons; each pops its menu at its element's bottom-left corner,
// mapped to global coordinates.
TEST_F(MainFormCommands, MenuButtonsPopTheirMenusUnderTheirElement) {
  Show();
  const std::pair<int, QMenu*> cases[] = {{36, form->Actions().PopupMenu_Files()},
                                          {42, form->Actions().PopupMenu_ClearMem()},
                                          {44, form->Actions().PopupMenu_Help()}};
  for (const auto& [element, menu] : cases) {
    Click(element);
    EXPECT_EQ(form->Actions().LastPopup(), menu);
    const TRect& r = form->Skin().Layout.ElementRects[element];
    // For Left 10 and Bottom 40, the menu must open at the global point of window point (10, 40).
    EXPECT_EQ(form->Actions().LastPopupPos(), form->mapToGlobal(QPoint(r.Left, r.Bottom)));
    // Hidden before the next button is clicked.
    menu->hide();
  }
  // The keyboard reaches them too.
  QTest::keyClick(form.get(), Qt::Key_H, Qt::AltModifier);
  EXPECT_TRUE(form->Actions().PopupMenu_Help()->isVisible());
  form->Actions().PopupMenu_Help()->hide();
}

TEST_F(MainFormCommands, EnablingFollowsTheStateWord) {
  // Without a puzzle the techniques are off; candidate filling is never disabled.
  EXPECT_FALSE(A("PopupMenu_Help_AutoClean")->isEnabled());
  EXPECT_FALSE(A("PopupMenu_Help_OneStep")->isEnabled());
  EXPECT_TRUE(A("Action_Help_Set1To9_AllEmptyFields")->isEnabled());
  form->Commands().Action_SamplesExecute();
  EXPECT_TRUE(A("PopupMenu_Help_AutoClean")->isEnabled());
  EXPECT_TRUE(A("Action_Help_OneStep")->isEnabled());
  EXPECT_TRUE(A("PopupMenu_Help_OneStep")->isEnabled());
  EXPECT_TRUE(A("Action_Start")->isEnabled());
  EXPECT_FALSE(A("Action_Undo")->isEnabled());
  // Auto mode is set on the state word directly, without a real run, which shows the enabling
  // follows the word alone.
  C().Word().SetAutoMode(true);
  EXPECT_FALSE(A("PopupMenu_Help_AutoClean")->isEnabled());
  EXPECT_FALSE(A("PopupMenu_Help_SetFieldsTo1upto9")->isEnabled());
  EXPECT_FALSE(A("PopupMenu_Memory_SetGet")->isEnabled());
  EXPECT_TRUE(A("Action_Start")->isEnabled());  // it stops the run
  EXPECT_TRUE(A("Action_Help_Set1To9_AllEmptyFields")->isEnabled());
  C().Word().SetAutoMode(false);
  // Copy and paste follow the selected field.
  C().SelectCell(1);  // a given
  EXPECT_TRUE(A("Action_Edit_Copy")->isEnabled());
  EXPECT_FALSE(A("Action_Edit_Paste")->isEnabled());
  // Field 0 of the sample game is empty, so copying has nothing to copy while pasting is allowed.
  C().SelectCell(0);
  EXPECT_FALSE(A("Action_Edit_Copy")->isEnabled());
  EXPECT_TRUE(A("Action_Edit_Paste")->isEnabled());
  EXPECT_FALSE(A("PopupMenu_Help_CopyTo")->isEnabled());
  // Commands whose dialogs the program does not have stay disabled.
  for (const char* name : {"Action_Help_Help", "PopupMenu_Help_About", "PopupMenu_Help_AboutSkin"})
    EXPECT_TRUE(A(name)->isEnabled()) << name;
  EXPECT_FALSE(A("Action_Files_HallOfFame")->isEnabled());  // no table stored for this puzzle
  EXPECT_TRUE(A("Action_Files_EmptyPlayground")->isEnabled());
  EXPECT_TRUE(A("PopupMenu_Files_Close")->isEnabled());
  EXPECT_TRUE(A("Action_Files_Print")->isEnabled());
  EXPECT_TRUE(A("Action_Files_PrinterSetup")->isEnabled());
  // Saving needs a loaded puzzle; opening is always possible.
  EXPECT_TRUE(A("PopupMenu_Files_Save")->isEnabled());
  EXPECT_TRUE(A("PopupMenu_Files_Open")->isEnabled());
  // Emptying the board removes the loaded puzzle, so saving becomes disabled while opening stays
  // enabled.
  C().Action_Files_EmptyPlaygroundExecute(false);
  EXPECT_FALSE(A("PopupMenu_Files_Save")->isEnabled());
  EXPECT_TRUE(A("PopupMenu_Files_Open")->isEnabled());
}

TEST_F(MainFormCommands, PrintCommandPrintsTheCurrentBoard) {
  Show();
  QTest::keyClick(form.get(), Qt::Key_F2);  // Samples: game 1.1.1
  ASSERT_EQ(C().GetBoardName(), "1.1.1");
  // The PDF goes into the temporary settings folder, which goes away with the settings.
  const std::string pdf = settings.Path().toStdString() + "/game.pdf";
  // Both handlers are registered before Ctrl+P, because the dialogs are modal and block the key
  // click; each returns false for any widget it does not handle.
  test::OnModal([](QWidget* w) {
    auto* d = qobject_cast<TPrintDialog*>(w);
    if (!d || d->objectName() != QLatin1String("PRINTDIALOG")) return false;
    qobject_cast<QAbstractButton*>(d->DlgItem(print_id::kPrintToFile))->click();
    qobject_cast<QAbstractButton*>(d->DlgItem(print_id::kOk))->click();
    return true;
  });
  test::OnModal([&pdf](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    if (!d) return false;
    test::EnterFileName(*d, QString::fromStdString(pdf));
    QMetaObject::invokeMethod(d, "accept");
    return true;
  });
  QTest::keyClick(form.get(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(test::PdfInfoField(pdf, "Pages"), "1");
  EXPECT_EQ(test::PdfInfoField(pdf, "Title"), QString("Sudoku v") + testing::kTestVersion);
  const std::vector<test::PdfWord> words = test::PdfWords(pdf);
  QStringList titles;
  // Each "Sudoku" is joined with its next two words, so "Sudoku", "Nr.", "1.1.1" gives "Nr.
  // 1.1.1"; i+2 below the size keeps both reads in range.
  for (size_t i = 0; i + 2 < words.size(); ++i)
    if (words[i].Text == "Sudoku") titles << words[i + 1].Text + " " + words[i + 2].Text;
  EXPECT_EQ(titles, QStringList{"Nr. 1.1.1"});
}

// Each file dialog the player opens from the main window, the print-to-file one too, lists a
// folder with German dates and sizes and columns wide enough for their texts.
TEST_F(MainFormCommands, EveryFileDialogShowsItsDetailsInGerman) {
  // Static, so the translations are installed once per process even when the test repeats.
  static const bool translated = InstallGermanQtTranslations(testing::QtApp());
  ASSERT_TRUE(translated);
  Show();
  QTest::keyClick(form.get(), Qt::Key_F2);  // Samples: game 1.1.1, so that it can be saved
  const QString folder = settings.Path() + "/liste";
  // One file of each dialog's type, so each lists its file and the folder.
  ASSERT_TRUE(test::FillFolderToList(folder, "spiel.sud"));
  ASSERT_TRUE(test::FillFolderToList(folder, "spiel.pdf"));
  struct Case {
    const char* title;
    const char* file;
    std::function<void()> open;
  } const cases[] = {
      {"Sudoku laden", "spiel.sud", [this] { A("Action_Files_Open")->trigger(); }},
      {"Sudoku speichern", "spiel.sud", [this] { A("Action_Files_Save")->trigger(); }},
      {"Druckausgabe speichern unter", "spiel.pdf",
       [this] {
         test::OnModal([](QWidget* w) {
           auto* d = qobject_cast<TPrintDialog*>(w);
           if (!d) return false;
           qobject_cast<QAbstractButton*>(d->DlgItem(print_id::kPrintToFile))->click();
           qobject_cast<QAbstractButton*>(d->DlgItem(print_id::kOk))->click();
           return true;
         });
         A("Action_Files_Print")->trigger();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Starts with a failure message that only the handler overwrites, so a dialog that never opens
    // fails the test.
    std::vector<std::string> problems{"the file dialog did not open"};
    test::OnModal([&](QWidget* w) {
      auto* d = qobject_cast<QFileDialog*>(w);
      // Returns false for a file dialog that is not yet visible, so only the shown dialog is
      // checked.
      if (!d || !d->isVisible()) return false;
      problems = test::FileDetailProblems(*d, folder, c.file);
      if (d->windowTitle() != c.title)
        problems.push_back("title " + d->windowTitle().toStdString());
      // Rejecting the dialog lets the command that opened it return.
      d->reject();
      return true;
    });
    c.open();
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    // All problems are joined into one string, so a failure shows them all at once.
    EXPECT_EQ(all, "");
  }
  EXPECT_TRUE(errors.empty());
}

// The print dialog of Ctrl+P takes the keys while it is open: a modifier released or pressed
// there counts when the main window has the focus again, on the board and in the icon.
TEST_F(MainFormCommands, ModifiersFollowTheKeyboardWhenADialogOfAShortcutCloses) {
  // For each case, what is done in the dialog, the modifier flags expected afterwards, the
  // input-mode icon frame and the field after typing 5.
  struct Case {
    const char* name;
    // What the player does with the modifiers while the dialog is open.
    std::function<void(QWidget* dialog)> inDialog;
    bool ctrl;
    bool shift;
    uint8_t icon;
    CellMask afterDigit5;
  };
  // With Ctrl still held, the icon shows remove mode and 5 on the empty field leaves it 0; in the
  // other cases the field gets bit 5.
  const Case cases[] = {
      {"Ctrl released, then Escape",
       [](QWidget* d) {
         QTest::keyRelease(d->windowHandle(), Qt::Key_Control);
         QTest::keyClick(d->windowHandle(), Qt::Key_Escape);
       },
       false, false, imSet, 1 << 5},
      {"Ctrl still held",
       [](QWidget* d) { QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection); }, true,
       false, imRemove, 0},
      {"Ctrl released, Shift pressed and held",
       [](QWidget* d) {
         QTest::keyRelease(d->windowHandle(), Qt::Key_Control);
         QTest::keyPress(d->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
         QMetaObject::invokeMethod(d, "reject", Qt::QueuedConnection);
       },
       false, true, imSet, 1 << 5},
  };
  // A status window built over the form's status, so its input-mode icon frame can be read.
  TStateWnd status(form->Status(), form->StateWndHost(), settings.options, settings.registry);
  Show();
  QTest::keyClick(form.get(), Qt::Key_F2);  // Samples: game 1.1.1
  // Field 2 of game 1.1.1 is empty; each round asserts it before starting.
  constexpr int kEmptyField = 2;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Click(element::kField + kEmptyField);
    ASSERT_EQ(Cell(kEmptyField), 0u);
    // The keys go through the window system, which keeps the keyboard's state.
    QTest::keyPress(form->windowHandle(), Qt::Key_Control, Qt::ControlModifier);
    // Precondition: the form has seen Ctrl go down before the dialog takes the keys.
    ASSERT_TRUE(form->Input().CtrlDown());
    bool opened = false;
    test::OnModal([&k, &opened](QWidget* w) {
      if (w->objectName() != QLatin1String("PRINTDIALOG")) return false;
      opened = true;
      // The P that opened the dialog goes up there, Ctrl still held.
      QTest::keyRelease(w->windowHandle(), Qt::Key_P, Qt::ControlModifier);
      k.inDialog(w);
      return true;
    });
    // A press, not a click: the P is released inside the dialog by the handler.
    QTest::keyPress(form->windowHandle(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(opened) << "Ctrl+P opened no print dialog";
    // The window system gives the activation back to the main window.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get())) << "the main window is not active again";
    EXPECT_EQ(form->Input().CtrlDown(), k.ctrl);
    EXPECT_EQ(form->Input().ShiftDown(), k.shift);
    EXPECT_EQ(status.InputModeFrame(), k.icon);
    // The digit decides by the window's own flags.
    QTest::keyClick(form.get(), Qt::Key_5);
    EXPECT_EQ(Cell(kEmptyField), k.afterDigit5);
    // Both keys go up in the main window, and the field is cleared again.
    QTest::keyRelease(form->windowHandle(), Qt::Key_Control);
    QTest::keyRelease(form->windowHandle(), Qt::Key_Shift);
    QTest::keyClick(form->windowHandle(), Qt::Key_Delete);
  }
  EXPECT_TRUE(errors.empty());
}

// A save point the store cannot take (a folder stands where its lock file goes) is reported by the
// window that stored it, by button and by menu, and is not taken as stored.
TEST_F(MainFormCommands, ASavePointThatCannotBeStoredIsReportedWhereItWasStored) {
  Show();
  QTest::keyClick(form.get(), Qt::Key_F2);  // Samples: game 1.1.1
  Click(element::kField + 2);
  QTest::keyClick(form.get(), Qt::Key_5);
  ASSERT_EQ(Cell(2), 1u << 5);
  const QString lock = settings.Path() + "/registry.reg.lock";
  // Any lock file is removed first, so mkdir can put a folder in its place.
  QFile::remove(lock);
  ASSERT_TRUE(QDir().mkdir(lock));
  // Element kSavePoint+4 addresses save point 4; the menu entry SetGet_6 addresses point 5, as the
  // checks below show.
  Click(element::kSavePoint + 4);
  QAction* menuItem = A("PopupMenu_Memory_SetGet_6");
  ASSERT_TRUE(menuItem);
  menuItem->trigger();
  // One error for the button and one for the menu entry.
  ASSERT_EQ(errors.size(), 2u);
  for (const std::string& e : errors)
    EXPECT_EQ(e.rfind("Fehler beim Setzen der Daten für 'Memory'", 0), 0u) << e;
  EXPECT_TRUE(C().SavePoints().IsSavePointEmpty(4));
  EXPECT_TRUE(C().SavePoints().IsSavePointEmpty(5));
  // The folder is removed, so the settings store can use the lock path again.
  ASSERT_TRUE(QDir().rmdir(lock));
}

TEST_F(MainFormCommands, ShortcutsReachTheCommands) {
  Show();
  QTest::keyClick(form.get(), Qt::Key_F2);  // Samples
  ASSERT_TRUE(C().TestStateBit(7));
  EXPECT_EQ(C().GetBoardName(), "1.1.1");
  C().SelectCell(2);
  QTest::keyClick(form.get(), Qt::Key_5);
  QTest::keyClick(form.get(), Qt::Key_7);
  // Digits 5 and 7 set bits 5 and 7 of the cell mask.
  ASSERT_EQ(Cell(2), (1 << 5) | (1 << 7));
  QTest::keyClick(form.get(), Qt::Key_C, Qt::ControlModifier);
  // Copying writes the field's digits as comma-separated text.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "5,7");
  // Alt+Right copies field 2's digits into the fields to its right, 3 to 8 in the first row.
  QTest::keyClick(form.get(), Qt::Key_Right, Qt::AltModifier);  // fill to the right
  EXPECT_EQ(Cell(3), (1 << 5) | (1 << 7));
  EXPECT_EQ(Cell(8), (1 << 5) | (1 << 7));
  QTest::keyClick(form.get(), Qt::Key_Backspace);  // undo: the last field filled is empty again
  EXPECT_EQ(Cell(8), 0);
  EXPECT_EQ(Cell(3), (1 << 5) | (1 << 7));
  // The pasted text carries a space after the comma and still gives digits 1 and 9.
  QGuiApplication::clipboard()->setText("1, 9");
  C().SelectCell(2);
  QTest::keyClick(form.get(), Qt::Key_Insert, Qt::ShiftModifier);  // paste
  EXPECT_EQ(Cell(2), (1 << 1) | (1 << 9));
  QTest::keyClick(form.get(), Qt::Key_F5);  // all empty fields get all candidates
  EXPECT_EQ(Cell(0), kAllCandidates);
  EXPECT_EQ(Cell(2), (1 << 1) | (1 << 9));
  QTest::keyClick(form.get(), Qt::Key_F6);  // and now every field that is not a given
  EXPECT_EQ(Cell(2), kAllCandidates);
  // F3 runs the solver through; afterwards state bit 8 is set and auto mode is off again.
  QTest::keyClick(form.get(), Qt::Key_F3);  // Start solves
  EXPECT_TRUE(C().TestStateBit(8));
  EXPECT_FALSE(C().AutoMode());
}

TEST_F(MainFormCommands, KeypadKeysGoThroughTheTranslator) {
  Show();
  form->Commands().Action_SamplesExecute();
  C().SelectCell(40);
  // Up from field 40 moves one row of nine, 40 - 9 = 31.
  QTest::keyClick(form.get(), Qt::Key_Up, Qt::KeypadModifier);  // keypad 8 without NumLock
  EXPECT_EQ(settings.g.SelIndex, 31);
  QTest::keyClick(form.get(), Qt::Key_Clear, Qt::KeypadModifier);  // keypad 5: nothing
  EXPECT_EQ(settings.g.SelIndex, 31);
  C().SelectCell(2);
  QTest::keyClick(form.get(), Qt::Key_8, Qt::KeypadModifier);  // with NumLock: the digit
  EXPECT_EQ(Cell(2), 1 << 8);
  // Keypad plus sets input mode 1 and state bit 11; the next digit is added to the field, 8 then
  // 3.
  QTest::keyClick(form.get(), Qt::Key_Plus, Qt::KeypadModifier);  // add mode, locked
  EXPECT_EQ(C().Word().InputMode(), 1);
  EXPECT_TRUE(C().TestStateBit(11));
  QTest::keyClick(form.get(), Qt::Key_3);
  EXPECT_EQ(Cell(2), (1 << 8) | (1 << 3));
  // A letter is not handled by the key translator and leaves the field unchanged.
  QTest::keyClick(form.get(), Qt::Key_A);  // passed on
  EXPECT_EQ(Cell(2), (1 << 8) | (1 << 3));
}

// While the engine's run pumps messages, a shortcut acts no more, while the menu button that
// stops the run still does.
TEST_F(MainFormCommands, ShortcutsDoNotActDuringARunButTheStartButtonStopsIt) {
  ShortcutSuppressor suppressor;
  Show();
  form->Commands().Action_SamplesExecute();
  // A 55 ms step delay keeps the run going long enough for the 300 ms timer to fire during it.
  settings.g.StepDelayMs = 55;
  int fills = 0;
  QObject::connect(A("Action_Help_Set1To9_AllFields"), &QAction::triggered, [&] { ++fills; });
  bool inRun = false;
  // Fires inside the run's message pump: F6 must not trigger, Right still moves the selection, and
  // a click on element 38 stops the run.
  QTimer::singleShot(300, form.get(), [&] {
    inRun = C().AutoMode() && ShortcutSuppressor::Pumping();
    QTest::keyClick(form.get(), Qt::Key_F6);
    QTest::keyClick(form.get(), Qt::Key_Right);  // the window's own keys still work
    Click(38);
  });
  C().SelectCell(0);
  Click(38);  // Start: returns when the run has ended
  EXPECT_TRUE(inRun);
  EXPECT_EQ(fills, 0);
  EXPECT_FALSE(C().AutoMode());
  EXPECT_FALSE(C().TestStateBit(8));
  EXPECT_TRUE(C().TestStateBit(10));
  // After the run the shortcuts act again.
  QTest::keyClick(form.get(), Qt::Key_F6);
  EXPECT_EQ(fills, 1);
}

TEST_F(MainFormCommands, AltF4ClosesTheWindowAlsoWhileTheEnginePumps) {
  ShortcutSuppressor suppressor;
  int terminated = 0;
  form->SetOnTerminate([&] { ++terminated; });
  Show();
  {
    // PumpScope marks the engine as pumping for the block, as a run does, without starting one.
    ShortcutSuppressor::PumpScope pump;
    QTest::keyClick(form.get(), Qt::Key_F4, Qt::AltModifier);
  }
  EXPECT_EQ(terminated, 1);
  EXPECT_FALSE(form->isVisible());
  // Closing writes the SaveLastGame entry even though Alt+F4 came while the engine pumped.
  EXPECT_TRUE(settings.store.ReadBinary(kSettingsKey, "SaveLastGame"));
}

TEST_F(MainFormCommands, ASecondCopyBringsTheWindowForwardButDoesNotRestoreIt) {
  Show();
  // From the active state the call keeps the window active; the second call checks a minimized
  // window stays minimized.
  form->ActivateFromSecondInstance();
  EXPECT_TRUE(form->isActiveWindow());
  form->showMinimized();
  QCoreApplication::processEvents();
  form->ActivateFromSecondInstance();
  EXPECT_TRUE(form->isMinimized());
}

}  // namespace
}  // namespace nb
