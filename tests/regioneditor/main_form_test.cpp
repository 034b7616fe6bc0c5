// The editing window: its enabling rule, the region and point commands, the X and Y edits,
// picture and project loading, the resource script and the settings.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListView>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "platform/file_errors.h"
#include "platform/file_io.h"
#include "platform/mask_region.h"
#include "platform/message_dialog.h"
#include "regioneditor/file_messages.h"
#include "regioneditor/project_file.h"
#include "regioneditor/region_script.h"
#include "tests/regioneditor/editor_fixture.h"
#include "tests/regioneditor/shape_limit.h"
#include "tests/support/modal_dialogs.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/scratch_file_system.h"

namespace mw::test {
namespace {

using Points = std::vector<TRegionPoint>;
constexpr const char* kKey = "\\Software\\Kelvora\\Maskwright\\1.0";

class MainFormTest : public EditorFixture {
 protected:
  void SetUp() override {
    nb::test::QtApp();
    EditorFixture::SetUp();
  }
  std::string Slurp(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Enabled state of the region and point controls, in the order of the enabling rule.
  std::vector<bool> RegionAndPointControls() {
    std::vector<bool> out;
    for (QWidget* w : std::initializer_list<QWidget*>{
             C().ComboBox_RegionObjects, C().Button_AddRegion, C().Button_SubRegion,
             C().Button_DelRegion, C().ListBox_Polygon, C().Button_AddPoint, C().Button_AddMouse,
             C().Button_Clone, C().Button_MoveRgn, C().SpinEdit_X, C().SpinEdit_Y,
             C().Button_DelPoint, C().Button_Up, C().Button_Down, C().Button_MoveMouse})
      out.push_back(w->isEnabled());
    return out;
  }
};

TEST_F(MainFormTest, WindowLayout) {
  EXPECT_EQ(Main().windowTitle(), "Maskwright");
  EXPECT_EQ(Main().size(), QSize(178, 617));
  EXPECT_TRUE(Main().windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(C().SpinEdit_CrossHair->geometry(), QRect(104, 472, 63, 22));
  EXPECT_EQ(C().ListBox_Polygon->font().family(), "Liberation Mono");
  EXPECT_EQ(C().SpinEdit_X->minimum(), INT32_MIN);
  EXPECT_EQ(C().SpinEdit_X->maximum(), INT32_MAX);
  // Tab order: the table's order, Clone and Move region last.
  QWidget* w = C().Button_OpenBitmap;
  QStringList order;
  while (order.size() < 29) {
    if (w->focusPolicy() != Qt::NoFocus && !w->objectName().startsWith("qt_"))
      order << w->objectName();
    w = w->nextInFocusChain();
  }
  EXPECT_EQ(order.first(5),
            (QStringList{"Button_OpenBitmap", "Button_StoreRC", "Button_LoadProject",
                         "Button_StoreProject", "ComboBox_RegionObjects"}));
  EXPECT_EQ(order.mid(24), (QStringList{"Button_BkgndColor", "Button_Close", "Button_Help",
                                        "Button_Clone", "Button_MoveRgn"}));
  EXPECT_FALSE(C().Button_AddPoint->icon().isNull());
  EXPECT_NE(C().Button_AddPoint->icon().pixmap(16, QIcon::Normal).toImage(),
            C().Button_AddPoint->icon().pixmap(16, QIcon::Disabled).toImage());
}

TEST_F(MainFormTest, WithoutAPictureOnlyLoadingOptionsHelpAndCloseWork) {
  EXPECT_FALSE(Main().Display().HasPicture());
  EXPECT_FALSE(C().Button_StoreRC->isEnabled());
  EXPECT_FALSE(C().Button_StoreProject->isEnabled());
  EXPECT_TRUE(C().Button_OpenBitmap->isEnabled());
  EXPECT_TRUE(C().Button_LoadProject->isEnabled());
  EXPECT_EQ(RegionAndPointControls(), std::vector<bool>(15, false));
}

TEST_F(MainFormTest, PointsTypedIntoXAndYMoveTheSelectedPoint) {
  OpenPicture(WriteBmp("a.bmp", 200, 150));
  TypeRegion(kKindAdd, {{10, 20}, {-5, 7}});
  EXPECT_EQ(PointsOf(0), (Points{{10, 20}, {-5, 7}}));
  EXPECT_EQ(PointListText(0), "X:10    Y:20");
  EXPECT_EQ(PointListText(1), "X:-5    Y:7");
  // The low 16 bits: 2^16 + 5 is 5, and the edit shows it.
  C().SpinEdit_X->setValue(65536 + 5);
  EXPECT_EQ(PointsOf(0)[1], (TRegionPoint{5, 7}));
  EXPECT_EQ(C().SpinEdit_X->value(), 5);
  // Typing: a letter is refused, digits reach the point.
  C().SpinEdit_Y->selectAll();
  QTest::keyClicks(C().SpinEdit_Y, "x42");
  EXPECT_EQ(PointsOf(0)[1], (TRegionPoint{5, 42}));
}

// A mouse press makes its row current before it moves the selection: the edits show the pressed
// row's point, and what is typed goes into that point alone.
TEST_F(MainFormTest, APressedRowOfThePointListLoadsItsPoint) {
  OpenPicture(WriteBmp("a.bmp", 200, 150));
  TypeRegion(kKindAdd, {{0, 40}, {7, 300}, {50, 60}});
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
  QListView* list = C().ListBox_Polygon;
  const auto row = [list](int i) { return list->visualRect(list->model()->index(i, 0)).center(); };
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row(0));
  EXPECT_EQ(Main().Session().SelectedPointIndex(), 0);
  EXPECT_EQ(C().SpinEdit_X->value(), 0);
  EXPECT_EQ(C().SpinEdit_Y->value(), 40);
  EXPECT_EQ(Bitmap().Label_Coord()->text(), "X: 0  Y: 40");
  C().SpinEdit_Y->selectAll();
  QTest::keyClicks(C().SpinEdit_Y, "45");
  EXPECT_EQ(PointsOf(0), (Points{{0, 45}, {7, 300}, {50, 60}}));
  // Ctrl on the selected row would deselect it; the list shows the session's choice instead.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, row(0));
  EXPECT_TRUE(list->selectionModel()->isRowSelected(0, {}));
  EXPECT_EQ(Main().Session().SelectedPointIndex(), 0);
  // The cursor keys choose as the mouse does.
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(Main().Session().SelectedPointIndex(), 1);
  EXPECT_EQ(C().SpinEdit_X->value(), 7);
  EXPECT_EQ(C().SpinEdit_Y->value(), 300);
}

TEST_F(MainFormTest, AddPointWithNothingSelectedInsertsAtTheStart) {
  OpenPicture(WriteBmp("a.bmp", 50, 50));
  TypeRegion(kKindAdd, {{1, 1}, {2, 2}});
  Main().SelectPoint(-1);
  EXPECT_FALSE(C().SpinEdit_X->isEnabled());
  Main().Button_AddPointClick();
  EXPECT_EQ(PointsOf(0), (Points{{0, 0}, {1, 1}, {2, 2}}));
  EXPECT_EQ(Main().Session().SelectedPointIndex(), 0);
  EXPECT_EQ(PointListCount(), 3);
  // Enter inserts behind the selected point while a region is current.
  EXPECT_TRUE(Main().FormKeyPress(Qt::Key_Return));
  EXPECT_EQ(PointsOf(0), (Points{{0, 0}, {0, 0}, {1, 1}, {2, 2}}));
  EXPECT_EQ(Main().Session().SelectedPointIndex(), 1);
}

TEST_F(MainFormTest, UpAndDownWrapAround) {
  OpenPicture(WriteBmp("a.bmp", 50, 50));
  TypeRegion(kKindAdd, {{1, 1}, {2, 2}, {3, 3}});
  Main().SelectPoint(0);
  Main().Button_UpClick();
  EXPECT_EQ(PointsOf(0), (Points{{3, 3}, {2, 2}, {1, 1}}));
  EXPECT_EQ(Main().Session().SelectedPointIndex(), 2);
  Main().Button_DownClick();
  EXPECT_EQ(PointsOf(0), (Points{{1, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(Main().Session().SelectedPointIndex(), 0);
  TypeRegion(kKindAdd, {{7, 7}});
  Main().Button_UpClick();
  Main().Button_DownClick();
  EXPECT_EQ(PointsOf(1), (Points{{7, 7}}));
}

TEST_F(MainFormTest, DeletingPointsSelectsTheNextOrTheNewLast) {
  OpenPicture(WriteBmp("a.bmp", 50, 50));
  TypeRegion(kKindAdd, {{1, 1}, {2, 2}, {3, 3}});
  Main().SelectPoint(2);
  Main().Button_DelPointClick();
  EXPECT_EQ(Main().Session().SelectedPointIndex(), 1);
  Main().SelectPoint(0);
  Main().Button_DelPointClick();
  EXPECT_EQ(PointsOf(0), (Points{{2, 2}}));
  EXPECT_EQ(Main().Session().SelectedPointIndex(), 0);
  EXPECT_EQ(C().SpinEdit_X->value(), 2);
  EXPECT_EQ(PointListCount(), 1);
}

TEST_F(MainFormTest, RegionsArePlacedAndRenumbered) {
  OpenPicture(WriteBmp("a.bmp", 50, 50));
  TypeRegion(kKindAdd, {});
  TypeRegion(kKindSub, {});
  TypeRegion(kKindAdd, {});
  EXPECT_EQ(Captions(), (QStringList{"Add Region 1", "Add Region 2", "Sub Region 3"}));
  EXPECT_EQ(Main().Session().SelectedRegionIndex(), 1);
  EXPECT_EQ(Main().Session().CurrentRegion(), &Main().Session().Regions()[1]);
  Main().SelectRegion(0);
  Main().Button_DelRegionClick();
  EXPECT_EQ(Captions(), (QStringList{"Add Region 1", "Sub Region 2"}));
  EXPECT_EQ(Main().Session().CurrentRegion(), &Main().Session().Regions()[0]);
}

TEST_F(MainFormTest, DeletingTheOnlyRegion) {
  OpenPicture(WriteBmp("a.bmp", 50, 50));
  TypeRegion(kKindAdd, {{4, 9}});
  Main().Button_DelRegionClick();
  EXPECT_EQ(Main().Session().CurrentRegion(), nullptr);
  EXPECT_EQ(PointListCount(), 0);
  EXPECT_EQ(C().SpinEdit_X->value(), 4);
  EXPECT_EQ(C().SpinEdit_Y->value(), 9);
  EXPECT_FALSE(windows->CursorForm().isVisible());
  std::vector<bool> expected(15, false);
  expected[0] = expected[1] = expected[2] = true;
  EXPECT_EQ(RegionAndPointControls(), expected);
}

TEST_F(MainFormTest, ChoosingARegionSelectsItsFirstPoint) {
  OpenPicture(WriteBmp("a.bmp", 50, 50));
  TypeRegion(kKindAdd, {{1, 2}, {3, 4}});
  TypeRegion(kKindSub, {{30, 40}});
  Main().ComboBox_RegionObjectsChange(0);
  EXPECT_EQ(Main().Session().CurrentRegion(), &Main().Session().Regions()[0]);
  EXPECT_EQ(Main().Session().SelectedPointIndex(), 0);
  EXPECT_EQ(C().SpinEdit_X->value(), 1);
  EXPECT_EQ(Bitmap().Label_Coord()->text(), "X: 1  Y: 2");
  EXPECT_EQ(std::vector<bool>(15, true), RegionAndPointControls());
}

TEST_F(MainFormTest, ASecondPictureRemovesAllRegions) {
  OpenPicture(WriteBmp("a.bmp", 50, 50));
  TypeRegion(kKindAdd, {{1, 2}, {3, 4}, {5, 0}});
  OpenPicture(WriteBmp("b.bmp", 60, 40));
  EXPECT_EQ(Main().Session().Regions().Count(), 0);
  EXPECT_EQ(C().ComboBox_RegionObjects->count(), 0);
  EXPECT_EQ(Main().Display().Picture()->size(), QSize(60, 40));
  EXPECT_EQ(Main().Files().BitmapFileName(), File("b.bmp"));
}

TEST_F(MainFormTest, AnUnreadablePictureLeavesTheEditorAsItWas) {
  OpenPicture(WriteBmp("a.bmp", 50, 50));
  TypeRegion(kKindAdd, {{1, 2}, {3, 4}, {5, 0}});
  std::ofstream(File("bad.bmp").toStdString()) << "BM this is no bitmap";
  EXPECT_THROW(Main().Files().OpenBitmapFile(File("bad.bmp")), nb::FileError);
  try {
    Main().Files().OpenBitmapFile(File("bad.bmp"));
  } catch (const nb::FileError& e) {
    EXPECT_STREQ(e.what(), "Bitmap ist ungültig");
  }
  EXPECT_EQ(Main().Session().Regions().Count(), 1);
  EXPECT_EQ(Main().Files().BitmapFileName(), File("a.bmp"));
}

TEST_F(MainFormTest, StoredWindowPositionIsClamped) {
  windows.reset();  // it writes its own position when it goes
  store->WriteInteger(kKey, "WndLeftPos", -5000);
  store->WriteInteger(kKey, "WndTopPos", -5000);
  OpenEditor();
  const int caption = Main().style()->pixelMetric(QStyle::PM_TitleBarHeight);
  EXPECT_EQ(Main().frameGeometry().x(), -(Main().frameGeometry().width() / 2));
  EXPECT_EQ(Main().frameGeometry().y(), -(caption / 2));
}

TEST_F(MainFormTest, SettingsAreReadAtActivationAndWrittenAtTheEnd) {
  EXPECT_EQ(C().SpinEdit_Shadow->value(), 100);  // the default ratio
  EXPECT_EQ(C().SpinEdit_CrossHair->value(), 5);
  C().SpinEdit_MouseSensitivity->setValue(7);
  C().CheckBox_ShowCursor->setChecked(false);
  C().SpinEdit_CrossHair->setValue(50);
  C().SpinEdit_Shadow->setValue(33);
  Main().Display().SetBkgndColor(QColor(0x11, 0x22, 0x33));
  OpenEditor();
  const std::string key = kKey;
  EXPECT_EQ(store->ReadInteger(key, "BkgndColor"), 0x332211);
  EXPECT_EQ(store->ReadInteger(key, "ShowCursor"), 0);
  EXPECT_EQ(C().SpinEdit_MouseSensitivity->value(), 7);
  EXPECT_FALSE(C().CheckBox_ShowCursor->isChecked());
  EXPECT_FALSE(C().CheckBox_HideByMoving->isEnabled());
  EXPECT_EQ(C().SpinEdit_CrossHair->value(), 50);
  EXPECT_EQ(C().SpinEdit_Shadow->value(), 33);
  EXPECT_EQ(Bitmap().BackgroundColor(), QColor(0x11, 0x22, 0x33));
  // A ratio above the edit's maximum shows as 100.
  windows.reset();
  store->WriteInteger(key, "ShadowRatio", 200);
  OpenEditor();
  EXPECT_EQ(C().SpinEdit_Shadow->value(), 100);
}

TEST_F(MainFormTest, ResourceScriptIsWrittenOrRefusedWhole) {
  OpenPicture(WriteBmp("a.bmp", 50, 50));
  answers.push_back(File("empty.rc"));
  Main().Files().Button_StoreRCClick();
  EXPECT_EQ(Slurp(File("empty.rc")).size(), 271u);
  EXPECT_EQ(asked.back(), "Ressourcedatei speichern");
  TypeRegion(kKindAdd, {{1, 1}, {20, 1}, {20, 20}});
  answers.push_back(File("empty.rc"));
  Main().Files().Button_StoreRCClick();
  EXPECT_EQ(Slurp(File("empty.rc")), RegionScript(Main().Session().Regions()));
  // x = -1 is refused and the old file stays.
  C().SpinEdit_X->setValue(-1);
  answers.push_back(File("empty.rc"));
  EXPECT_THROW(Main().Files().Button_StoreRCClick(), RegionScriptError);
  EXPECT_NE(Slurp(File("empty.rc")).find("20,20,"), std::string::npos);
}

// The game refuses a skin whose shape has more rectangles than a window's shape may have: the
// author is told before the script is written, and it is written only on "Ja".
TEST_F(MainFormTest, AScriptTheGameWouldRefuseIsWrittenOnlyWhenTheAuthorSaysSo) {
  OpenPicture(WriteBmp("a.bmp", kLimitPictureW, kLimitPictureH));
  LoadRegions(RegionsAtTheRectLimit(0));
  ASSERT_EQ(Main().Display().Shape().Rects, nb::kMaxWindowShapeRects);
  auto unasked = nb::test::OnModal([](QWidget* w) { return qobject_cast<nb::MessageDialog*>(w); },
                                   "a question before a script the game takes");
  answers.push_back(File("limit.rc"));
  Main().Files().Button_StoreRCClick();
  EXPECT_FALSE(unasked->Taken());
  unasked->Cancel();
  EXPECT_EQ(Slurp(File("limit.rc")), RegionScript(Main().Session().Regions()));

  LoadRegions(RegionsAtTheRectLimit(1));
  for (const int answer : {nb::mrNo, nb::mrYes}) {
    SCOPED_TRACE(answer == nb::mrYes ? "Ja" : "Nein");
    QString asked;
    const auto question = nb::test::OnModal(
        [&](QWidget* w) {
          auto* box = qobject_cast<nb::MessageDialog*>(w);
          if (!box) return false;
          asked = box->windowTitle() + ": " + box->Text();
          box->ButtonFor(answer)->click();
          return true;
        },
        "the question before the script");
    const qsizetype dialogs = this->asked.size();
    answers.push_back(File("over.rc"));
    Main().Files().Button_StoreRCClick();
    EXPECT_TRUE(question->Taken());
    EXPECT_EQ(asked, "Warnung: " + RefusedShapeQuestion(nb::kMaxWindowShapeRects + 1));
    if (answer == nb::mrNo) {
      EXPECT_EQ(this->asked.size(), dialogs) << "the save dialog came after Nein";
      EXPECT_FALSE(QFile::exists(File("over.rc")));
      answers.clear();
    } else {
      EXPECT_EQ(Slurp(File("over.rc")), RegionScript(Main().Session().Regions()));
    }
  }
  EXPECT_TRUE(RefusedShapeQuestion(nb::kMaxWindowShapeRects + 1)
                  .contains(QString::number(nb::kMaxWindowShapeRects + 1)));
  EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(MainFormTest, ProjectStoredAndLoadedAgainGivesTheSameRegions) {
  OpenPicture(WriteBmp("a.bmp", 80, 60));
  TypeRegion(kKindAdd, {{1, 1}, {70, 1}, {70, 50}});
  TypeRegion(kKindSub, {{-3, -7}, {5, 5}});
  TypeRegion(kKindAdd, {});
  answers.push_back(File("p.rgnprj"));
  Main().Files().Button_StoreProjectClick();
  const std::vector<Points> before = {PointsOf(0), PointsOf(1), PointsOf(2)};
  const QStringList captions = Captions();
  OpenPicture(WriteBmp("b.bmp", 10, 10));
  answers.push_back(File("p.rgnprj"));
  Main().Files().Button_LoadProjectClick();
  EXPECT_EQ(Main().Files().BitmapFileName(), File("a.bmp"));
  ASSERT_EQ(Main().Session().Regions().Count(), 3);
  EXPECT_EQ((std::vector<Points>{PointsOf(0), PointsOf(1), PointsOf(2)}), before);
  EXPECT_EQ(Captions(), captions);
  EXPECT_EQ(Main().Session().SelectedRegionIndex(), 0);
  EXPECT_EQ(Main().Session().SelectedPointIndex(), 0);
  EXPECT_EQ(Main().Display().Picture()->size(), QSize(80, 60));
}

TEST_F(MainFormTest, ProjectWithNoRegionsShowsTheWholePicture) {
  OpenPicture(WriteBmp("a.bmp", 30, 20));
  answers.push_back(File("p.rgnprj"));
  Main().Files().Button_StoreProjectClick();
  OpenPicture(WriteBmp("b.bmp", 10, 10));
  answers.push_back(File("p.rgnprj"));
  Main().Files().Button_LoadProjectClick();
  EXPECT_EQ(Main().Session().Regions().Count(), 0);
  EXPECT_EQ(Main().Session().SelectedRegionIndex(), -1);
  EXPECT_EQ(Bitmap().PictureMask(), QRegion(0, 0, 30, 20));
}

// Points at the ends of 16 bits: the mask is built on the picture's rows alone.
TEST_F(MainFormTest, ProjectWithFarPointsShowsItsMaskClippedToThePicture) {
  OpenPicture(WriteBmp("a.bmp", 30, 20));
  TypeRegion(kKindAdd, {{-30000, -30000}, {30000, -30000}, {30000, 30000}});
  answers.push_back(File("p.rgnprj"));
  Main().Files().Button_StoreProjectClick();
  OpenPicture(WriteBmp("b.bmp", 10, 10));
  answers.push_back(File("p.rgnprj"));
  Main().Files().Button_LoadProjectClick();
  // The diagonal x = y: row y keeps the columns from y on.
  QRegion expected;
  for (int y = 0; y < 20; ++y) expected += QRect(y, y, 30 - y, 1);
  EXPECT_TRUE(Bitmap().PictureMask().xored(expected).isEmpty());
}

TEST_F(MainFormTest, ProjectPictureMovedIntoTheProjectFolder) {
  std::filesystem::create_directories(dir.Path() + "/old");
  std::filesystem::create_directories(dir.Path() + "/proj");
  OpenPicture(WriteBmp("old/skin.bmp", 30, 20));
  TypeRegion(kKindAdd, {{0, 0}, {10, 0}, {0, 10}});
  answers.push_back(File("proj/p.rgnprj"));
  Main().Files().Button_StoreProjectClick();
  std::filesystem::rename(dir.Path() + "/old/skin.bmp", dir.Path() + "/proj/skin.bmp");
  OpenPicture(WriteBmp("other.bmp", 10, 10));
  answers.push_back(File("proj/p.rgnprj"));
  Main().Files().Button_LoadProjectClick();
  EXPECT_EQ(Main().Files().BitmapFileName(), File("proj/skin.bmp"));
  EXPECT_EQ(Main().Session().Regions().Count(), 1);
  // Found nowhere: refused, the open project stays.
  std::filesystem::remove(dir.Path() + "/proj/skin.bmp");
  answers.push_back(File("proj/p.rgnprj"));
  try {
    Main().Files().Button_LoadProjectClick();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("skin.bmp"), std::string::npos);
  }
  EXPECT_EQ(Main().Session().Regions().Count(), 1);
  EXPECT_EQ(Main().Files().BitmapFileName(), File("proj/skin.bmp"));
}

TEST_F(MainFormTest, BrokenProjectsLeaveTheEditorAsItWas) {
  OpenPicture(WriteBmp("a.bmp", 30, 20));
  TypeRegion(kKindAdd, {{0, 0}, {10, 0}, {0, 10}});
  answers.push_back(File("p.rgnprj"));
  Main().Files().Button_StoreProjectClick();
  std::string bytes = Slurp(File("p.rgnprj"));
  // A cut region record, a kind byte of 2, a wrong magic, an unreadable picture.
  const std::string cut = bytes.substr(0, bytes.size() - 1);
  std::string kind = bytes;
  kind[6 + 4 + File("a.bmp").toUtf8().size() + 4] = 2;
  const std::string magic = "RGNPRX" + bytes.substr(6);
  std::ofstream(File("bad.bmp").toStdString()) << "BMxx";
  TRegionList one;
  auto r = std::make_unique<TCoordList>(kKindAdd);
  r->AddPoint({1, 1});
  one.Add(std::move(r));
  const auto withBadPicture = EncodeProject(File("bad.bmp").toStdString(), one);
  TRegionList million;
  auto big = std::make_unique<TCoordList>(kKindAdd);
  for (int i = 0; i < 1000000; ++i) big->AddPoint(TRegionPoint::FromInts(i % 30, i % 20));
  million.Add(std::move(big));
  const auto tooLarge = EncodeProject(File("a.bmp").toStdString(), million);
  const std::pair<std::string, std::string> cases[] = {
      {std::string(tooLarge.begin(), tooLarge.end()), ProjectTooLargeText()},
      {cut, kTextProjectStructure},
      {kind, kTextProjectStructure},
      {magic, kTextNoProjectFile},
      {std::string(withBadPicture.begin(), withBadPicture.end()), "Bitmap ist ungültig"}};
  for (const auto& [content, message] : cases) {
    std::ofstream(File("broken.rgnprj").toStdString(), std::ios::binary) << content;
    answers.push_back(File("broken.rgnprj"));
    try {
      Main().Files().Button_LoadProjectClick();
      ADD_FAILURE() << message;
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), message);
    }
    EXPECT_EQ(Main().Session().Regions().Count(), 1) << message;
    EXPECT_EQ(PointsOf(0), (Points{{0, 0}, {10, 0}, {0, 10}}));
    EXPECT_EQ(Main().Files().BitmapFileName(), File("a.bmp"));
    EXPECT_FALSE(Bitmap().isHidden());
  }
}

// A stored picture path is at most as long as a file system allows, and a message shows only a
// readable part of it: a project of a longer one is damaged, and a long one not found is named
// by its start and its end.
// A project file that names Path as its picture and holds no region.
std::string ProjectOfPicture(const std::string& path) {
  std::string bytes = "RGNPRJ";
  for (uint32_t v : {static_cast<uint32_t>(path.size())})
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
  return bytes + path + std::string(4, '\0');
}

TEST_F(MainFormTest, LongPicturePathsInAProject) {
  OpenPicture(WriteBmp("a.bmp", 30, 20));
  TypeRegion(kKindAdd, {{0, 0}, {10, 0}, {0, 10}});
  const auto project = ProjectOfPicture;
  const std::string missing = "/" + std::string(kMaxPicturePathBytes - 10, 'v') + "/skin.bmp";
  const std::pair<std::string, std::string> cases[] = {
      {project(std::string(size_t{1} << 24, 'x')), kTextProjectStructure},
      {project(std::string(kMaxPicturePathBytes + 1, 'x')), kTextProjectStructure},
      {project(missing), "Die Bilddatei \"" + ReadableName(missing) +
                             "\" des Projekts wurde weder am gespeicherten Ort noch im Ordner der "
                             "Projektdatei gefunden. Das Projekt wurde nicht geladen."},
  };
  for (const auto& [content, message] : cases) {
    std::ofstream(File("long.rgnprj").toStdString(), std::ios::binary) << content;
    answers.push_back(File("long.rgnprj"));
    C().Button_LoadProject->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.takeFirst().toStdString(), message);
    EXPECT_EQ(PointsOf(0), (Points{{0, 0}, {10, 0}, {0, 10}}));
    EXPECT_EQ(Main().Files().BitmapFileName(), File("a.bmp"));
  }
  EXPECT_LT(ReadableName(missing).size(), 200u);
}

// A picture that is not found is named as the project spells it: in UTF-8 as this editor
// writes its paths, in Windows-1252 as the Windows editor wrote them.
TEST_F(MainFormTest, AMissingPictureIsNamedAsItsProjectSpellsIt) {
  const std::pair<std::string, std::string> cases[] = {
      {"/home/j\xC3\xB6rg/Gr\xC3\xBCn/skin.bmp", "/home/j\xC3\xB6rg/Gr\xC3\xBCn/skin.bmp"},
      {"C:\\J\xF6rg\\Gr\xFCn \x80.bmp", "C:\\J\xC3\xB6rg\\Gr\xC3\xBCn \xE2\x82\xAC.bmp"},
      {"/skins/plain.bmp", "/skins/plain.bmp"},
  };
  for (const auto& [stored, shown] : cases) {
    SCOPED_TRACE(shown);
    std::ofstream(File("named.rgnprj").toStdString(), std::ios::binary) << ProjectOfPicture(stored);
    answers.push_back(File("named.rgnprj"));
    C().Button_LoadProject->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.takeFirst().toStdString(),
              "Die Bilddatei \"" + shown +
                  "\" des Projekts wurde weder am gespeicherten Ort noch im Ordner der "
                  "Projektdatei gefunden. Das Projekt wurde nicht geladen.");
  }
}

TEST_F(MainFormTest, AFailedProjectWriteKeepsTheOldFile) {
  OpenPicture(WriteBmp("a.bmp", 30, 20));
  answers.push_back(File("p.rgnprj"));
  Main().Files().Button_StoreProjectClick();
  const std::string old = Slurp(File("p.rgnprj"));
  TypeRegion(kKindAdd, {{0, 0}, {10, 0}, {0, 10}});
  answers.push_back(File("nofolder/p.rgnprj"));
  try {
    Main().Files().Button_StoreProjectClick();
    FAIL();
  } catch (const nb::FileError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Datei \"" + File("nofolder/p.rgnprj").toStdString() +
                                              "\" kann nicht erstellt werden.",
                                          0),
              0u);
  }
  EXPECT_EQ(Slurp(File("p.rgnprj")), old);
}

TEST_F(MainFormTest, StoringOnAFullOrReadOnlyDiskKeepsTheOldFileAndSaysWhy) {
  OpenPicture(WriteBmp("a.bmp", 60, 60));
  for (int i = 0; i < 40; ++i) TypeRegion(kKindAdd, {{1, 1}, {50, 1}, {50, 50}, {1, 50}});
  const nb::test::WriterCase cases[] = {
      {"resource script",
       [&](const std::string& path) {
         answers.push_back(QString::fromStdString(path));
         Main().Files().Button_StoreRCClick();
       },
       [](const std::string&, int err) { return nb::InOutErrorText(err); }, "regions.rc"},
      {"project",
       [&](const std::string& path) {
         answers.push_back(QString::fromStdString(path));
         Main().Files().Button_StoreProjectClick();
       },
       [](const std::string& path, int err) { return nb::FileCreateErrorText(path, err); },
       "regions.rgnprj"},
  };
  for (const auto& c : cases) nb::test::ExpectOldFileKeptOnWriteFaults(c);
}

TEST_F(MainFormTest, ErrorsOfAClickReachTheErrorBox) {
  answers.push_back(File("missing.rgnprj"));
  C().Button_LoadProject->click();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(
      errors[0].startsWith("Datei " + File("missing.rgnprj") + " kann nicht geöffnet werden."))
      << errors[0].toStdString();
}

}  // namespace
}  // namespace mw::test
