// The help dialog: its pages and topics, the sub-pages and their pictures, the page-bound
// shortcuts, the links handed to the desktop, and its opening from the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <bit>
#include <cstdlib>

#include "foundation/play/text_id_error.h"
#include "foundation/program_module.h"
#include "game/window/help_dlg.h"
#include "game/window/numbra_windows.h"
#include "game/window/qt_engine_platform.h"
#include "game/window/skin_resources.h"
#include "game/window/state_wnd.h"
#include "game/window/sudoku_main_form.h"
#include "platform/error_box.h"
#include "platform/shortcut_suppressor.h"
#include "tests/game/window/window_test_support.h"
#include "tests/support/form_snapshot.h"
#include "tests/support/text_id_print.h"

// Records the addresses the dialog hands to the desktop.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  // Filled in call order by Open, so the first entry is the first link the dialog handed over;
  // nothing here clears it between clicks.
  std::vector<QUrl> urls;

 public slots:
  // QDesktopServices::setUrlHandler names this slot by string and calls it with the URL, so it
  // must stay a public slot with this exact name and signature or no link is recorded.
  void Open(const QUrl& url) { urls.push_back(url); }
};

namespace nb {
namespace {

class HelpDlg : public ::testing::Test {
 protected:
  // QtApp comes first because no widget can be made before the application exists; the dialog is
  // created but not shown, so tests that need geometry, visibility or focus call show themselves.
  HelpDlg() {
    testing::QtApp();
    dlg = std::make_unique<THelpDlg>(showHint, QPixmap(8, 8), ProgramModule(),
                                     HelpDlgContext{"2.0.0.1", "Standard-Skin", "Rechte"});
  }
  // Reads the object name of the visible top-level page, which the tests compare with the
  // TabSheet_ names that SelectPage and HelpPageIndex use.
  QString PageName() const { return dlg->PageControl->currentWidget()->objectName(); }
  QLabel* Label(const char* name) const { return dlg->findChild<QLabel*>(name); }
  // Processing events after the click lets the slots and queued updates run before the caller
  // checks page indexes.
  void Click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
    QCoreApplication::processEvents();
  }

  bool showHint = true;
  std::unique_ptr<THelpDlg> dlg;
};

// HelpPageIndex maps a page's object name to its position in the stack. The table checks exact
// names in mixed case, and names that only share the prefix or have extra letters, which give -1.
TEST(HelpPages, NamesAreFoundWithoutRegardToCase) {
  struct Case {
    const char* name;
    int index;
  } const cases[] = {
      {"TabSheet_Instruction", 0},
      {"tabsheet_about", 13},
      {"TABSHEET_ABOUTSKIN", 14},
      {"TabSheet_Algo6", 7},
      {"tabsheet_menu", 10},
      {"TabSheet_", -1},
      {"", -1},
      {"TabSheet_AboutSkinX", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(HelpPageIndex(c.name), c.index) << c.name;
}

// The lefts and tops are sample points in the three columns and rows of the menu grid; cells count
// row by row, so row 1, column 2 gives 1*3+2 = 5.
TEST(HelpPages, GridPictureGivesItsMenuSubPage) {
  const int lefts[3] = {25, 100, 175};
  const int tops[3] = {75, 165, 255};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      EXPECT_EQ(MenuGridSubPage(lefts[column], tops[row]), row * 3 + column);
  // Anywhere inside a cell of the grid still names that cell.
  EXPECT_EQ(MenuGridSubPage(174, 254), 4);
}

// Checks the frame built from the context: the version gets a "Version " prefix and the skin name
// a "Skin: " prefix, while OK is disabled and Close is the default button, so Enter closes the
// dialog.
TEST_F(HelpDlg, FrameAndSideBar) {
  EXPECT_EQ(dlg->windowTitle(), "Sudoku Hilfe");
  EXPECT_EQ(dlg->size(), QSize(925, 495));
  // kPageCount ties the page stack to the topic list; EveryTopicOpensItsPage asserts the list
  // holds the same number of entries.
  EXPECT_EQ(dlg->PageControl->count(), THelpDlg::kPageCount);
  EXPECT_EQ(dlg->Label_Version->text(), "Version 2.0.0.1");
  EXPECT_FALSE(dlg->OKBtn->isEnabled());
  EXPECT_EQ(dlg->CancelBtn->text(), "Schließen");
  EXPECT_TRUE(dlg->CancelBtn->isDefault());
  EXPECT_EQ(dlg->Label_HomepageStart->text(), "https://kelvora.example/numbra");
  EXPECT_EQ(dlg->Label_EMail->text(), "numbra@kelvora.example");
  EXPECT_EQ(dlg->Label_AboutSkin_SkinName->text(), "Skin: Standard-Skin");
  EXPECT_EQ(dlg->Label_AboutSkin_Copyright->text(), "Rechte");
}

// Topics are clicked from last to first, so each click moves the selection away from wherever the
// previous round left it.
TEST_F(HelpDlg, EveryTopicOpensItsPage) {
  dlg->show();
  ASSERT_EQ(dlg->ListBox->count(), THelpDlg::kPageCount);
  EXPECT_EQ(dlg->ListBox->item(0)->text(), "Spielanleitung");
  EXPECT_EQ(dlg->ListBox->item(12)->text(), "Internet & E-Mail");
  for (int i = THelpDlg::kPageCount - 1; i >= 0; --i) {
    QListWidgetItem* item = dlg->ListBox->item(i);
    Click(dlg->ListBox->viewport());  // a click elsewhere first changes nothing of the target
    // The press goes to the list's viewport at the item's visual centre, since a QListWidget takes
    // mouse input on its viewport, not on the item.
    QTest::mouseClick(dlg->ListBox->viewport(), Qt::LeftButton, {},
                      dlg->ListBox->visualItemRect(item).center());
    // The page stack and the list's current row must both follow the click, so the two widgets
    // stay in step.
    EXPECT_EQ(dlg->PageControl->currentIndex(), i) << i;
    EXPECT_EQ(dlg->ListBox->currentRow(), i);
  }
}

// SelectPage finds names in any case, as HelpPageIndex does, and moves the topic list along with
// the page.
TEST_F(HelpDlg, SelectPageShowsThePageAndItsTopic) {
  dlg->SelectPage("tabsheet_about");
  EXPECT_EQ(PageName(), "TabSheet_About");
  EXPECT_EQ(dlg->ListBox->currentRow(), 13);
  dlg->SelectPage("TabSheet_Instruction");
  EXPECT_EQ(dlg->ListBox->currentRow(), 0);
  // No such page: the about page with no topic selected.
  dlg->SelectPage("TabSheet_Nowhere");
  // An unknown name lands on the about page but clears the list selection, so currentRow reads -1
  // here, not 13.
  EXPECT_EQ(PageName(), "TabSheet_About");
  EXPECT_EQ(dlg->ListBox->currentRow(), -1);
}

// The pictures come from the program module's bitmaps; the method pictures are 295 square and the
// about picture is 601x460, while the other labels are only checked to hold some pixmap.
TEST_F(HelpDlg, PicturesShowTheProgramsBitmaps) {
  struct Case {
    const char* name;
    QSize size;
  } const cases[] = {
      {"Image_Algo1_1", {295, 295}}, {"Image_Algo6_2", {295, 295}}, {"Image_About", {601, 460}}};
  for (const Case& c : cases) {
    QLabel* l = Label(c.name);
    ASSERT_NE(l, nullptr) << c.name;
    EXPECT_EQ(l->pixmap().size(), c.size) << c.name;
  }
  for (const char* name :
       {"Image_GUI_0", "Image_GUI_7", "Image1_Dateien", "Image9_Hilfe", "Image5"})
    EXPECT_FALSE(Label(name)->pixmap().isNull()) << name;
}

// A program whose pictures are missing: the help does not open.
class NoBitmaps : public ResourceModule {
 public:
  // Strings and raw data still come from the real program module; only bitmaps are withheld, so
  // any failure can only come from loading pictures.
  std::optional<std::string> LoadString(uint32_t id) const override {
    return ProgramModule().LoadString(id);
  }
  std::optional<std::vector<uint8_t>> LoadRCData(uint32_t id) const override {
    return ProgramModule().LoadRCData(id);
  }
  // Every bitmap request fails, which sends the dialog's constructor into its error path.
  std::optional<std::vector<uint8_t>> LoadBitmapDib(uint32_t) const override {
    return std::nullopt;
  }
};

// The constructor must throw TextIdError carrying SkinBitmapError rather than return a dialog
// without pictures.
TEST(HelpPictures, MissingBitmapRaisesTheSkinBitmapError) {
  testing::QtApp();
  const bool showHint = true;
  const NoBitmaps program;
  // The top-level widget count is taken before construction and compared after it, to show that
  // the failed construction left no window behind.
  const auto before = QApplication::topLevelWidgets().count();
  try {
    THelpDlg dlg(showHint, QPixmap(8, 8), program, HelpDlgContext{});
    // Reached only if the constructor returned normally, which is itself the failure.
    ADD_FAILURE() << "the dialog was created";
  } catch (const TextIdError& e) {
    EXPECT_EQ(e.Id(), TextId::SkinBitmapError);
  }
  EXPECT_EQ(QApplication::topLevelWidgets().count(), before);
}

// Image5_Weiter sits at the grid point (100, 165), the middle cell, so MenuGridSubPage gives 1*3+1
// = 4 and that sub-page opens.
TEST_F(HelpDlg, MenuGridPicturesChooseTheSubPage) {
  dlg->SelectPage("TabSheet_Menu");
  dlg->show();
  QLabel* weiter = Label("Image5_Weiter");
  EXPECT_EQ(weiter->pos(), QPoint(100, 165));
  Click(weiter);
  EXPECT_EQ(dlg->PageControl_Menu->currentIndex(), 4);
  // The picture repeated on the sub-page does nothing.
  Click(Label("Image1"));
  EXPECT_EQ(dlg->PageControl_Menu->currentIndex(), 4);
  // Image9_Hilfe is the bottom-right cell, 2*3+2 = 8.
  Click(Label("Image9_Hilfe"));
  EXPECT_EQ(dlg->PageControl_Menu->currentIndex(), 8);
}

// On the GUI page, a part's picture and its number label both select the sub-page of that index.
TEST_F(HelpDlg, GuiPicturesAndNumbersChooseTheSubPage) {
  dlg->SelectPage("TabSheet_GUI");
  dlg->show();
  Click(Label("Image_GUI_5"));
  EXPECT_EQ(dlg->PageControl_GUI->currentIndex(), 5);
  Click(Label("Label_GUI_2"));
  EXPECT_EQ(dlg->PageControl_GUI->currentIndex(), 2);
}

// The menu page has nine shortcuts and the GUI page eight; each list is enabled only while its own
// page is shown, so an Alt key cannot act on a hidden page.
TEST_F(HelpDlg, ShortcutsActOnlyOnTheirPage) {
  ASSERT_EQ(dlg->ActionList_Menu.size(), 9u);
  ASSERT_EQ(dlg->ActionList_GUI.size(), 8u);
  EXPECT_EQ(dlg->ActionList_Menu[6]->shortcut(), QKeySequence(Qt::ALT | Qt::Key_L));
  EXPECT_EQ(dlg->ActionList_GUI[7]->shortcut(), QKeySequence(Qt::ALT | Qt::Key_8));
  dlg->SelectPage("TabSheet_Menu");
  dlg->show();
  // Key clicks reach the shortcut map of the active window only, so the test waits until the
  // dialog is active before sending Alt+L.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get())) << "the window did not become active";
  EXPECT_TRUE(dlg->ActionList_Menu[0]->isEnabled());
  EXPECT_FALSE(dlg->ActionList_GUI[0]->isEnabled());
  // Alt+L is the key of ActionList_Menu[6] and leads to the memory sub-page.
  QTest::keyClick(dlg.get(), Qt::Key_L, Qt::AltModifier);
  EXPECT_EQ(dlg->PageControl_Menu->currentIndex(), THelpDlg::kMenuMemory);
  // On another page the menu's keys do nothing.
  dlg->SelectPage("TabSheet_GUI");
  EXPECT_FALSE(dlg->ActionList_Menu[0]->isEnabled());
  // Alt+D is sent while the menu actions are disabled; the menu sub-page must stay on memory.
  QTest::keyClick(dlg.get(), Qt::Key_D, Qt::AltModifier);
  EXPECT_EQ(dlg->PageControl_Menu->currentIndex(), THelpDlg::kMenuMemory);
  // Alt+4 on the GUI page picks sub-page 3, consistent with Alt+8 being ActionList_GUI[7]: the
  // keys count from one, the indexes from zero.
  QTest::keyClick(dlg.get(), Qt::Key_4, Qt::AltModifier);
  EXPECT_EQ(dlg->PageControl_GUI->currentIndex(), 3);
}

// Texts on the GUI sub-pages carry links with a menu: scheme; activating one must switch to the
// menu page, its sub-page and its topic, and enable the menu page's shortcuts.
TEST_F(HelpDlg, LinksInTheTextsLeadToTheMenuPage) {
  dlg->SelectPage("TabSheet_GUI");
  struct Case {
    const char* link;
    int subPage;
  } const cases[] = {{"menu:files", THelpDlg::kMenuFiles}, {"menu:memory", THelpDlg::kMenuMemory}};
  for (const Case& c : cases) {
    // The last label whose text holds the link wins; any one serves, because the signal is emitted
    // directly below.
    QLabel* source = nullptr;
    for (QLabel* l : dlg->PageControl_GUI->findChildren<QLabel*>())
      if (l->text().contains(QLatin1String(c.link))) source = l;
    ASSERT_NE(source, nullptr) << c.link;
    dlg->SelectPage("TabSheet_GUI");
    // The page and the menu sub-page are set to something else before each link, so the checks
    // show that the link moved them.
    dlg->PageControl_Menu->setCurrentIndex(3);
    // Emitting linkActivated directly skips mouse handling and text layout, so only the dialog's
    // handler is exercised.
    emit source->linkActivated(QLatin1String(c.link));
    EXPECT_EQ(PageName(), "TabSheet_Menu");
    EXPECT_EQ(dlg->PageControl_Menu->currentIndex(), c.subPage);
    EXPECT_EQ(dlg->ListBox->currentItem()->text(), "Das Hauptmenü des Programms");
    EXPECT_TRUE(dlg->ActionList_Menu[0]->isEnabled());
  }
}

// The function column keeps the caption with its & marker as UserRole data and shows a label with
// the marked letter underlined: row 1 keeps "Dialog &Vorlagen", and row 0's label shows the D
// underlined.
TEST_F(HelpDlg, KeyTableAsGiven) {
  QTableWidget* t = dlg->StringGrid_Shortcuts;
  EXPECT_EQ(t->horizontalHeaderItem(0)->text(), "Kurztaste");
  EXPECT_EQ(t->horizontalHeaderItem(1)->text(), "Alternative");
  EXPECT_EQ(t->horizontalHeaderItem(2)->text(), "Funktion");
  EXPECT_EQ(t->item(1, 0)->text(), "Alt + V");
  EXPECT_EQ(t->item(1, 1)->text(), "F2");
  EXPECT_EQ(t->item(1, 2)->data(Qt::UserRole).toString(), "Dialog &Vorlagen");
  // The function column underlines the marked letter.
  auto* f = qobject_cast<QLabel*>(t->cellWidget(0, 2));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->text(), "Menü <u>D</u>ateien");
  // The last rows are addressed from the end, so rows added in the middle do not shift these
  // expectations.
  const int last = t->rowCount() - 1;
  EXPECT_EQ(t->item(last, 0)->text(), "Umsch + Ziffer");
  EXPECT_EQ(t->item(last - 2, 0)->text(), "-  -");
}

// Handlers for http, https and mailto route QDesktopServices::openUrl to the catcher, so clicks
// record addresses instead of starting a browser or a mail program.
TEST_F(HelpDlg, LinksGoToTheBrowserAndTheMailProgram) {
  UrlCatcher catcher;
  for (const char* scheme : {"http", "https", "mailto"})
    QDesktopServices::setUrlHandler(scheme, &catcher, "Open");
  dlg->SelectPage("TabSheet_Online");
  dlg->show();
  Click(dlg->Label_HomepageStart);
  Click(dlg->Label_EMail);
  // The handlers are removed before the assertions, so a failing ASSERT cannot leave them
  // installed for later tests.
  for (const char* scheme : {"http", "https", "mailto"}) QDesktopServices::unsetUrlHandler(scheme);
  ASSERT_EQ(catcher.urls.size(), 2u);
  EXPECT_EQ(catcher.urls[0], QUrl("https://kelvora.example/numbra"));
  // The mail link gains a subject query that the label's text does not show.
  EXPECT_EQ(catcher.urls[1].toString(), "mailto:numbra@kelvora.example?subject=Sudoku");
}

// The main window's help commands open the dialog at their pages.
class HelpFromMainWindow : public ::testing::Test {
 protected:
  // Error boxes are redirected into errors, so a reported failure becomes a checkable entry
  // instead of a modal box that blocks the test.
  HelpFromMainWindow() {
    testing::QtApp();
    SetErrorBoxHook([this](const QString& text) { errors.push_back(text.toStdString()); });
    form = std::make_unique<TSudokuMainForm>(testing::TestFormContext(settings, platform));
  }
  // The hook is cleared, so later code does not push into the vector of a destroyed fixture.
  ~HelpFromMainWindow() override { SetErrorBoxHook(nullptr); }

  // Triggers the named entry and reads the page and the skin label of the modal help.
  void Open(const char* action) {
    // Cleared so that a help dialog that never appears leaves page empty and the comparison fails.
    page.clear();
    // The help dialog runs modally and trigger blocks; this zero-delay timer fires inside the
    // dialog's event loop, reads the page and skin label, and rejects the dialog so trigger
    // returns.
    QTimer::singleShot(0, [this] {
      // If the active modal widget is not the help dialog, nothing is read and page stays empty.
      auto* dlg = qobject_cast<THelpDlg*>(QApplication::activeModalWidget());
      if (!dlg) return;
      page = dlg->PageControl->currentWidget()->objectName();
      skinLabel = dlg->Label_AboutSkin_SkinName->text();
      dlg->reject();
    });
    QAction* a = form->Actions().FindAction(action);
    ASSERT_NE(a, nullptr) << action;
    // Triggering a disabled action does nothing, so this check tells a disabled entry apart from
    // one that opened the wrong page.
    EXPECT_TRUE(a->isEnabled()) << action;
    a->trigger();
  }

  testing::TempSettings settings;
  QtEnginePlatform platform;
  std::unique_ptr<TSudokuMainForm> form;
  std::vector<std::string> errors;
  QString page;
  QString skinLabel;
};

// skinLabel keeps only the value read in the last case, the about-skin page.
TEST_F(HelpFromMainWindow, HelpMenuEntriesOpenTheirPages) {
  struct Case {
    const char* action;
    const char* page;
  } const cases[] = {{"Action_Help_Help", "TabSheet_Instruction"},
                     {"PopupMenu_Help_About", "TabSheet_About"},
                     {"PopupMenu_Help_AboutSkin", "TabSheet_AboutSkin"}};
  for (const Case& c : cases) {
    Open(c.action);
    EXPECT_EQ(page, c.page) << c.action;
  }
  EXPECT_EQ(skinLabel, "Skin: Standard-Skin");
  EXPECT_TRUE(errors.empty());
}

// For each of the eight GUI parts, the sub-page must show the same picture at full size, inside
// the page, and not overlapping the laid-out words of its explanation.
TEST_F(HelpDlg, EachGuiSubPageShowsThePictureOfItsPart) {
  dlg->SelectPage("TabSheet_GUI");
  dlg->show();
  // Sizes, positions and visibility mean what the player sees only once the window is exposed.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    QLabel* part = Label(("Image_GUI_" + std::to_string(i)).c_str());
    ASSERT_NE(part, nullptr);
    Click(part);
    ASSERT_EQ(dlg->PageControl_GUI->currentIndex(), i);
    QWidget* page = dlg->PageControl_GUI->currentWidget();
    QLabel* text = page->findChild<QLabel*>(QStringLiteral("Text_GUI_%1").arg(i));
    ASSERT_NE(text, nullptr);
    // A picture on the sub-page, as the player sees it, that is the part's picture.
    QLabel* shown = nullptr;
    // Pictures match by pixel equality of their images, so a scaled or recoloured copy does not
    // count; the last matching visible label wins.
    for (QLabel* l : page->findChildren<QLabel*>())
      if (l->isVisible() && !l->pixmap().isNull() &&
          l->pixmap().toImage() == part->pixmap().toImage())
        shown = l;
    ASSERT_NE(shown, nullptr) << "no picture of the part on " << page->objectName().toStdString();
    EXPECT_EQ(shown->size(), part->pixmap().size());
    EXPECT_TRUE(page->rect().contains(shown->geometry()));
    // Beside the explanation, not under its words.
    QTextDocument doc;
    doc.setDefaultFont(text->font());
    doc.setDocumentMargin(0);
    doc.setHtml(text->text());
    doc.setTextWidth(text->width());
    // The words rectangle spans the label's width from its top, as high as the layout rounded up;
    // a 300-wide text 120.4 high gives 300x121.
    const QRect words(text->pos(), QSize(text->width(), qCeil(doc.size().height())));
    EXPECT_FALSE(shown->geometry().intersects(words))
        << "picture " << shown->geometry().x() << "," << shown->geometry().y() << " text "
        << words.y();
  }
}

// Share of pixels that differ by more than Tolerance levels in a colour.
double DifferentShare(const QImage& a, const QImage& b, int tolerance = 6) {
  // Different sizes count as fully different, 1.0, so a mismatched picture cannot pass a threshold
  // below one.
  if (a.size() != b.size()) return 1.0;
  int bad = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      // A pixel counts when any one of red, green or blue differs by more than tolerance; alpha is
      // ignored. With tolerance 6, red 100 against 107 counts, 100 against 106 does not.
      if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
          std::abs(qBlue(p) - qBlue(q)) > tolerance)
        ++bad;
    }
  // The share is over all pixels: 30 differing pixels in a 100x100 image give 0.003.
  return double(bad) / (a.width() * a.height());
}

// The pictures come from the help picture tool, another process, whose text edges may round a
// little differently; a digit in another place differs by far more.
constexpr int kOtherProcessTolerance = 32;

// The menu page against the window: each sub-page's picture is the button it describes, and
// what it says a button does during an automatic run is what the button does when the player
// has started one with F3.
TEST_F(HelpFromMainWindow, MenuPageDescribesEachButtonAsARunLeavesIt) {
  // title is the heading the sub-page must show, grid the object name of the button's picture on
  // the menu grid; the order follows the menu buttons' element indexes.
  struct Button {
    const char* title;
    const char* grid;
  } const buttons[kMenuButtonCount] = {
      {"Dateien", "Image1_Dateien"},      {"Vorlagen", "Image2_Vorlagen"},
      {"Start/Stop", "Image3_StartStop"}, {"Zurück", "Image4_Zurueck"},
      {"Weiter", "Image5_Weiter"},        {"Anfang", "Image6_Anfang"},
      {"Memory", "Image7_Memory"},        {"Optionen", "Image8_Optionen"},
      {"Hilfe", "Image9_Hilfe"}};
  // The suppressor is set up before the run, so the window's shortcuts are held back while the
  // engine pumps messages, as in the running program.
  ShortcutSuppressor suppressor;
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  // A sample puzzle is loaded so the buttons are drawn in the state the help pictures show.
  form->Commands().Action_SamplesExecute();
  QCoreApplication::processEvents();
  // The buttons as the window shows them with a puzzle just chosen.
  const SkinLayout& layout = form->Skin().Layout;
  // Each button's drawing is cut from the skin's main image at its element rectangle, element
  // kMenuButton plus the button's index.
  std::vector<QImage> drawn;
  for (int b = 0; b < kMenuButtonCount; ++b)
    drawn.push_back(form->Skin().MainImage.copy(
        ToQRect(layout.ElementRects[static_cast<size_t>(element::kMenuButton + b)])));

  // A run started with F3, looked at once it runs, then stopped with its button.
  settings.g.StepDelayMs = 55;
  // Bit b of the enabled-buttons word, read during the run, tells whether button b can be used
  // then; it stays 0 until the poll reads it.
  uint16_t duringRun = 0;
  bool looked = false;
  QTimer poll;
  poll.setInterval(10);
  // Fires every 10 ms from inside the run's message pump; the first time AutoMode is on, it reads
  // the enabled buttons once and stops the run, so the F3 key click can return.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (looked || !form->Controller().AutoMode()) return;
    looked = true;
    duringRun = form->Controller().Word().EnabledButtons();
    form->Commands().Action_StartExecute();
  });
  poll.start();
  form->activateWindow();
  // F3 starts the run and the key click returns only after the run ends, which is why the poll
  // must stop it.
  QTest::keyClick(form.get(), Qt::Key_F3);
  poll.stop();
  ASSERT_TRUE(looked) << "F3 started no automatic run";

  std::vector<QString> texts;
  std::vector<QImage> pictures, gridPictures;
  std::vector<int> gridPages;
  // As in Open, the zero-delay timer runs inside the modal help and collects, for each grid
  // picture, the sub-page it opens, the grid picture, the sub-page's text and the sub-page's
  // picture.
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<THelpDlg*>(QApplication::activeModalWidget());
    if (!dlg) return;
    // Setting the list row relies on the topic list switching the page stack, as a click on a
    // topic does.
    dlg->ListBox->setCurrentRow(THelpDlg::kPageMenu);
    for (int b = 0; b < kMenuButtonCount; ++b) {
      auto* grid = dlg->findChild<QLabel*>(buttons[b].grid);
      QTest::mouseClick(grid, Qt::LeftButton);
      gridPages.push_back(dlg->PageControl_Menu->currentIndex());
      gridPictures.push_back(grid->pixmap().toImage());
      QWidget* page = dlg->PageControl_Menu->currentWidget();
      // Sub-page labels follow a naming rule: Text_Menu_b for the text and Image(b+1) for the
      // picture, with b counted from zero.
      texts.push_back(page->findChild<QLabel*>(QStringLiteral("Text_Menu_%1").arg(b))->text());
      pictures.push_back(
          page->findChild<QLabel*>(QStringLiteral("Image%1").arg(b + 1))->pixmap().toImage());
    }
    dlg->reject();
  });
  form->Actions().FindAction("Action_Help_Help")->trigger();
  // Fewer than nine texts mean the help dialog never became the active modal widget.
  ASSERT_EQ(texts.size(), static_cast<size_t>(kMenuButtonCount));
  for (int b = 0; b < kMenuButtonCount; ++b) {
    SCOPED_TRACE(buttons[b].title);
    EXPECT_EQ(gridPages[static_cast<size_t>(b)], b);
    // The heading must be the button's title in a purple paragraph of the text's HTML.
    EXPECT_TRUE(texts[b].contains(QStringLiteral("#800080\">%1</p>").arg(buttons[b].title)))
        << texts[b].toStdString();
    // The button whose drawing is nearest to the sub-page's picture.
    int nearest = -1;
    // Starts above 1.0, the largest share DifferentShare returns, so the loop always picks some
    // button.
    double best = 2;
    for (int d = 0; d < kMenuButtonCount; ++d) {
      const QImage scaled = drawn[static_cast<size_t>(d)].scaled(
          pictures[b].size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      const double share = DifferentShare(scaled.convertToFormat(QImage::Format_RGB32),
                                          pictures[b].convertToFormat(QImage::Format_RGB32));
      // A strict comparison keeps the first of several equal shares.
      if (share < best) best = share, nearest = d;
    }
    EXPECT_EQ(nearest, b);
    EXPECT_EQ(gridPictures[b], pictures[b]);
    // When bit b is set, button b was usable during the run, and the text must carry exactly the
    // sentence that says so; otherwise exactly the sentence that says it is locked.
    const bool usable = (duringRun >> b) & 1;
    EXPECT_EQ(texts[b].contains(QString::fromUtf8("Während einer Berechnung</b> bleibt der Knopf "
                                                  "bedienbar")),
              usable)
        << texts[b].toStdString();
    EXPECT_EQ(texts[b].contains(QString::fromUtf8("Während einer Berechnung</b> ist der Knopf "
                                                  "gesperrt")),
              !usable)
        << texts[b].toStdString();
  }
  EXPECT_TRUE(errors.empty());
}

// The method pictures as the help shows them, against the main window of a first start.
class HelpMethodPictures : public ::testing::Test {
 protected:
  // Options are loaded before the form is built, so the window starts like a first start; the step
  // delay is then set to zero so helper commands finish without waiting.
  HelpMethodPictures() {
    testing::QtApp();
    LoadOptionSettings(settings.registry, settings.options);
    form = std::make_unique<TSudokuMainForm>(testing::TestFormContext(settings, platform));
    settings.g.StepDelayMs = 0;
    form->show();
    QCoreApplication::processEvents();
    help = std::make_unique<THelpDlg>(showHint, QPixmap(8, 8), ProgramModule(),
                                      HelpDlgContext{"2.0.0.1", "Standard-Skin", "Rechte"});
  }
  // The union of all field rectangles is the board's bounding box in window coordinates.
  QRect Board() const {
    QRect r;
    for (int i = 0; i < kCellCount; ++i)
      r |= ToQRect(form->Skin().Layout.ElementRects[static_cast<size_t>(element::kField + i)]);
    return r;
  }
  // Field I's place in a picture of the board of the given side, shrunk to its inner part.
  QRect FieldIn(int i, int side) const {
    const QRect board = Board();
    const QRect f =
        ToQRect(form->Skin().Layout.ElementRects[static_cast<size_t>(element::kField + i)]);
    // Scales window coordinates to picture coordinates: a 450-pixel board in a 295 picture gives
    // 0.656, so a field 50 pixels from the board's edge lands at 32.
    const double sx = double(side) / board.width(), sy = double(side) / board.height();
    const QRect scaled(int((f.x() - board.x()) * sx), int((f.y() - board.y()) * sy),
                       int(f.width() * sx), int(f.height() * sy));
    // A twelfth is taken off each side, so grid lines near the field's edges are not counted as
    // changes; a 33-pixel field loses 2 pixels on each side.
    return scaled.adjusted(scaled.width() / 12, scaled.height() / 12, -scaled.width() / 12,
                           -scaled.height() / 12);
  }
  // Converted to RGB32, the same format as the board copies it is compared with.
  QImage Picture(const char* name) const {
    return help->findChild<QLabel*>(name)->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  }

  bool showHint = true;
  testing::TempSettings settings;
  QtEnginePlatform platform;
  std::unique_ptr<TSudokuMainForm> form;
  std::unique_ptr<THelpDlg> help;
};

// Method 1's right-hand picture must match the board after all free fields got all candidates,
// with under 1% of pixels off at the cross-process tolerance.
TEST_F(HelpMethodPictures, CandidatesStandAsTheBoardShowsThemByDefault) {
  // Method 1's right-hand picture: the first built-in puzzle with every free field filled.
  form->Controller().LoadPuzzleString(LoadStr(TextId::FirstBuiltInPuzzle));
  form->Commands().Action_Help_Set1To9Execute(0);
  QCoreApplication::processEvents();
  const QImage picture = Picture("Image_Algo1_2");
  // The board area is cut from the main image and scaled to the picture's size, so the two compare
  // pixel by pixel.
  const QImage board = form->Skin()
                           .MainImage.copy(Board())
                           .scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB32);
  EXPECT_LT(DifferentShare(board, picture, kOtherProcessTolerance), 0.01);
}

TEST_F(HelpMethodPictures, MethodThreeStrikesTheGivensDigitsFromEveryFreeField) {
  // The method pictures show the third built-in puzzle; method 3's left-hand picture is the
  // board after methods 1 and 2. Every field that still holds candidates there sees a given.
  form->Controller().LoadPuzzleString(LoadStr(TextIdAt(TextId::FirstBuiltInPuzzle, 2)));
  form->Commands().Action_Help_Set1To9Execute(0);
  form->Commands().PopupMenu_Help_BenachbarteSpaltenZeilenDesBlocksClick();
  const QImage before = Picture("Image_Algo3_1");
  const QImage after = Picture("Image_Algo3_2");
  ASSERT_EQ(before.size(), after.size());
  int withCandidates = 0, changed = 0;
  for (int i = 0; i < kCellCount; ++i) {
    // Only fields with two or more candidate bits after the two methods count.
    if (std::popcount(settings.g.Board.Cells[static_cast<size_t>(i)]) < 2) continue;
    ++withCandidates;
    const QRect f = FieldIn(i, before.width());
    // A field counts as changed when more than 2% of its inner pixels differ between the picture
    // before and the picture after.
    if (DifferentShare(before.copy(f), after.copy(f), kOtherProcessTolerance) > 0.02) ++changed;
  }
  // Keeps the test from passing with no field counted at all.
  ASSERT_GT(withCandidates, 0);
  EXPECT_EQ(changed, withCandidates)
      << changed << " of " << withCandidates << " fields with candidates changed";
}

// The copy of the status bar on its help page against the real bar of the running game: at
// rest, and with the first puzzle from the samples dialog.
TEST(HelpStatusBarPage, CopyShowsWhatTheBarShows) {
  testing::QtApp();
  testing::TempSettings settings;
  QtEnginePlatform platform;
  // NumbraWindows builds the main form and the status window together, so the real bar's texts can
  // be read next to the help's copy.
  NumbraWindows windows(testing::TestFormContext(settings, platform, [] {}));
  TSudokuMainForm& form = windows.MainForm();
  // The bar's text at rest is read before any puzzle loads; the help's copy, read after loading,
  // must still equal it.
  const QString atRest = windows.StateWnd().StatusLineText();
  form.Commands().Action_SamplesExecute();
  // Loading the samples gives game 1.1.1, so the number label has a value to compare with the
  // bar's game number.
  ASSERT_EQ(form.Controller().GetBoardName(), "1.1.1");
  QString lastAction, number;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<THelpDlg*>(QApplication::activeModalWidget());
    if (!dlg) return;
    // The page is chosen through the topic list, using the row HelpPageIndex gives for the name.
    dlg->ListBox->setCurrentRow(HelpPageIndex("TabSheet_StateLine"));
    lastAction = dlg->findChild<QLabel*>("Label_StatusLine_LastAction")->text();
    number = dlg->findChild<QLabel*>("Label_StatusLine_Number")->text();
    dlg->reject();
  });
  form.Actions().FindAction("Action_Help_Help")->trigger();
  EXPECT_EQ(lastAction, atRest);
  EXPECT_EQ(lastAction, "Letzte Aktion: Ruhezustand");
  EXPECT_EQ(number, windows.StateWnd().GameNumberText());
}

// Every page and sub-page as the player sees it: the controls, their texts and places, the Tab
// order, the shortcuts and the pixels.
TEST(HelpLook, EveryPageMatchesItsGoldenFile) {
  namespace snap = test::form_snapshot;
  testing::QtApp();
  const bool showHint = true;
  THelpDlg dlg(showHint, snap::PatternTexture(), ProgramModule(),
               HelpDlgContext{"2.0.0.1", "Standard-Skin", "Rechte"});
  dlg.SelectPage("TabSheet_Instruction");
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg)) << "the window was not shown";
  // The animated icons stand still on their first picture.
  for (QMovie* m : dlg.findChildren<QMovie*>()) {
    if (m->state() != QMovie::Running) continue;
    m->setPaused(true);
    m->jumpToFrame(0);
  }
  QStringList lines;
  // Each top-level page is made current in turn and described; the sub-pages shown there are the
  // ones at index 0.
  for (int page = 0; page < THelpDlg::kPageCount; ++page) {
    dlg.PageControl->setCurrentIndex(page);
    lines << snap::Describe(dlg, dlg.PageControl->currentWidget()->objectName());
  }
  // For each sub-page stack, its parent page is made current and the sub-pages from index 1 on are
  // described, since index 0 was captured in the top-level pass.
  for (QStackedWidget* sub : {dlg.PageControl_GUI, dlg.PageControl_Menu}) {
    dlg.PageControl->setCurrentWidget(sub->parentWidget());
    for (int i = 1; i < sub->count(); ++i) {
      sub->setCurrentIndex(i);
      lines << snap::Describe(dlg, sub->currentWidget()->objectName());
    }
  }
  // All descriptions are joined into one text and compared with the golden file under
  // NB_GOLDEN_DIR.
  snap::ExpectGolden(NB_GOLDEN_DIR "/help_dlg.txt", lines.join('\n'));
}

}  // namespace
}  // namespace nb

#include "help_dlg_test.moc"
