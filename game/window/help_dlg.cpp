#include "game/window/help_dlg.h"

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QUrl>

#include "foundation/texts.h"
#include "game/window/frame_controls.h"
#include "game/window/skin_resources.h"
#include "platform/form_font.h"
#include "resources/text_ids.h"

namespace nb {

namespace {

constexpr int kClientWidth = 925;
constexpr int kClientHeight = 495;
constexpr int kPageWidth = 633;

// The pages in page order; topic i belongs to page i.
struct PageInfo {
  const char* name;
  const char* topic;
};
constexpr std::array<PageInfo, THelpDlg::kPageCount> kPages = {{
    {"TabSheet_Instruction", "Spielanleitung"},
    {"TabSheet_Rules", "Regeln bei der automatischen Lösungsberechnung"},
    {"TabSheet_Algo1", "Methode 1: Füllen mit 1..9"},
    {"TabSheet_Algo2", "Methode 2: Ziffer in benachbarten Sp./Zl. des Blocks"},
    {"TabSheet_Algo3", "Methode 3: Bereinigen von einzelnen Ziffern"},
    {"TabSheet_Algo4", "Methode 4: Einmaliges Vorkommen in 9er-Gruppe"},
    {"TabSheet_Algo5", "Methode 5: Eindeutiges Vorkommen in 3x3er-Gruppe"},
    {"TabSheet_Algo6", "Methode 6: Die gleichen x Ziffern in x Feldern"},
    {"TabSheet_Shortcuts", "Tastenkombinationen"},
    {"TabSheet_GUI", "Das Spielfeld und seine Bedienelemente"},
    {"TabSheet_Menu", "Das Hauptmenü des Programms"},
    {"TabSheet_StateLine", "Die Statusleiste"},
    {"TabSheet_Online", "Internet & E-Mail"},
    {"TabSheet_About", "Über Sudoku"},
    {"TabSheet_AboutSkin", "Über Skin"},
}};
constexpr int kPageAbout = 13;

constexpr int kGridLeft = 25;
constexpr int kGridTop = 75;
constexpr int kGridDx = 75;
constexpr int kGridDy = 90;

QString U(const char* s) {
  return QString::fromUtf8(s);
}

QString Title(const char* s) {
  return QStringLiteral("<p style=\"font-size:16px; font-weight:bold; color:#800080\">%1</p>")
      .arg(U(s));
}

// "&" before a letter underlines it.
QString MnemonicHtml(const QString& s) {
  QString out;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      out += QStringLiteral("<u>%1</u>").arg(QString(s[++i]).toHtmlEscaped());
    } else {
      out += QString(s[i]).toHtmlEscaped();
    }
  }
  return out;
}

struct KeyRow {
  const char* key;
  const char* alternative;
  const char* function;
};
constexpr KeyRow kKeyRows[] = {
    {"Alt + D", "", "Menü &Dateien"},
    {"Alt + V", "F2", "Dialog &Vorlagen"},
    {"Alt + S", "F3", "&Start/Stop"},
    {"Alt + Z", "Rückschritt", "&Zurück"},
    {"Alt + W", "Alt + Rückschritt", "&Weiter"},
    {"Alt + A", "F4", "&Anfang"},
    {"Alt + M", "", "Menü &Memory (Speicherpunkte)"},
    {"Alt + O", "", "Dialog &Optionen"},
    {"Alt + H", "", "Menü &Hilfe"},
    {nullptr, nullptr, nullptr},
    {"Strg + C", "Strg + Einfg", "Feld in die Zwischenablage kopieren"},
    {"Strg + V", "Umschalt + Einfg", "Feld aus der Zwischenablage einfügen"},
    {nullptr, nullptr, nullptr},
    {"F1", "", "Hilfe (Spielanleitung)"},
    {"F5", "", "Alle freien Felder mit den Ziffern 1 bis 9 belegen"},
    {"F6", "", "Alle Felder mit den Ziffern 1 bis 9 belegen"},
    {"F7", "", "Das markierte Feld mit den Ziffern 1 bis 9 belegen"},
    {"F9", "", "Nächsten Zug vorschlagen und ausführen"},
    {nullptr, nullptr, nullptr},
    {".", "", "Schaltet für den nächsten Zug in den Setzen-Modus"},
    {"+", "", "Schaltet für den nächsten Zug in den Einfügen-Modus"},
    {"-", "", "Schaltet für den nächsten Zug in den Löschen-Modus"},
    {"+ +", "", "Schaltet dauerhaft in den Einfügen-Modus"},
    {"-  -", "", "Schaltet dauerhaft in den Löschen-Modus"},
    {"Strg + Ziffer", "", "Wechselt temporär in den Einfüge- bzw. Löschen-Modus"},
    {"Umsch + Ziffer", "", "Wechselt temporär in den Setzen-Modus"},
};

const char* const kAlgoTexts[6] = {
    // 1
    "<b>Methode 1: Füllen mit 1..9</b><br>Am Anfang steht das Sudoku mit seinen Vorgaben "
    "(linkes Bild). Jedes leere Feld bekommt alle Ziffern 1 bis 9 als Kandidaten (rechtes "
    "Bild); die folgenden Methoden streichen daraus, was nicht passt. Die Befehle <i>Felder "
    "auf 1...9 setzen</i> (F5, F6, F7) füllen Felder auf diese Weise.",
    // 2
    "<b>Methode 2: Ziffer in benachbarten Sp./Zl. des Blocks</b><br>Steht eine Ziffer in zwei "
    "Blöcken eines Bandes schon fest, so kann sie im dritten Block nur noch in der übrigen "
    "Zeile bzw. Spalte stehen. Links das Spielfeld vor, rechts nach der Anwendung der Methode "
    "auf das ganze Spielfeld.",
    // 3
    "<b>Methode 3: Bereinigen von einzelnen Ziffern</b><br>Enthält ein Feld nur noch eine "
    "Ziffer, so steht sie fest. Sie wird aus allen anderen Feldern derselben Zeile, Spalte und "
    "desselben Blocks entfernt. Links stehen in den freien Feldern noch alle Kandidaten, "
    "rechts sind die Ziffern der Vorgaben aus ihren Zeilen, Spalten und Blöcken gestrichen.",
    // 4
    "<b>Methode 4: Einmaliges Vorkommen in 9er-Gruppe</b><br>Kommt eine Ziffer in einer Zeile, "
    "einer Spalte oder einem Block nur in einem einzigen Feld vor, so muss sie dort stehen; "
    "die übrigen Ziffern dieses Feldes werden entfernt. Rechts sind diese Felder auf ihre "
    "Ziffer gesetzt.",
    // 5
    "<b>Methode 5: Eindeutiges Vorkommen in 3x3er-Gruppe</b><br>Liegen alle Felder eines Blocks, "
    "die eine bestimmte Ziffer noch enthalten, in derselben Zeile oder Spalte, so kann die "
    "Ziffer in dieser Zeile bzw. Spalte außerhalb des Blocks nicht stehen und wird dort "
    "entfernt. Links das Spielfeld vor, rechts nach der Methode.",
    // 6
    "<b>Methode 6: Die gleichen x Ziffern in x Feldern</b><br>Enthalten x Felder einer Gruppe "
    "zusammen nur dieselben x Ziffern (zum Beispiel zwei Felder mit den Ziffern 3 und 7), so "
    "verteilen sich diese Ziffern auf genau diese Felder. Aus allen anderen Feldern der Gruppe "
    "werden sie entfernt.",
};

struct SubPage {
  const char* caption;
  const char* text;
};

const SubPage kGuiPages[8] = {
    {"Systemmenü",
     "Mit den drei Knöpfen oben wird das Fenster <a href=\"menu:files\">Schließen</a> "
     "(das Programm endet und merkt sich das laufende Spiel), minimiert oder über die "
     "Titelleiste mit gedrückter Maustaste verschoben."},
    {"Löschen",
     "Ein Klick auf eine Ziffer der Löschen-Leiste entfernt sie aus dem markierten Feld.<br>"
     "Tastatur: Minus, dann die Ziffer."},
    {"Einfügen",
     "Ein Klick auf eine Ziffer der Einfügen-Leiste fügt sie dem markierten Feld hinzu.<br>"
     "Tastatur: Plus, dann die Ziffer, oder eine zweite Ziffer nach der ersten."},
    {"Setzen",
     "Ein Klick auf eine Ziffer der Setzen-Leiste setzt das markierte Feld auf genau diese "
     "Ziffer.<br>Tastatur: die erste Ziffer nach dem Wechsel in ein anderes Feld."},
    {"Resultat",
     "Die Anzeigen am Rand leuchten für jede Zeile, jede Spalte und jeden Block, die "
     "vollständig und richtig mit den Ziffern 1 bis 9 gefüllt sind."},
    {"Display",
     "Das Display zeigt die Zeit vom ersten Schritt bis zur Lösung und die Zahl der Schritte. "
     "Nach dem Abruf eines Speicherpunkts, der nicht aus der Rückgängig-Liste stammt, läuft "
     "keine Zeit. Angezeigt werden höchstens 9:59:59,9 und 999 Schritte."},
    {"Menü",
     "<a href=\"menu:files\">Das Menü</a>: die neun Knöpfe öffnen die Menüs und Dialoge des "
     "Programms; die Hilfeseite zum Hauptmenü beschreibt jeden Knopf."},
    {"Speicher",
     "Neun Speicherpunkte halten jeweils einen Spielstand. Ein Klick auf einen leeren Punkt "
     "speichert das aktuelle Spiel, ein Klick auf einen belegten ruft ihn ab. Während der "
     "automatischen Berechnung ist beides gesperrt. Gelöscht werden die Punkte über das "
     "<a href=\"menu:memory\">Menü Löschen</a>."},
};

const SubPage kMenuPages[9] = {
    {"Dateien",
     "<b>Spiel speichern</b>, <b>Spiel laden</b>, <b>Leeres Spielfeld</b>, <b>Bestenliste</b>, "
     "<b>Drucker einrichten</b> und <b>Drucken</b>, <b>Alle Einstellungen löschen</b> (die "
     "gespeicherten Einstellungen werden entfernt und das Programm endet) und <b>Beenden</b>."},
    {"Vorlagen",
     "Öffnet den Dialog der Vorlagen: ein Sudoku auswählen, eigene Sudokus anlegen und "
     "bearbeiten, die Liste zurücksetzen und drucken."},
    {"Start/Stop",
     "Startet die automatische Lösungsberechnung und hält sie wieder an. Ein Spiel, bei dem "
     "die Berechnung oder andere Hilfen benutzt wurden, kommt nicht in die Bestenliste."},
    {"Zurück", "Nimmt den letzten Schritt zurück."},
    {"Weiter", "Führt den zurückgenommenen Schritt wieder aus."},
    {"Anfang",
     "Springt zum Anfang des Spiels zurück; während einer Berechnung hält der Knopf sie an."},
    {"Memory",
     "Löscht einzelne oder alle Speicherpunkte, setzt einen Speicherpunkt oder ruft ihn ab."},
    {"Optionen",
     "Öffnet das Fenster der Optionen: Geschwindigkeit der Berechnung, Warnstufe, "
     "Statusfenster, Fensterpositionen, Hinweise, Anordnung der Kandidaten und der Skin."},
    {"Hilfe",
     "Einzelne Lösungsmethoden auf das markierte Feld oder das ganze Spielfeld anwenden, "
     "Felder auf 1...9 setzen, einen Schritt weiter (F9), Kopieren und Einfügen, diese Hilfe "
     "(F1), Über Sudoku und Über Skin."},
};

struct IconLine {
  const char* file;
  int frame;  // -1: animated
  const char* text;
};
const IconLine kIconLines[] = {
    {"started.gif", 0, "Zeigt an, dass das Spiel nicht begonnen oder geendet hat."},
    {"started.gif", -1, "Zeigt an, dass das Spiel läuft."},
    {"running.gif", -1, "Zeigt an, dass das Sudoku automatisch berechnet wird."},
    {"inputmode.gif", 0, "Setzen-Modus für den nächsten Zug."},
    {"inputmode.gif", 1, "Einfügen-Modus für den nächsten Zug."},
    {"inputmode.gif", 2, "Löschen-Modus für den nächsten Zug."},
    {"inputmode.gif", 3, "Dauerhafter Einfügen-Modus."},
    {"inputmode.gif", 4, "Dauerhafter Löschen-Modus."},
    {"smilies.gif", 0, "Keine Warnstufe eingestellt."},
    {"smilies.gif", 1, "Eine Warnstufe ist eingestellt; das Spiel wird noch gewertet."},
    {"smilies.gif", 2,
     "Hilfe benutzt (Warnstufe oder automatische Berechnung): keine Bestenliste für dieses "
     "Spiel."},
};

}  // namespace

int MenuGridSubPage(int left, int top) {
  const int column = (left - kGridLeft) / kGridDx;
  const int row = (top - kGridTop) / kGridDy;
  return row * 3 + column;
}

int HelpPageIndex(const QString& pageName) {
  for (int i = 0; i < THelpDlg::kPageCount; ++i)
    if (pageName.compare(QLatin1String(kPages[static_cast<size_t>(i)].name), Qt::CaseInsensitive) ==
        0)
      return i;
  return -1;
}

THelpDlg::THelpDlg(const bool& globalShowHint, const QPixmap& bkgndImage,
                   const ResourceModule& program, const HelpDlgContext& context, QWidget* parent)
    : TOKCancelDlg(globalShowHint, bkgndImage, parent) {
  setObjectName(QStringLiteral("HelpDlg"));
  setWindowTitle(QStringLiteral("Sudoku Hilfe"));
  setFixedSize(kClientWidth, kClientHeight);
  FormCreate(program, context);
}

THelpDlg::~THelpDlg() = default;

void THelpDlg::FormCreate(const ResourceModule& program, const HelpDlgContext& context) {
  Background_Client->hide();
  PageControl = new QStackedWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setGeometry(0, 0, kPageWidth, kClientHeight);

  // The bottom strip becomes the side bar, placed by hand like the rest of the dialog.
  layout()->removeWidget(Background_Client);
  layout()->removeWidget(Panel_Bottom);
  Panel_Bottom->setMinimumSize(0, 0);
  Panel_Bottom->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  Panel_Bottom->setGeometry(kPageWidth, 0, kClientWidth - kPageWidth, kClientHeight);
  Background_Bottom->setGeometry(1, 1, Panel_Bottom->width() - 2, Panel_Bottom->height() - 2);
  OKBtn->hide();
  OKBtn->setEnabled(false);

  auto* versionBevel = new TBevel(Panel_Bottom);
  versionBevel->setGeometry(15, 15, 260, 30);
  Label_Version = new QLabel(Panel_Bottom);
  Label_Version->setObjectName(QStringLiteral("Label_Version"));
  Label_Version->setGeometry(17, 23 - 6, 255, 24);
  Label_Version->setAlignment(Qt::AlignCenter);
  Label_Version->setStyleSheet(QStringLiteral(
      "color: #800080; font-weight: bold; font-size: 13px; background: transparent"));
  Label_Version->setText(QStringLiteral("Version %1").arg(context.version));

  ListBox = new QListWidget(Panel_Bottom);
  ListBox->setObjectName(QStringLiteral("ListBox"));
  ListBox->setGeometry(15, 54, 260, 384);
  ListBox->setStyleSheet(QStringLiteral("QListWidget { background: rgb(224, 224, 224); }"));
  ListBox->setToolTip(U("In dieser Liste wird die Hilfeseite ausgewählt."));
  for (const PageInfo& p : kPages) {
    auto* item = new QListWidgetItem(U(p.topic), ListBox);
    item->setSizeHint(QSize(0, 20));
  }
  connect(ListBox, &QListWidget::itemClicked, this, [this] { ListBoxClick(); });
  connect(ListBox, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && row != PageControl->currentIndex()) ListBoxClick();
  });

  CancelBtn->setParent(Panel_Bottom);
  CancelBtn->setGeometry(15, 453, 260, 25);
  CancelBtn->setText(U("Schließen"));
  CancelBtn->setToolTip(U("Schließt das Hilfefenster."));
  CancelBtn->setDefault(true);
  CancelBtn->setAutoDefault(true);
  CancelBtn->show();

  BuildInstruction();
  BuildRules();
  for (int n = 1; n <= 6; ++n) BuildAlgo(n);
  BuildShortcuts();
  BuildGui();
  BuildMenu();
  BuildStateLine();
  BuildOnline();
  BuildAbout();
  BuildAboutSkin();

  // Every picture with a tag shows the program's bitmap of that number.
  for (QLabel* l : findChildren<QLabel*>()) {
    const int tag = l->property("Tag").toInt();
    if (tag == 0) continue;
    const QImage image = LoadImageBitmap(program, static_cast<uint32_t>(tag));
    l->setPixmap(QPixmap::fromImage(image));
    l->resize(image.size());
  }
  for (TBackground* b : findChildren<TBackground*>())
    if (b->BkgndImage().isNull()) b->SetBkgndImage(BkgndImage());

  PageControl_Menu->setCurrentIndex(kMenuFiles);
  Label_HomepageStart->setText(QString::fromStdString(LoadStr(TextId::HomepageAddress)));
  Label_EMail->setText(QString::fromStdString(LoadStr(TextId::ContactAddress)));
  Label_AboutSkin_SkinName->setText(
      QString::fromStdString(FormatId(TextId::SkinPageLabel, {context.skinName.toStdString()})));
  Label_AboutSkin_Copyright->setText(context.skinRightsNote);

  connect(PageControl, &QStackedWidget::currentChanged, this, [this] { PageControlChange(); });
  PageControlChange();
}

QWidget* THelpDlg::AddPage(const char* name) {
  auto* page = new QWidget(PageControl);
  page->setObjectName(QLatin1String(name));
  auto* bk = new TBackground(page);
  bk->lower();
  PageControl->addWidget(page);
  return page;
}

QLabel* THelpDlg::AddPicture(QWidget* parent, const char* name, int tag, int x, int y) {
  auto* l = new QLabel(parent);
  l->setObjectName(QLatin1String(name));
  l->setProperty("Tag", tag);
  l->move(x, y);
  return l;
}

QLabel* THelpDlg::AddText(QWidget* parent, const QString& html, const QRect& r) {
  auto* bevel = new TBevel(parent);
  bevel->setGeometry(r.adjusted(-4, -4, 4, 4));
  auto* l = new QLabel(parent);
  l->setGeometry(r);
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  l->setTextFormat(Qt::RichText);
  l->setText(html);
  l->setStyleSheet(QStringLiteral("background: transparent"));
  connect(l, &QLabel::linkActivated, this, &THelpDlg::LinkActivated);
  return l;
}

void THelpDlg::BuildInstruction() {
  QWidget* p = AddPage(kPages[0].name);
  AddText(p,
          Title("Spielanleitung") +
              U("<p>Das Spielfeld besteht aus 9 × 9 Feldern, die in neun Blöcke zu je 3 × 3 "
                "Feldern eingeteilt sind. Zu Beginn sind einige Felder mit Ziffern "
                "vorgegeben; diese Vorgaben lassen sich nicht ändern.</p>"
                "<p>Ziel des Spiels ist es, alle freien Felder so mit den Ziffern 1 bis 9 zu "
                "füllen, dass jede Ziffer in jeder Zeile, jeder Spalte und jedem Block genau "
                "einmal vorkommt. Ein gutes Sudoku hat nur eine Lösung.</p>"
                "<p>In jedes Feld können mehrere Ziffern als Kandidaten eingetragen werden. "
                "Die folgenden Seiten beschreiben die Lösungsmethoden, mit denen das Programm "
                "die Kandidaten Schritt für Schritt verringert; jede Methode lässt sich auch "
                "einzeln über das Menü Hilfe anwenden.</p>"),
          QRect(20, 20, 593, 455));
}

void THelpDlg::BuildRules() {
  QWidget* p = AddPage(kPages[1].name);
  AddText(p,
          Title("Regeln bei der automatischen Lösungsberechnung") +
              U("<ol><li>Zuerst werden alle leeren Felder mit den Ziffern 1 bis 9 gefüllt.</li>"
                "<li>Danach werden die Methoden 2 bis 6 der Reihe nach angewandt, bis das "
                "Sudoku gelöst ist oder sich nichts mehr ändert.</li>"
                "<li>Jede Methode läuft über alle Zeilen, Spalten und Blöcke.</li></ol>"
                "<p>Die Geschwindigkeit der Berechnung wird im Fenster Optionen eingestellt; "
                "Start/Stop hält sie jederzeit an.</p>"),
          QRect(20, 20, 593, 455));
}

void THelpDlg::BuildAlgo(int n) {
  QWidget* p = AddPage(kPages[static_cast<size_t>(1 + n)].name);
  const QByteArray n1 = QStringLiteral("Image_Algo%1_1").arg(n).toLatin1();
  const QByteArray n2 = QStringLiteral("Image_Algo%1_2").arg(n).toLatin1();
  AddPicture(p, n1.constData(), 150 + 2 * (n - 1), 10, 10);
  AddPicture(p, n2.constData(), 151 + 2 * (n - 1), 320, 10);
  AddText(p, U(kAlgoTexts[n - 1]), QRect(14, 320, 605, 160));
}

void THelpDlg::BuildShortcuts() {
  QWidget* p = AddPage(kPages[8].name);
  auto* title = new QLabel(Title("Kurztasten"), p);
  title->setGeometry(20, 8, 593, 30);
  auto* t = StringGrid_Shortcuts = new QTableWidget(static_cast<int>(std::size(kKeyRows)), 3, p);
  t->setObjectName(QStringLiteral("StringGrid_Shortcuts"));
  t->setGeometry(20, 42, 593, 440);
  t->setHorizontalHeaderLabels({U("Kurztaste"), U("Alternative"), U("Funktion")});
  t->verticalHeader()->hide();
  t->verticalHeader()->setDefaultSectionSize(16);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionMode(QAbstractItemView::NoSelection);
  t->setFocusPolicy(Qt::NoFocus);
  t->setColumnWidth(0, 110);
  t->setColumnWidth(1, 120);
  t->horizontalHeader()->setStretchLastSection(true);
  for (int r = 0; r < t->rowCount(); ++r) {
    const KeyRow& k = kKeyRows[r];
    const bool empty = k.key == nullptr;
    t->setItem(r, 0, new QTableWidgetItem(empty ? QString() : U(k.key)));
    t->setItem(r, 1, new QTableWidgetItem(empty ? QString() : U(k.alternative)));
    auto* f = new QTableWidgetItem();
    f->setData(Qt::UserRole, empty ? QString() : U(k.function));
    t->setItem(r, 2, f);
    if (!empty) {
      auto* l = new QLabel(MnemonicHtml(U(k.function)));
      l->setContentsMargins(2, 0, 0, 0);
      t->setCellWidget(r, 2, l);
    }
  }
}

void THelpDlg::BuildGui() {
  QWidget* p = AddPage(kPages[kPageGui].name);
  PageControl_GUI = new QStackedWidget(p);
  PageControl_GUI->setObjectName(QStringLiteral("PageControl_GUI"));
  PageControl_GUI->setGeometry(259, 16, 349, 451);
  for (int i = 0; i < 8; ++i) {
    const int y = 16 + i * 56;
    auto* number = new QLabel(QStringLiteral("<u>%1</u>:").arg(i + 1), p);
    number->setObjectName(QStringLiteral("Label_GUI_%1").arg(i));
    number->setProperty("Tag", 0);
    number->setProperty("SubPage", i);
    number->setGeometry(16, y + 14, 24, 20);
    number->setCursor(Qt::PointingHandCursor);
    number->installEventFilter(this);
    guiNumberLabels_.push_back(number);
    const QByteArray name = QStringLiteral("Image_GUI_%1").arg(i).toLatin1();
    QLabel* pic = AddPicture(p, name.constData(), 170 + i, 44, y);
    pic->setCursor(Qt::PointingHandCursor);
    pic->installEventFilter(this);
    guiPictures_.push_back(pic);

    auto* sub = new QWidget(PageControl_GUI);
    sub->setObjectName(QStringLiteral("TabSheet_GUI_%1").arg(i));
    new TBackground(sub);
    AddText(sub, Title(kGuiPages[i].caption) + U(kGuiPages[i].text), QRect(8, 8, 333, 435));
    PageControl_GUI->addWidget(sub);

    auto* a = new QAction(this);
    a->setObjectName(QStringLiteral("Action_GUI_%1").arg(i));
    a->setShortcut(QKeySequence(Qt::ALT | (Qt::Key_1 + i)));
    a->setData(i);
    connect(a, &QAction::triggered, this, [this, i] { PageControl_GUI->setCurrentIndex(i); });
    addAction(a);
    ActionList_GUI.push_back(a);
  }
  PageControl_GUI->setCurrentIndex(0);
}

void THelpDlg::BuildMenu() {
  static const char* const kGridNames[9] = {"Image1_Dateien", "Image2_Vorlagen", "Image3_StartStop",
                                            "Image4_Zurueck", "Image5_Weiter",   "Image6_Anfang",
                                            "Image7_Memory",  "Image8_Optionen", "Image9_Hilfe"};
  static const int kKeys[9] = {Qt::Key_D, Qt::Key_V, Qt::Key_S, Qt::Key_Z, Qt::Key_W,
                               Qt::Key_A, Qt::Key_L, Qt::Key_O, Qt::Key_H};
  QWidget* p = AddPage(kPages[kPageMenu].name);
  auto* title = new QLabel(Title("Das Hauptmenü"), p);
  title->setGeometry(25, 20, 220, 40);
  PageControl_Menu = new QStackedWidget(p);
  PageControl_Menu->setObjectName(QStringLiteral("PageControl_Menu"));
  PageControl_Menu->setGeometry(259, 16, 349, 451);
  for (int i = 0; i < 9; ++i) {
    QLabel* pic = AddPicture(p, kGridNames[i], 180 + i, kGridLeft + (i % 3) * kGridDx,
                             kGridTop + (i / 3) * kGridDy);
    pic->setCursor(Qt::PointingHandCursor);
    pic->installEventFilter(this);
    menuGridPictures_.push_back(pic);

    auto* sub = new QWidget(PageControl_Menu);
    sub->setObjectName(QStringLiteral("TabSheet_Menu_%1").arg(i));
    new TBackground(sub);
    const QByteArray name = QStringLiteral("Image%1").arg(i + 1).toLatin1();
    AddPicture(sub, name.constData(), 180 + i, 275, 11);
    AddText(sub, Title(kMenuPages[i].caption) + U(kMenuPages[i].text), QRect(8, 100, 333, 343));
    PageControl_Menu->addWidget(sub);

    auto* a = new QAction(this);
    a->setObjectName(QStringLiteral("Action_Menu_%1").arg(i));
    a->setShortcut(QKeySequence(Qt::ALT | kKeys[i]));
    a->setData(i);
    connect(a, &QAction::triggered, this, [this, i] { PageControl_Menu->setCurrentIndex(i); });
    addAction(a);
    ActionList_Menu.push_back(a);
  }
}

void THelpDlg::BuildStateLine() {
  QWidget* p = AddPage(kPages[11].name);
  auto* title = new QLabel(Title("Die Statusleiste"), p);
  title->setGeometry(20, 8, 593, 30);
  // The bar itself, idle.
  auto* bar = new TPanel(p);
  bar->setGeometry(20, 42, 593, 30);
  auto* last = new QLabel(U("Letzte Aktion: Ruhezustand"), bar);
  last->setObjectName(QStringLiteral("Label_StatusLine_LastAction"));
  last->setGeometry(6, 4, 330, 22);
  auto* number = new QLabel(U("Sudoku: 1.1.1"), bar);
  number->setGeometry(342, 4, 130, 22);
  AddText(p,
          U("Das linke Feld nennt die letzte Aktion oder einen Fehler, das rechte die Nummer "
            "des laufenden Sudokus."),
          QRect(24, 84, 585, 36));
  const QString icons = QStringLiteral(":/numbra/icons/");
  int y = 134;
  for (const IconLine& line : kIconLines) {
    auto* icon = new QLabel(p);
    icon->setObjectName(QStringLiteral("Icon_StateLine_%1").arg((y - 134) / 31));
    icon->setGeometry(24, y, 26, 26);
    auto* movie = new QMovie(icons + QLatin1String(line.file), QByteArray(), icon);
    movie->setCacheMode(QMovie::CacheAll);
    icon->setMovie(movie);
    if (line.frame < 0) {
      movie->start();
    } else {
      movie->jumpToFrame(line.frame);
    }
    auto* text = new QLabel(U(line.text), p);
    text->setGeometry(60, y + 3, 540, 20);
    y += 31;
  }
}

void THelpDlg::BuildOnline() {
  QWidget* p = AddPage(kPages[12].name);
  auto* title = new QLabel(Title("Internet & E-Mail"), p);
  title->setGeometry(20, 8, 593, 30);
  const QString icons = QStringLiteral(":/numbra/icons/");
  auto addLink = [&](const QString& caption, const char* name, int y, const char* gif) {
    auto* anim = new QLabel(p);
    anim->setGeometry(40, y, 26, 26);
    auto* movie = new QMovie(icons + QLatin1String(gif), QByteArray(), anim);
    anim->setMovie(movie);
    movie->start();
    auto* c = new QLabel(caption, p);
    c->setGeometry(80, y + 3, 90, 20);
    auto* link = new QLabel(p);
    link->setObjectName(QLatin1String(name));
    link->setGeometry(170, y + 3, 400, 20);
    link->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline"));
    link->setCursor(Qt::PointingHandCursor);
    link->installEventFilter(this);
    return link;
  };
  Label_HomepageStart = addLink(U("Homepage:"), "Label_HomepageStart", 80, "running.gif");
  Label_EMail = addLink(U("E-Mail:"), "Label_EMail", 130, "started.gif");
}

void THelpDlg::BuildAbout() {
  QWidget* p = AddPage(kPages[13].name);
  AddPicture(p, "Image_About", 199, 16, 17);
}

void THelpDlg::BuildAboutSkin() {
  QWidget* p = AddPage(kPages[14].name);
  Label_AboutSkin_SkinName = new QLabel(p);
  Label_AboutSkin_SkinName->setObjectName(QStringLiteral("Label_AboutSkin_SkinName"));
  Label_AboutSkin_SkinName->setGeometry(16, 40, 600, 30);
  Label_AboutSkin_SkinName->setAlignment(Qt::AlignCenter);
  Label_AboutSkin_SkinName->setStyleSheet(
      QStringLiteral("font-size: 16px; font-weight: bold; color: #800080"));
  Label_AboutSkin_Copyright = new QLabel(p);
  Label_AboutSkin_Copyright->setObjectName(QStringLiteral("Label_AboutSkin_Copyright"));
  Label_AboutSkin_Copyright->setGeometry(16, 90, 600, 380);
  Label_AboutSkin_Copyright->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label_AboutSkin_Copyright->setWordWrap(true);
  Label_AboutSkin_Copyright->setTextFormat(Qt::PlainText);
}

void THelpDlg::SelectPage(const QString& pageName) {
  const int index = HelpPageIndex(pageName);
  if (index >= 0) {
    PageControl->setCurrentIndex(index);
  } else {
    PageControl->setCurrentIndex(kPageAbout);
  }
  PageControlChange();
  if (index < 0) ListBox->setCurrentRow(-1);
}

void THelpDlg::ListBoxClick() {
  const int row = ListBox->currentRow();
  if (row >= 0) PageControl->setCurrentIndex(row);
}

void THelpDlg::PageControlChange() {
  const int page = PageControl->currentIndex();
  for (QAction* a : ActionList_Menu) a->setEnabled(page == kPageMenu);
  for (QAction* a : ActionList_GUI) a->setEnabled(page == kPageGui);
  if (ListBox->currentRow() != page) {
    const QSignalBlocker block(ListBox);
    ListBox->setCurrentRow(page);
  }
}

void THelpDlg::ImageX_Click(QLabel* picture) {
  PageControl_Menu->setCurrentIndex(MenuGridSubPage(picture->x(), picture->y()));
}

void THelpDlg::Image_GUI_0Click(QLabel* picture) {
  const QString name = picture->objectName();
  PageControl_GUI->setCurrentIndex(name.mid(name.lastIndexOf('_') + 1).toInt());
}

void THelpDlg::Label79Click() {
  PageControl->setCurrentIndex(kPageMenu);
  PageControl_Menu->setCurrentIndex(kMenuFiles);
  PageControlChange();
}

void THelpDlg::Label100Click() {
  PageControl->setCurrentIndex(kPageMenu);
  PageControl_Menu->setCurrentIndex(kMenuMemory);
  PageControlChange();
}

// The desktop's browser and mail program stand in for the shell's "open" verb; their answer is
// not examined.
void THelpDlg::Label_HomepageStartClick() {
  QDesktopServices::openUrl(QUrl(Label_HomepageStart->text()));
}

void THelpDlg::Label_EMailClick() {
  QDesktopServices::openUrl(
      QUrl(QStringLiteral("mailto:") + Label_EMail->text() + QStringLiteral("?subject=Sudoku")));
}

void THelpDlg::LinkActivated(const QString& link) {
  if (link == QLatin1String("menu:memory")) {
    Label100Click();
  } else {
    Label79Click();
  }
}

bool THelpDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    auto* label = qobject_cast<QLabel*>(watched);
    if (label) {
      if (std::find(menuGridPictures_.begin(), menuGridPictures_.end(), label) !=
          menuGridPictures_.end()) {
        ImageX_Click(label);
        return true;
      }
      if (std::find(guiPictures_.begin(), guiPictures_.end(), label) != guiPictures_.end()) {
        Image_GUI_0Click(label);
        return true;
      }
      if (std::find(guiNumberLabels_.begin(), guiNumberLabels_.end(), label) !=
          guiNumberLabels_.end()) {
        PageControl_GUI->setCurrentIndex(label->property("SubPage").toInt());
        return true;
      }
      if (label == Label_HomepageStart) {
        Label_HomepageStartClick();
        return true;
      }
      if (label == Label_EMail) {
        Label_EMailClick();
        return true;
      }
    }
  }
  return TOKCancelDlg::eventFilter(watched, event);
}

void ShowHelpPage(const bool& globalShowHint, const QPixmap& bkgndImage,
                  const ResourceModule& program, const HelpDlgContext& context, QWidget* owner,
                  const QString& pageName) {
  THelpDlg dlg(globalShowHint, bkgndImage, program, context, owner);
  dlg.SelectPage(pageName);
  dlg.exec();
}

}  // namespace nb
