#include "collection/print/dialog_template.h"

#include <QFontMetrics>
#include <QString>

#include "collection/mul_div.h"
#include "collection/print/print_dlg_ids.h"
#include "platform/form_font.h"

namespace nb {

namespace {

using K = DlgControlKind;
using namespace print_id;

// The printer part, the same in both templates; the system print dialog's ids.
std::vector<DlgControl> PrinterControls() {
  return {
      {kPrinterGroup, K::GroupBox, "Drucker", 6, 5, 254, 84},
      {kPrinterNameLabel, K::Label, "&Name:", 14, 20, 43, 10},
      {kPrinterName, K::DropDownList, "", 57, 18, 131, 65},
      {kProperties, K::Button, "&Eigenschaften", 192, 17, 63, 14},
      {kStatusLabel, K::Label, "Status:", 14, 36, 43, 10},
      {kStatus, K::Text, "", 57, 36, 187, 10},
      {kTypeLabel, K::Label, "Typ:", 14, 48, 43, 10},
      {kType, K::Text, "", 57, 48, 187, 10},
      {kLocationLabel, K::Label, "Standort:", 14, 60, 43, 10},
      {kLocation, K::Text, "", 57, 60, 187, 10},
      {kCommentLabel, K::Label, "Kommentar:", 14, 72, 43, 10},
      {kComment, K::Text, "", 57, 72, 126, 10},
      {kPrintToFile, K::CheckBox, "Ausgabe in &Datei", 193, 72, 67, 14},
  };
}

DlgTemplate MakePrintDialog() {
  DlgTemplate t{"PRINTDIALOG", "Drucken", 268, 200, "MS Sans Serif", 8, PrinterControls()};
  const std::vector<DlgControl> own = {
      {kStatic, K::GroupBox, "&Was drucken", 6, 92, 133, 72},
      {kOnlyPuzzle, K::RadioButton, "Nur Rätsel drucken", 12, 106, 121, 12, 1},
      {kOnlySolution, K::RadioButton, "Nur &Auflösung drucken", 12, 119, 121, 12, 1},
      {kBothOnOnePage, K::RadioButton, "Rätsel && Lösung auf einer Seite", 12, 132, 121, 12, 1},
      {kBothOnTwoPages, K::RadioButton, "Rätsel && Lösung auf zwei Seiten", 12, 145, 121, 12, 1},
      {kCopiesGroup, K::GroupBox, "Exemplare", 146, 92, 115, 29},
      {kCopiesLabel, K::Label, "An&zahl Exemplare:", 153, 105, 60, 8},
      {kCopies, K::Edit, "", 216, 103, 16, 12},
      {kStatic, K::GroupBox, "Farb-&Optionen", 146, 125, 115, 40},
      {kBlackWhite, K::RadioButton, "Schwarz/Weiß Grafik", 153, 137, 92, 12, 2},
      {kColour, K::RadioButton, "Farbe", 153, 149, 92, 12, 2},
      {kStatic, K::GroupBox, "", 6, 167, 133, 26},
      {kOnlyGivens, K::CheckBox, "Nur &Vorgabeziffern drucken", 13, 176, 120, 12},
      {kOk, K::DefButton, "OK", 152, 175, 49, 14},
      {kCancel, K::Button, "Abbrechen", 207, 175, 49, 14},
  };
  t.Controls.insert(t.Controls.end(), own.begin(), own.end());
  return t;
}

DlgTemplate MakePrintListDialog() {
  DlgTemplate t{"PRINTLISTDIALOG", "Drucken", 268, 200, "MS Sans Serif", 8, PrinterControls()};
  const std::vector<DlgControl> own = {
      {kStatic, K::GroupBox, "&Was drucken", 6, 92, 149, 72},
      {kOnlyPuzzle, K::RadioButton, "Nur Rätsel drucken", 12, 106, 140, 12, 1},
      {kOnlySolution, K::RadioButton, "Nur Auflösung drucken", 12, 119, 140, 12, 1},
      {kBothOnOnePage, K::RadioButton, "Rätsel && Lösung auf der selben Seite", 12, 132, 140, 12,
       1},
      {kBothOnTwoPages, K::RadioButton, "Rätsel && Lösung auf getrennten Seiten", 12, 145, 140, 12,
       1},
      {kCopiesGroup, K::GroupBox, "Exemplare", 161, 92, 100, 29},
      {kCopiesLabel, K::Label, "An&zahl Exemplare:", 170, 105, 60, 8},
      {kCopies, K::Edit, "", 233, 103, 16, 12},
      {kStatic, K::GroupBox, "Farb-&Optionen", 161, 125, 100, 40},
      {kBlackWhite, K::RadioButton, "Schwarz/Weiß Grafik", 167, 137, 90, 12, 2},
      {kColour, K::RadioButton, "Farbe", 167, 149, 90, 12, 2},
      {kStatic, K::GroupBox, "", 6, 167, 133, 26},
      {kStatic, K::Label, "&Rätsel pro Seite:", 12, 177, 60, 8},
      {kPerPage1, K::RadioButton, "1", 76, 176, 18, 12, 3},
      {kPerPage2, K::RadioButton, "2", 96, 176, 18, 12, 3},
      {kPerPage4, K::RadioButton, "4", 116, 176, 18, 12, 3},
      {kOk, K::DefButton, "OK", 152, 175, 49, 14},
      {kCancel, K::Button, "Abbrechen", 207, 175, 49, 14},
  };
  t.Controls.insert(t.Controls.end(), own.begin(), own.end());
  return t;
}

}  // namespace

const DlgTemplate* FindDialogTemplate(std::string_view name) {
  static const DlgTemplate kPrint = MakePrintDialog();
  static const DlgTemplate kPrintList = MakePrintListDialog();
  const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  for (const DlgTemplate* t : {&kPrint, &kPrintList})
    if (wanted.compare(QLatin1String(t->Name), Qt::CaseInsensitive) == 0) return t;
  return nullptr;
}

QFont DialogTemplateFont() {
  return FormFont();
}

QSize DialogBaseUnits(const QFont& font) {
  const QFontMetrics fm(font);
  const int letters =
      fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return QSize((letters / 26 + 1) / 2, fm.height());
}

QRect DialogUnitsToPixels(const QRect& du, const QSize& base) {
  return QRect(MulDiv(du.x(), base.width(), 4), MulDiv(du.y(), base.height(), 8),
               MulDiv(du.width(), base.width(), 4), MulDiv(du.height(), base.height(), 8));
}

}  // namespace nb
