#include "collection/print/dialog_template.h"

#include <QFontMetrics>
#include <QString>

#include "collection/mul_div.h"
#include "platform/form_font.h"

namespace nb {

namespace {

using K = DlgControlKind;

// The printer part, the same in both templates; the system print dialog's ids.
std::vector<DlgControl> PrinterControls() {
  return {
      {1075, K::GroupBox, "Drucker", 6, 5, 254, 84},
      {1093, K::Label, "&Name:", 14, 20, 43, 10},
      {1139, K::DropDownList, "", 57, 18, 131, 65},
      {1025, K::Button, "&Eigenschaften", 192, 17, 63, 14},
      {1095, K::Label, "Status:", 14, 36, 43, 10},
      {1099, K::Text, "", 57, 36, 187, 10},
      {1094, K::Label, "Typ:", 14, 48, 43, 10},
      {1098, K::Text, "", 57, 48, 187, 10},
      {1097, K::Label, "Standort:", 14, 60, 43, 10},
      {1101, K::Text, "", 57, 60, 187, 10},
      {1096, K::Label, "Kommentar:", 14, 72, 43, 10},
      {1100, K::Text, "", 57, 72, 126, 10},
      {1040, K::CheckBox, "Ausgabe in &Datei", 193, 72, 67, 14},
  };
}

DlgTemplate MakePrintDialog() {
  DlgTemplate t{"PRINTDIALOG", "Drucken", 268, 200, "MS Sans Serif", 8, PrinterControls()};
  const std::vector<DlgControl> own = {
      {-1, K::GroupBox, "&Was drucken", 6, 92, 133, 72},
      {100, K::RadioButton, "Nur Rätsel drucken", 12, 106, 121, 12, 1},
      {101, K::RadioButton, "Nur &Auflösung drucken", 12, 119, 121, 12, 1},
      {102, K::RadioButton, "Rätsel && Lösung auf einer Seite", 12, 132, 121, 12, 1},
      {103, K::RadioButton, "Rätsel && Lösung auf zwei Seiten", 12, 145, 121, 12, 1},
      {1073, K::GroupBox, "Exemplare", 146, 92, 115, 29},
      {1092, K::Label, "An&zahl Exemplare:", 153, 105, 60, 8},
      {1154, K::Edit, "", 216, 103, 16, 12},
      {-1, K::GroupBox, "Farb-&Optionen", 146, 125, 115, 40},
      {110, K::RadioButton, "Schwarz/Weiß Grafik", 153, 137, 92, 12, 2},
      {111, K::RadioButton, "Farbe", 153, 149, 92, 12, 2},
      {-1, K::GroupBox, "", 6, 167, 133, 26},
      {120, K::CheckBox, "Nur &Vorgabeziffern drucken", 13, 176, 120, 12},
      {1, K::DefButton, "OK", 152, 175, 49, 14},
      {2, K::Button, "Abbrechen", 207, 175, 49, 14},
  };
  t.Controls.insert(t.Controls.end(), own.begin(), own.end());
  return t;
}

DlgTemplate MakePrintListDialog() {
  DlgTemplate t{"PRINTLISTDIALOG", "Drucken", 268, 200, "MS Sans Serif", 8, PrinterControls()};
  const std::vector<DlgControl> own = {
      {-1, K::GroupBox, "&Was drucken", 6, 92, 149, 72},
      {100, K::RadioButton, "Nur Rätsel drucken", 12, 106, 140, 12, 1},
      {101, K::RadioButton, "Nur Auflösung drucken", 12, 119, 140, 12, 1},
      {102, K::RadioButton, "Rätsel && Lösung auf der selben Seite", 12, 132, 140, 12, 1},
      {103, K::RadioButton, "Rätsel && Lösung auf getrennten Seiten", 12, 145, 140, 12, 1},
      {1073, K::GroupBox, "Exemplare", 161, 92, 100, 29},
      {1092, K::Label, "An&zahl Exemplare:", 170, 105, 60, 8},
      {1154, K::Edit, "", 233, 103, 16, 12},
      {-1, K::GroupBox, "Farb-&Optionen", 161, 125, 100, 40},
      {110, K::RadioButton, "Schwarz/Weiß Grafik", 167, 137, 90, 12, 2},
      {111, K::RadioButton, "Farbe", 167, 149, 90, 12, 2},
      {-1, K::GroupBox, "", 6, 167, 133, 26},
      {-1, K::Label, "&Rätsel pro Seite:", 12, 177, 60, 8},
      {130, K::RadioButton, "1", 76, 176, 18, 12, 3},
      {131, K::RadioButton, "2", 96, 176, 18, 12, 3},
      {132, K::RadioButton, "4", 116, 176, 18, 12, 3},
      {1, K::DefButton, "OK", 152, 175, 49, 14},
      {2, K::Button, "Abbrechen", 207, 175, 49, 14},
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
