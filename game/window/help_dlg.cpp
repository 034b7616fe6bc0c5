#include "game/window/help_dlg.h"

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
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
#include "game/window/skin_resources.h"
#include "platform/form_font.h"
#include "resources/text_ids.h"
#include "ui_help_dlg.h"

namespace nb {

namespace {

constexpr int kClientWidth = 925;
constexpr int kClientHeight = 495;
constexpr int kPageWidth = 633;
constexpr int kTopicHeight = 20;

// The pages' names in page order, as ShowHelpPage takes them; topic i belongs to page i.
constexpr std::array<const char*, THelpDlg::kPageCount> kPageNames = {
    "TabSheet_Instruction", "TabSheet_Rules", "TabSheet_Algo1",     "TabSheet_Algo2",
    "TabSheet_Algo3",       "TabSheet_Algo4", "TabSheet_Algo5",     "TabSheet_Algo6",
    "TabSheet_Shortcuts",   "TabSheet_GUI",   "TabSheet_Menu",      "TabSheet_StateLine",
    "TabSheet_Online",      "TabSheet_About", "TabSheet_AboutSkin",
};
constexpr int kPageAbout = 13;

constexpr int kGridLeft = 25;
constexpr int kGridTop = 75;
constexpr int kGridDx = 75;
constexpr int kGridDy = 90;

QString U(const char* s) {
  return QString::fromUtf8(s);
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

// The status bar page's icons Icon_StateLine_0 .. 10, each in the state its line explains.
struct IconState {
  const char* file;
  int frame;  // -1: animated
};
constexpr IconState kIconStates[] = {
    {"started.gif", 0},   {"started.gif", -1},  {"running.gif", -1},  {"inputmode.gif", 0},
    {"inputmode.gif", 1}, {"inputmode.gif", 2}, {"inputmode.gif", 3}, {"inputmode.gif", 4},
    {"smilies.gif", 0},   {"smilies.gif", 1},   {"smilies.gif", 2},
};

const QString kIcons = QStringLiteral(":/numbra/icons/");

}  // namespace

int MenuGridSubPage(int left, int top) {
  const int column = (left - kGridLeft) / kGridDx;
  const int row = (top - kGridTop) / kGridDy;
  return row * 3 + column;
}

int HelpPageIndex(const QString& pageName) {
  for (int i = 0; i < THelpDlg::kPageCount; ++i)
    if (pageName.compare(QLatin1String(kPageNames[static_cast<size_t>(i)]), Qt::CaseInsensitive) ==
        0)
      return i;
  return -1;
}

THelpDlg::THelpDlg(const bool& globalShowHint, const QPixmap& bkgndImage,
                   const ResourceModule& program, const HelpDlgContext& context, QWidget* parent)
    : TOKCancelDlg(globalShowHint, bkgndImage, parent), ui_(std::make_unique<Ui::NB_HelpDlg>()) {
  setObjectName(QStringLiteral("HelpDlg"));
  setFixedSize(kClientWidth, kClientHeight);
  FormCreate(program, context);
}

THelpDlg::~THelpDlg() = default;

void THelpDlg::FormCreate(const ResourceModule& program, const HelpDlgContext& context) {
  Background_Client->hide();
  ui_->setupUi(this);
  PageControl = ui_->PageControl;
  PageControl_GUI = ui_->PageControl_GUI;
  PageControl_Menu = ui_->PageControl_Menu;
  ListBox = ui_->ListBox;
  Label_Version = ui_->Label_Version;
  Label_HomepageStart = ui_->Label_HomepageStart;
  Label_EMail = ui_->Label_EMail;
  Label_AboutSkin_SkinName = ui_->Label_AboutSkin_SkinName;
  Label_AboutSkin_Copyright = ui_->Label_AboutSkin_Copyright;
  StringGrid_Shortcuts = ui_->StringGrid_Shortcuts;

  // The frame's bottom strip becomes the side bar on the right and takes the form's side bar
  // controls.
  layout()->removeWidget(Background_Client);
  layout()->removeWidget(Panel_Bottom);
  Panel_Bottom->setMinimumSize(0, 0);
  Panel_Bottom->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  Panel_Bottom->setGeometry(kPageWidth, 0, kClientWidth - kPageWidth, kClientHeight);
  Background_Bottom->setGeometry(1, 1, Panel_Bottom->width() - 2, Panel_Bottom->height() - 2);
  OKBtn->hide();
  OKBtn->setEnabled(false);
  for (QWidget* w : ui_->SideBar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    w->setParent(Panel_Bottom);
  delete ui_->SideBar;

  Label_Version->setText(QStringLiteral("Version %1").arg(context.version));
  for (int i = 0; i < ListBox->count(); ++i) ListBox->item(i)->setSizeHint(QSize(0, kTopicHeight));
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

  FillShortcuts();
  ConnectSubPages();
  StartIcons();
  for (QLabel* l : PageControl->findChildren<QLabel*>())
    connect(l, &QLabel::linkActivated, this, &THelpDlg::LinkActivated);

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
  // The copy of the status bar shows what the bar shows at rest with the first puzzle.
  ui_->Label_StatusLine_LastAction->setText(
      QString::fromStdString(LoadStr(TextId::LastActionCaption) + " " + LoadStr(TextId::Idle)));
  ui_->Label_StatusLine_Number->setText(
      QString::fromStdString(FormatId(TextId::GameNumberLabel, {"1.1.1"})));

  connect(PageControl, &QStackedWidget::currentChanged, this, [this] { PageControlChange(); });
  PageControlChange();
}

void THelpDlg::FillShortcuts() {
  QTableWidget* t = StringGrid_Shortcuts;
  t->setRowCount(static_cast<int>(std::size(kKeyRows)));
  t->setColumnWidth(0, 110);
  t->setColumnWidth(1, 120);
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

void THelpDlg::ConnectSubPages() {
  guiNumberLabels_ = {ui_->Label_GUI_0, ui_->Label_GUI_1, ui_->Label_GUI_2, ui_->Label_GUI_3,
                      ui_->Label_GUI_4, ui_->Label_GUI_5, ui_->Label_GUI_6, ui_->Label_GUI_7};
  guiPictures_ = {ui_->Image_GUI_0, ui_->Image_GUI_1, ui_->Image_GUI_2, ui_->Image_GUI_3,
                  ui_->Image_GUI_4, ui_->Image_GUI_5, ui_->Image_GUI_6, ui_->Image_GUI_7};
  menuGridPictures_ = {ui_->Image1_Dateien, ui_->Image2_Vorlagen, ui_->Image3_StartStop,
                       ui_->Image4_Zurueck, ui_->Image5_Weiter,   ui_->Image6_Anfang,
                       ui_->Image7_Memory,  ui_->Image8_Optionen, ui_->Image9_Hilfe};
  for (QLabel* l : guiNumberLabels_) l->installEventFilter(this);
  for (QLabel* l : guiPictures_) l->installEventFilter(this);
  for (QLabel* l : menuGridPictures_) l->installEventFilter(this);
  for (QLabel* l : {Label_HomepageStart, Label_EMail}) l->installEventFilter(this);

  ActionList_GUI = {ui_->Action_GUI_0, ui_->Action_GUI_1, ui_->Action_GUI_2, ui_->Action_GUI_3,
                    ui_->Action_GUI_4, ui_->Action_GUI_5, ui_->Action_GUI_6, ui_->Action_GUI_7};
  ActionList_Menu = {ui_->Action_Menu_0, ui_->Action_Menu_1, ui_->Action_Menu_2,
                     ui_->Action_Menu_3, ui_->Action_Menu_4, ui_->Action_Menu_5,
                     ui_->Action_Menu_6, ui_->Action_Menu_7, ui_->Action_Menu_8};
  const auto bind = [this](const std::vector<QAction*>& actions, QStackedWidget* pages) {
    for (int i = 0; i < static_cast<int>(actions.size()); ++i) {
      actions[static_cast<size_t>(i)]->setData(i);
      connect(actions[static_cast<size_t>(i)], &QAction::triggered, this,
              [pages, i] { pages->setCurrentIndex(i); });
    }
  };
  bind(ActionList_GUI, PageControl_GUI);
  bind(ActionList_Menu, PageControl_Menu);
}

void THelpDlg::StartIcons() {
  const auto play = [](QLabel* icon, const char* file, int frame, bool cacheAll) {
    auto* movie = new QMovie(kIcons + QLatin1String(file), QByteArray(), icon);
    if (cacheAll) movie->setCacheMode(QMovie::CacheAll);
    icon->setMovie(movie);
    if (frame < 0) {
      movie->start();
    } else {
      movie->jumpToFrame(frame);
    }
  };
  for (size_t i = 0; i < std::size(kIconStates); ++i) {
    auto* icon = findChild<QLabel*>(QStringLiteral("Icon_StateLine_%1").arg(i));
    play(icon, kIconStates[i].file, kIconStates[i].frame, true);
  }
  play(ui_->Animate_HomepageStart, "running.gif", -1, false);
  play(ui_->Animate_EMail, "started.gif", -1, false);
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
