// THelpDlg ("Sudoku Hilfe"): the game's manual and about box, fifteen pages chosen from a topic
// list, on the dialog frame.
#pragma once

#include <QString>

#include <array>
#include <memory>
#include <vector>

#include "foundation/nb_ok_cancel_dlg.h"

class QAction;
class QLabel;
class QListWidget;
class QMovie;
class QStackedWidget;
class QTableWidget;

namespace Ui {
class NB_HelpDlg;
}

namespace nb {

class ResourceModule;

// What the dialog shows of the running program.
struct HelpDlgContext {
  QString version;
  QString skinName;
  QString skinRightsNote;
};

// The menu sub-page of the picture at Left, Top in the 3 x 3 grid of menu button pictures.
int MenuGridSubPage(int left, int top);

// The page whose name equals PageName without regard to case, or -1.
int HelpPageIndex(const QString& pageName);

class THelpDlg : public TOKCancelDlg {
  Q_OBJECT

 public:
  static constexpr int kPageCount = 15;
  static constexpr int kPageGui = 9;
  static constexpr int kPageMenu = 10;
  static constexpr int kMenuFiles = 0;
  static constexpr int kMenuMemory = 6;

  // Raises text 512 when a picture of the program is missing.
  THelpDlg(const bool& globalShowHint, const QPixmap& bkgndImage, const ResourceModule& program,
           const HelpDlgContext& context, QWidget* parent = nullptr);
  ~THelpDlg() override;

  // Shows the named page and selects its topic; with no such page the about page with no topic.
  void SelectPage(const QString& pageName);

  QStackedWidget* PageControl = nullptr;
  QStackedWidget* PageControl_GUI = nullptr;
  QStackedWidget* PageControl_Menu = nullptr;
  QListWidget* ListBox = nullptr;
  QLabel* Label_Version = nullptr;
  QLabel* Label_HomepageStart = nullptr;
  QLabel* Label_EMail = nullptr;
  QLabel* Label_AboutSkin_SkinName = nullptr;
  QLabel* Label_AboutSkin_Copyright = nullptr;
  QTableWidget* StringGrid_Shortcuts = nullptr;
  std::vector<QAction*> ActionList_Menu;
  std::vector<QAction*> ActionList_GUI;

  void ListBoxClick();
  void PageControlChange();
  void ImageX_Click(QLabel* picture);
  void Image_GUI_0Click(QLabel* picture);
  void Label79Click();
  void Label100Click();
  void Label_HomepageStartClick();
  void Label_EMailClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate(const ResourceModule& program, const HelpDlgContext& context);
  void FillShortcuts();
  void ConnectSubPages();
  void StartIcons();
  void LinkActivated(const QString& link);

  std::unique_ptr<Ui::NB_HelpDlg> ui_;
  std::vector<QLabel*> menuGridPictures_;
  std::vector<QLabel*> guiPictures_;
  std::vector<QLabel*> guiNumberLabels_;
};

// ShowHelpPage: opens the help modally at PageName and frees it when it closes.
void ShowHelpPage(const bool& globalShowHint, const QPixmap& bkgndImage,
                  const ResourceModule& program, const HelpDlgContext& context, QWidget* owner,
                  const QString& pageName);

}  // namespace nb
