/*
 * Tests the print dialog built from dialog templates, and whole print runs that go through it.
 * Control positions are converted from dialog units to pixels with the template font's base units,
 * and the option controls' hook keeps the radio buttons, check boxes and the shared TPrintOptions
 * in step. Modal handlers are registered with OnModal before the call that opens a dialog. Each
 * handler checks the widget's class and object name and returns false for any other widget. The
 * fixture resets the global PrintOptions and CurrentPrinterChoice before and after each test, so
 * choices made in one test's dialog do not carry into the next.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "collection/print/print_dialog.h"
#include "collection/print/printing.h"
#include "engine/engine.h"
#include "engine/headless_platform.h"
#include "engine/puzzle_string.h"
#include "tests/collection/print/pdf_readers.h"
#include "tests/support/modal_dialogs.h"
#include "tests/support/print_puzzles.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/temp_dir.h"

namespace nb {
namespace {

using test::kPrintPuzzle1;

using test::OnModal;

// The print dialog of that template: Act sets it up, then OK is pressed.
void OnPrintDialog(const char* name, std::function<void(TPrintDialog&)> act, bool ok = true) {
  // Act runs before OK or Cancel is pressed, so the dialog ends with the controls as the test set
  // them.
  OnModal([name, act, ok](QWidget* w) {
    auto* d = qobject_cast<TPrintDialog*>(w);
    // The comparison is case-sensitive, so callers pass the name as the dialog carries it: the
    // upper-case form, even where the template is looked up as "PrintDialog".
    if (!d || d->objectName() != QLatin1String(name)) return false;
    act(*d);
    // The button's own click closes the dialog, so the same handling as a user's press runs.
    qobject_cast<QAbstractButton*>(d->DlgItem(ok ? print_id::kOk : print_id::kCancel))->click();
    return true;
  });
}

// Answers the file dialog that print-to-file opens; tests register it together with OnPrintDialog,
// before the print call.
void OnFileDialog(const QString& file) {
  OnModal([file](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    if (!d || d->objectName() != QLatin1String("PrintToFileDialog")) return false;
    test::EnterFileName(*d, file);
    QMetaObject::invokeMethod(d, "accept");
    return true;
  });
}

// The id must name a button control, since the result of the cast is clicked directly.
void Click(TPrintDialog& d, int id) {
  qobject_cast<QAbstractButton*>(d.DlgItem(id))->click();
}
bool Checked(TPrintDialog& d, int id) {
  return d.IsDlgItemChecked(id);
}

class PrintDialogTest : public ::testing::Test {
 protected:
  // A QApplication must exist before any dialog widget is built.
  void SetUp() override {
    test::QtApp();
    // PrintOptions and CurrentPrinterChoice are process-wide, and the dialogs read and write them.
    PrintOptions() = {};
    CurrentPrinterChoice() = {};
  }
  void TearDown() override {
    PrintOptions() = {};
    CurrentPrinterChoice() = {};
  }
  // Every output file goes into the per-test temporary directory.
  std::string Pdf(const std::string& name) const { return dir_.Path() + "/" + name; }

  test::TempDir dir_{"numbra-print-dialog"};
  GameState state_;
  HeadlessPlatform platform_{1};
  // Declared after state_ and platform_, so both are already constructed when the engine takes
  // them.
  Engine engine_{state_, platform_, nullptr};
};

// Buttons, labels and group boxes each keep their caption in a different property; any other
// control yields an empty string, which a spot's "" caption matches.
QString CaptionOf(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  return {};
}

TEST_F(PrintDialogTest, BaseUnitsOfTheTemplateFont) {
  // Liberation Sans at 11 pixels: letters 6 pixels wide on average, 12 pixels high.
  EXPECT_EQ(DialogBaseUnits(DialogTemplateFont()), QSize(6, 12));
  // Each value is scaled and rounded to the nearest pixel: x 57 * 6 / 4 = 85.5 -> 86, y 18 * 12 /
  // 8 = 27, width 131 * 6 / 4 = 196.5 -> 197, height 65 * 12 / 8 = 97.5 -> 98.
  EXPECT_EQ(DialogUnitsToPixels(QRect(57, 18, 131, 65), QSize(6, 12)), QRect(86, 27, 197, 98));
  // With a height unit of 13: y 1 * 13 / 8 = 1.625 -> 2 and height 5 * 13 / 8 = 8.125 -> 8, while
  // x 1.5 and width 4.5 round up to 2 and 5.
  EXPECT_EQ(DialogUnitsToPixels(QRect(1, 1, 3, 5), QSize(6, 13)), QRect(2, 2, 5, 8));
}

TEST_F(PrintDialogTest, ControlsStandWhereTheTemplatesPutThem) {
  struct Spot {
    const char* tmpl;
    int id;
    QRect du;
    const char* caption;
  };
  // In the captions "&" marks the accelerator letter and "&&" stands for a literal ampersand; a
  // null caption skips the text check.
  const Spot spots[] = {
      {"PrintDialog", print_id::kPrinterName, {57, 18, 131, 65}, ""},
      {"PrintDialog", print_id::kProperties, {192, 17, 63, 14}, "&Eigenschaften"},
      {"PrintDialog", print_id::kPrintToFile, {193, 72, 67, 14}, "Ausgabe in &Datei"},
      {"PrintDialog", print_id::kOnlySolution, {12, 119, 121, 12}, "Nur &Auflösung drucken"},
      {"PrintDialog",
       print_id::kBothOnOnePage,
       {12, 132, 121, 12},
       "Rätsel && Lösung auf einer Seite"},
      {"PrintDialog", print_id::kCopies, {216, 103, 16, 12}, ""},
      {"PrintDialog", print_id::kColour, {153, 149, 92, 12}, "Farbe"},
      {"PrintDialog", print_id::kOnlyGivens, {13, 176, 120, 12}, "Nur &Vorgabeziffern drucken"},
      {"PrintDialog", print_id::kOk, {152, 175, 49, 14}, "OK"},
      {"PrintDialog", print_id::kCancel, {207, 175, 49, 14}, "Abbrechen"},
      {"PrintListDialog", print_id::kOnlySolution, {12, 119, 140, 12}, "Nur Auflösung drucken"},
      {"PrintListDialog",
       print_id::kBothOnTwoPages,
       {12, 145, 140, 12},
       "Rätsel && Lösung auf getrennten Seiten"},
      {"PrintListDialog", print_id::kCopiesGroup, {161, 92, 100, 29}, "Exemplare"},
      {"PrintListDialog", print_id::kCopiesLabel, {170, 105, 60, 8}, "An&zahl Exemplare:"},
      {"PrintListDialog", print_id::kBlackWhite, {167, 137, 90, 12}, "Schwarz/Weiß Grafik"},
      {"PrintListDialog", print_id::kPerPage1, {76, 176, 18, 12}, "1"},
      {"PrintListDialog", print_id::kPerPage4, {116, 176, 18, 12}, "4"},
      {"PrintListDialog", print_id::kComment, {57, 72, 126, 10}, nullptr},
  };
  TPrintOptions o;
  for (const Spot& s : spots) {
    const DlgTemplate* t = FindDialogTemplate(s.tmpl);
    ASSERT_TRUE(t) << s.tmpl;
    TPrintDialog d(*t, o);
    EXPECT_EQ(d.windowTitle(), "Drucken");
    const QSize base = d.BaseUnits();
    // The template is 268 x 200 dialog units; with base units 6 x 12 that is 402 x 300 pixels.
    EXPECT_EQ(d.size(), QSize(268 * base.width() / 4, 200 * base.height() / 8));
    QWidget* w = d.DlgItem(s.id);
    ASSERT_TRUE(w) << s.tmpl << " " << s.id;
    const QRect px = DialogUnitsToPixels(s.du, base);
    // The combo box's template height includes its dropped list, so only its top-left corner and
    // width can match.
    if (s.id == print_id::kPrinterName) {
      EXPECT_EQ(w->geometry().topLeft(), px.topLeft());  // the open list is not shown
      EXPECT_EQ(w->width(), px.width());
    } else {
      EXPECT_EQ(w->geometry(), px) << s.tmpl << " " << s.id;
    }
    if (s.caption) {
      EXPECT_EQ(CaptionOf(w), QString::fromUtf8(s.caption)) << s.id;
    }
  }
  // Each template has only its own option controls.
  TPrintDialog game(*FindDialogTemplate("PRINTDIALOG"), o);
  // The lookup ignores case, as "PRINTDIALOG" and "printlistdialog" both find their templates.
  TPrintDialog list(*FindDialogTemplate("printlistdialog"), o);
  for (int id : {print_id::kPerPage1, print_id::kPerPage2, print_id::kPerPage4})
    EXPECT_EQ(game.DlgItem(id), nullptr) << id;
  EXPECT_EQ(list.DlgItem(print_id::kOnlyGivens), nullptr);
  EXPECT_EQ(FindDialogTemplate("PrintSetupDialog"), nullptr);
  // The labels with an accelerator lead to their controls.
  EXPECT_EQ(qobject_cast<QLabel*>(list.DlgItem(print_id::kPrinterNameLabel))->buddy(),
            list.DlgItem(print_id::kPrinterName));
  // A label's buddy takes the focus when its accelerator is pressed.
  EXPECT_EQ(qobject_cast<QLabel*>(list.DlgItem(print_id::kCopiesLabel))->buddy(),
            list.DlgItem(print_id::kCopies));
}

TEST_F(PrintDialogTest, TheHookRunsTheOptionControls) {
  TPrintOptions o;
  TPrintDialog list(*FindDialogTemplate("PrintListDialog"), o);
  EXPECT_TRUE(Checked(list, print_id::kOnlyPuzzle));
  EXPECT_TRUE(Checked(list, print_id::kBlackWhite));
  EXPECT_TRUE(Checked(list, print_id::kPerPage1));
  // Choosing both on one page needs two boards per page: one per page is unchecked and disabled,
  // and PerPage in o changes at once.
  Click(list, print_id::kBothOnOnePage);
  EXPECT_FALSE(Checked(list, print_id::kOnlyPuzzle));
  EXPECT_FALSE(Checked(list, print_id::kPerPage1));
  EXPECT_TRUE(Checked(list, print_id::kPerPage2));
  EXPECT_FALSE(list.DlgItem(print_id::kPerPage1)->isEnabled());
  EXPECT_EQ(o.PerPage, 2);
  // Back to the puzzle alone, one per page is checked and enabled again.
  Click(list, print_id::kOnlyPuzzle);
  EXPECT_TRUE(Checked(list, print_id::kPerPage1));
  EXPECT_FALSE(Checked(list, print_id::kPerPage2));
  EXPECT_TRUE(list.DlgItem(print_id::kPerPage1)->isEnabled());
  EXPECT_EQ(o.PerPage, 1);
  Click(list, print_id::kColour);
  EXPECT_TRUE(o.PrintColour);
  EXPECT_FALSE(Checked(list, print_id::kBlackWhite));

  // The game's dialog shows what the list's left, and its own check box.
  o.HasPlayerDigits = true;
  TPrintDialog game(*FindDialogTemplate("PrintDialog"), o);
  EXPECT_TRUE(Checked(game, print_id::kColour));
  EXPECT_TRUE(Checked(game, print_id::kOnlyGivens));
  EXPECT_TRUE(game.DlgItem(print_id::kOnlyGivens)->isEnabled());
  Click(game, print_id::kOnlyGivens);
  EXPECT_FALSE(o.OnlyGivens);
  // With only the solution printed there are no givens to choose, so the box is disabled.
  Click(game, print_id::kOnlySolution);
  EXPECT_FALSE(game.DlgItem(print_id::kOnlyGivens)->isEnabled());
}

TEST_F(PrintDialogTest, ThePrinterPartShowsTheSystemsPrinters) {
  TPrintOptions o;
  TPrintDialog d(*FindDialogTemplate("PrintDialog"), o);
  auto* names = qobject_cast<QComboBox*>(d.DlgItem(print_id::kPrinterName));
  ASSERT_TRUE(names);
  const QStringList printers = QPrinterInfo::availablePrinterNames();
  // The list holds exactly the system's printers, which may be none on a build machine.
  ASSERT_EQ(names->count(), printers.size());
  auto text = [&d](int id) { return qobject_cast<QLabel*>(d.DlgItem(id))->text(); };
  EXPECT_EQ(qobject_cast<QLineEdit*>(d.DlgItem(print_id::kCopies))->text(), "1");
  EXPECT_FALSE(Checked(d, print_id::kPrintToFile));
  // Without printers there is no name, Properties is disabled and the status label stays empty.
  if (printers.isEmpty()) {
    EXPECT_EQ(d.PrinterName(), "");
    EXPECT_FALSE(d.DlgItem(print_id::kProperties)->isEnabled());
    EXPECT_EQ(text(1099), "");
    return;
  }
  const QPrinterInfo info = QPrinterInfo::printerInfo(names->currentText());
  // The system's default printer is preselected, or the first printer when there is no default.
  EXPECT_EQ(names->currentText(), QPrinterInfo::defaultPrinterName().isEmpty()
                                      ? printers.front()
                                      : QPrinterInfo::defaultPrinterName());
  // The four labels show the selected printer's status, make and model, location and description.
  EXPECT_EQ(text(1099), PrinterStatusText(info));
  EXPECT_EQ(text(1098), info.makeAndModel());
  EXPECT_EQ(text(1101), info.location());
  EXPECT_EQ(text(1100), info.description());
  EXPECT_TRUE(d.DlgItem(print_id::kProperties)->isEnabled());
}

TEST_F(PrintDialogTest, NoPrinterAndNoFileIsTheNoPrinterError) {
  OnPrintDialog("PRINTDIALOG", [](TPrintDialog& d) {
    // Index -1 leaves no printer selected, and print-to-file stays unchecked.
    qobject_cast<QComboBox*>(d.DlgItem(print_id::kPrinterName))->setCurrentIndex(-1);
  });
  try {
    // OK with neither a printer nor a file raises PrintError; reaching FAIL means nothing was
    // thrown.
    RunPrintDialog("PrintDialog", nullptr);
    FAIL() << "no error";
  } catch (const PrintError& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(kNoDefaultPrinterText));
  }
}

TEST_F(PrintDialogTest, CancelPrintsNothingAndKeepsTheClicks) {
  OnPrintDialog(
      "PRINTLISTDIALOG",
      [](TPrintDialog& d) { Click(d, print_id::kBothOnTwoPages), Click(d, print_id::kPerPage4); },
      false);
  // Cancel makes the print return false without printing.
  EXPECT_FALSE(PrintSelectedSamples(nullptr, engine_, {{"1.1.1", kPrintPuzzle1}}, "2.0.0.1"));
  // The clicks are still stored in the global options after Cancel.
  EXPECT_EQ(PrintOptions().PrintWhat, kPrintBothOnTwoPages);
  EXPECT_EQ(PrintOptions().PerPage, 4);
}

TEST_F(PrintDialogTest, TheGamePrintsToAFileThroughItsDialog) {
  const std::string pdf = Pdf("game.pdf");
  OnPrintDialog("PRINTDIALOG", [](TPrintDialog& d) {
    Click(d, print_id::kBothOnOnePage);
    Click(d, print_id::kPrintToFile);
  });
  OnFileDialog(QString::fromStdString(pdf));
  TBoardRecord b;
  b.SetName("7.1.1");
  ASSERT_TRUE(SudokuToRecord(b, kPrintPuzzle1));
  ASSERT_TRUE(PrintGame(nullptr, engine_, b, "2.0.0.1"));
  EXPECT_EQ(test::PdfInfoField(pdf, "Pages"), "1");
  EXPECT_EQ(test::PdfInfoField(pdf, "Title"), "Sudoku v2.0.0.1");
  EXPECT_TRUE(test::PdfInfoField(pdf, "Page size").contains("(A4)"));
  // One page holding two boards, the puzzle and its solution, so two titles.
  EXPECT_EQ(test::TitleWords(pdf).size(), 2u);
}

TEST_F(PrintDialogTest, TheListPrintsToAFileThroughItsDialog) {
  const std::string pdf = Pdf("list.pdf");
  OnPrintDialog("PRINTLISTDIALOG", [](TPrintDialog& d) {
    Click(d, print_id::kBothOnTwoPages);
    Click(d, print_id::kPerPage2);
    Click(d, print_id::kPrintToFile);
  });
  OnFileDialog(QString::fromStdString(pdf));
  const std::vector<ListPrintEntry> three = test::ThreePrintPuzzles();
  ASSERT_TRUE(PrintSelectedSamples(nullptr, engine_, three, "2.0.0.1"));
  // Three puzzles at two per page fill two pages, and their solutions two more, giving six titles.
  EXPECT_EQ(test::PdfInfoField(pdf, "Pages"), "4");
  EXPECT_EQ(test::TitleWords(pdf).size(), 6u);
}

TEST_F(PrintDialogTest, ThePrinterSetupChoosesPaperAndOrientation) {
  OnModal([](QWidget* w) {
    auto* d = qobject_cast<TPrinterSetupDialog*>(w);
    if (!d) return false;
    auto* paper = d->findChild<QComboBox*>("PaperSize");
    // A5 is picked by the name the paper list shows for it.
    paper->setCurrentIndex(paper->findText(QPageSize(QPageSize::A5).name()));
    d->findChild<QRadioButton*>("Landscape")->click();
    d->accept();
    return true;
  });
  ASSERT_TRUE(ShowPrinterSetup(nullptr));
  // Accepting the setup stores the chosen page layout for later prints.
  ASSERT_TRUE(CurrentPrinterChoice().Layout);
  EXPECT_EQ(CurrentPrinterChoice().Layout->orientation(), QPageLayout::Landscape);

  // A file printed afterwards has that paper.
  const std::string pdf = Pdf("a5.pdf");
  OnPrintDialog("PRINTDIALOG", [](TPrintDialog& d) { Click(d, print_id::kPrintToFile); });
  OnFileDialog(QString::fromStdString(pdf));
  // An empty record is enough to print one board.
  TBoardRecord b;
  ASSERT_TRUE(PrintGame(nullptr, engine_, b, "2.0.0.1"));
  // A5 is 420 x 595 points upright, so in landscape it is 595 x 420.
  EXPECT_TRUE(test::PdfInfoField(pdf, "Page size").startsWith("595 x 420 pts"))
      << test::PdfInfoField(pdf, "Page size").toStdString();
}

}  // namespace
}  // namespace nb
