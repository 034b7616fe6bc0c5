// Cloning and moving a region, the edits refused past what a skin can use, the background
// colour and the help window.
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QWindow>

#include <fstream>

#include "regioneditor/mw_hilfe.h"
#include "regioneditor/mw_move_rgn_dlg.h"
#include "regioneditor/project_file.h"
#include "tests/regioneditor/editor_fixture.h"
#include "tests/support/modal_dialogs.h"
#include "tests/support/qt_test_app.h"
#include "ui_mw_move_rgn_dlg.h"

namespace mw::test {
namespace {

using Points = std::vector<TRegionPoint>;

// Fixture with a 100 by 80 picture opened in the editor.
class Commands : public EditorFixture {
 protected:
  void SetUp() override {
    nb::test::QtApp();
    EditorFixture::SetUp();
    OpenPicture(WriteBmp("a.bmp", 100, 80));
  }
  // Runs Action on the move dialog once it is open, then closes it with OK or Cancel.
  std::shared_ptr<nb::test::ModalAnswer> WithMoveDialog(std::function<void(TMoveRgnDlg&)> action,
                                                        bool ok) {
    // Each modal widget is handed to the lambda; it returns false for any widget that is not the
    // move dialog, so that widget is left for another answer. The returned object's Taken() tells
    // whether the move dialog came.
    return nb::test::OnModal(
        [=](QWidget* w) {
          auto* dialog = qobject_cast<TMoveRgnDlg*>(w);
          if (!dialog) return false;
          action(*dialog);
          if (ok)
            dialog->Controls().OKBtn->click();
          else
            QTest::keyClick(dialog, Qt::Key_Escape);
          return true;
        },
        "the move dialog");
  }
};

void Type(QSpinBox* edit, const QString& text) {
  // selectAll makes the typed text replace the value instead of adding to it.
  edit->selectAll();
  QTest::keyClicks(edit, text);
}

// The dialog moves the region while it is open, always from its original points by the current
// offsets, wrapping in 16 bits. An offset of 10 puts 32767 at 32777 - 65536 = -32759 and -3 at 7.
// The offsets 4 and -1 give 32771 - 65536 = -32765, 1, 4 and -32769 + 65536 = 32767. Cancel brings
// back the points in `before`.
TEST_F(Commands, MoveTenThenFourAndCancel) {
  // Two points (no polygon, so the mask stays small) at the ends of the 16-bit range.
  TypeRegion(kKindAdd, {{32767, 5}, {-3, -32768}});
  const Points before = PointsOf(0);
  std::vector<Points> seen;
  WithMoveDialog(
      [&](TMoveRgnDlg& d) {
        Type(d.Controls().SpinEdit_HorzMove, "10");
        // Read while the dialog is still open, so this is the live preview, not the result.
        seen.push_back(PointsOf(0));
        Type(d.Controls().SpinEdit_HorzMove, "4");
        Type(d.Controls().SpinEdit_VertMove, "-1");
        seen.push_back(PointsOf(0));
      },
      false);
  Main().Button_MoveRgnClick();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (Points{{-32759, 5}, {7, -32768}}));
  EXPECT_EQ(seen[1], (Points{{-32765, 4}, {1, 32767}}));
  EXPECT_EQ(PointsOf(0), before);
  EXPECT_TRUE(errors.isEmpty());
}

// OK shifts every point by (7, 3). The selected point 1 at (30, 5) becomes (37, 8) in the spin
// edits, the list row, the coordinate label and the crosshair, whose crossing lies 59 pixels right
// of and below its corner. The picture's mask is rebuilt for the moved triangle.
TEST_F(Commands, MoveWithOkShowsTheNewPlaceEverywhere) {
  TypeRegion(kKindAdd, {{1, 2}, {30, 5}, {10, 40}});
  Main().SelectPoint(1);
  WithMoveDialog(
      [&](TMoveRgnDlg& d) {
        Type(d.Controls().SpinEdit_HorzMove, "7");
        Type(d.Controls().SpinEdit_VertMove, "3");
      },
      true);
  Main().Button_MoveRgnClick();
  EXPECT_EQ(PointsOf(0), (Points{{8, 5}, {37, 8}, {17, 43}}));
  EXPECT_EQ(C().SpinEdit_X->value(), 37);
  EXPECT_EQ(C().SpinEdit_Y->value(), 8);
  EXPECT_EQ(PointListText(1), "X:37    Y:8");
  EXPECT_EQ(Bitmap().Label_Coord()->text(), "X: 37  Y: 8");
  const QPoint crossing = windows->CursorForm().pos() + QPoint(59, 59);
  EXPECT_EQ(crossing, Bitmap().Panel_Image()->mapToGlobal(QPoint(37, 8)));
  EXPECT_TRUE(Bitmap().PictureMask().contains(QPoint(20, 20)));
}

// A clone of an additive region goes right after it and before the subtractive regions, so the
// captions are numbered again. Cancelling the move dialog keeps the clone at the original's
// points, and the clone becomes current with its point 0 selected.
TEST_F(Commands, CloneAnAdditiveRegionBeforeTheSubtractiveOnes) {
  TypeRegion(kKindAdd, {{1, 1}, {20, 1}, {1, 20}});
  TypeRegion(kKindSub, {{5, 5}, {6, 5}, {5, 6}});
  // Makes region 0 current through the region box's change handler.
  Main().ComboBox_RegionObjectsChange(0);
  WithMoveDialog([](TMoveRgnDlg&) {}, false);
  Main().Button_CloneClick();
  ASSERT_EQ(Main().Session().Regions().Count(), 3);
  EXPECT_EQ(Captions(), (QStringList{"Add Region 1", "Add Region 2", "Sub Region 3"}));
  EXPECT_EQ(PointsOf(1), PointsOf(0));
  EXPECT_EQ(Main().Session().CurrentRegion(), &Main().Session().Regions()[1]);
  EXPECT_EQ(Main().Session().SelectedPointIndex(), 0);
}

// A subtractive clone goes at the end. OK with a vertical offset of 2 moves only the clone, so (5,
// 5) becomes (5, 7) and region 1 keeps its points.
TEST_F(Commands, CloneASubtractiveRegionAppends) {
  TypeRegion(kKindSub, {{5, 5}, {6, 5}, {5, 6}});
  TypeRegion(kKindAdd, {{1, 1}, {20, 1}, {1, 20}});
  Main().ComboBox_RegionObjectsChange(1);
  WithMoveDialog([](TMoveRgnDlg& d) { Type(d.Controls().SpinEdit_VertMove, "2"); }, true);
  Main().Button_CloneClick();
  EXPECT_EQ(Captions(), (QStringList{"Add Region 1", "Sub Region 2", "Sub Region 3"}));
  EXPECT_EQ(PointsOf(2), (Points{{5, 7}, {6, 7}, {5, 8}}));
  EXPECT_EQ(PointsOf(1), (Points{{5, 5}, {6, 5}, {5, 6}}));
}

// The editor over a project of Regions additive regions: the first, current one holds First
// points, the last one the Rest and each between them 3. Built as a file and loaded, so the
// region box is in step.
class GrowthLimits : public Commands {
 protected:
  void SetUp() override {
    Commands::SetUp();
    // Each refused edit beeps once; counting beeps tells a refusal apart from an edit that made
    // nothing.
    Main().Display().Beep = [this] { ++beeps; };
  }
  void LoadProject(size_t regions, size_t first, size_t rest) {
    TRegionList list;
    for (size_t i = 0; i < regions; ++i) list.Add(std::make_unique<TCoordList>(kKindAdd));
    // Taking x modulo 90 and y of 5, 30 and 60 keeps every point on the 100 by 80 picture, however
    // many points there are.
    for (size_t k = 0; k < first; ++k) list[0].AddPoint(TRegionPoint::FromInts(k % 90, 5));
    for (int32_t i = 1; i + 1 < list.Count(); ++i)
      for (int k = 0; k < 3; ++k) list[i].AddPoint(TRegionPoint::FromInts(k, 30));
    for (size_t k = 0; k < rest; ++k)
      list[list.Count() - 1].AddPoint(TRegionPoint::FromInts(k % 90, 60));
    LoadRegions(list, "start.rgnprj");
  }
  // Stores the project and reads the file back as a load would.
  ProjectData StoredAndReadBack() {
    // The store dialog is answered with this file name.
    answers.push_back(File("stored.rgnprj"));
    Main().Files().Button_StoreProjectClick();
    const std::string bytes = Slurp(File("stored.rgnprj"));
    return DecodeProject(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  static std::string Slurp(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int beeps = 0;
};

TEST_F(GrowthLimits, EditsUpToTheLimitsAreMadeAndThoseBeyondRefused) {
  using nb::kMaxMaskPoints, nb::kMaxMaskPolygons;
  enum class Edit { AddRegion, SubRegion, AddPoint, EnterKey, MouseClick, Clone };
  struct Case {
    const char* what;
    size_t regions, first, rest;
    Edit edit;
    bool made;
  } cases[] = {
      // A new region has no points yet: it counts from its third one.
      {"an additive region past the most", kMaxMaskPolygons, 3, 3, Edit::AddRegion, true},
      {"a subtractive region beside the most additive ones", kMaxMaskPolygons, 3, 3,
       Edit::SubRegion, true},
      {"the second point of a region past the most", kMaxMaskPolygons + 1, 1, 3, Edit::AddPoint,
       true},
      {"the third point of a region past the most", kMaxMaskPolygons + 1, 2, 3, Edit::AddPoint,
       false},
      {"a point up to the most", 2, 3, kMaxMaskPoints - 4, Edit::AddPoint, true},
      {"a point past the most", 2, 3, kMaxMaskPoints - 3, Edit::AddPoint, false},
      {"a point by Enter past the most", 2, 3, kMaxMaskPoints - 3, Edit::EnterKey, false},
      {"a point by mouse past the most", 2, 3, kMaxMaskPoints - 3, Edit::MouseClick, false},
      {"a clone up to the most points", 1, kMaxMaskPoints / 2, 0, Edit::Clone, true},
      {"a clone past the most points", 1, kMaxMaskPoints / 2 + 1, 0, Edit::Clone, false},
      {"a clone past the most regions", kMaxMaskPolygons, 3, 3, Edit::Clone, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    beeps = 0;
    LoadProject(c.regions, c.first, c.rest);
    ASSERT_EQ(Main().Session().Regions().Count(), int32_t(c.regions));
    const size_t points = Main().Session().Regions().PointCount();
    const Points current = PointsOf(0);
    const int selected = Main().Session().SelectedPointIndex();
    switch (c.edit) {
      case Edit::AddRegion:
        Main().Button_AddSubRegionClick(C().Button_AddRegion);
        break;
      case Edit::SubRegion:
        Main().Button_AddSubRegionClick(C().Button_SubRegion);
        break;
      case Edit::AddPoint:
        Main().Button_AddPointClick();
        break;
      case Edit::EnterKey:
        EXPECT_TRUE(Main().FormKeyPress(Qt::Key_Return));
        break;
      case Edit::MouseClick: {
        Main().Mouse().Button_AddMouseClick();
        Bitmap().winId();
        QWindow* w = Bitmap().windowHandle();
        const QPointF global = Bitmap().Panel_Image()->mapToGlobal(QPointF(10, 10));
        const QPointF local = global - w->position();
        QMouseEvent e(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        // The hook takes the press even when the point is refused. Leaving the mode here stops add
        // mode from carrying into the next case.
        EXPECT_TRUE(Main().Mouse().AppMessage(w, e));
        Main().Mouse().LeaveMouseMode();
        break;
      }
      case Edit::Clone: {
        // A refused clone opens no move dialog; one that came would be answered and reported.
        const auto moved = WithMoveDialog([](TMoveRgnDlg&) {}, false);
        Main().Button_CloneClick();
        EXPECT_EQ(moved->Taken(), c.made) << (c.made ? "the clone opened no move dialog"
                                                     : "a refused clone opened the move dialog");
        moved->Cancel();
        break;
      }
    }
    // A made edit beeps never, a refused one exactly once.
    EXPECT_EQ(beeps, c.made ? 0 : 1);
    const bool newRegion =
        c.edit == Edit::AddRegion || c.edit == Edit::SubRegion || c.edit == Edit::Clone;
    if (c.made) {
      EXPECT_EQ(Main().Session().Regions().Count(), int32_t(c.regions + (newRegion ? 1 : 0)));
    } else {
      EXPECT_EQ(Main().Session().Regions().Count(), int32_t(c.regions));
      EXPECT_EQ(Main().Session().Regions().PointCount(), points);
      EXPECT_EQ(PointsOf(0), current);
      EXPECT_EQ(C().ComboBox_RegionObjects->count(), int(c.regions));
      EXPECT_EQ(Main().Session().CurrentRegion(), &Main().Session().Regions()[0]);
      EXPECT_EQ(Main().Session().SelectedPointIndex(), selected);
    }
    // What the editor holds, at the limits or below them, is a project it opens again.
    const ProjectData back = StoredAndReadBack();
    EXPECT_EQ(back.Regions.size(), size_t(Main().Session().Regions().Count()));
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
  }
}

TEST_F(Commands, BackgroundColour) {
  C().SpinEdit_Shadow->setValue(100);
  OpenPicture(WriteBmp("w.bmp", 4, 4));
  QColor offered;
  // Returning nullopt stands for a cancelled choice, which keeps the colour; `offered` records
  // what the chooser was shown.
  Main().Display().ColorChooser = [&](QColor current) -> std::optional<QColor> {
    offered = current;
    return std::nullopt;
  };
  Main().Display().Button_BkgndColorClick();
  EXPECT_EQ(offered, QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(Bitmap().BackgroundColor(), QColor(0x80, 0x80, 0x80));
  // At shadow ratio 100 over the grey background, the picture's pixel (0, 0) shows as 177 grey.
  // With the red background below it becomes (255, 100, 100), so the shadow follows the new
  // colour.
  EXPECT_EQ(Bitmap().ShadowImage().pixel(0, 0), qRgb(177, 177, 177));
  Main().Display().ColorChooser = [](QColor) -> std::optional<QColor> { return QColor(255, 0, 0); };
  // A press on the swatch does the same as the button.
  QTest::mousePress(C().Shape_Bkgnd, Qt::LeftButton);
  EXPECT_EQ(Bitmap().BackgroundColor(), QColor(255, 0, 0));
  EXPECT_EQ(C().Shape_Bkgnd->palette().color(QPalette::Window), QColor(255, 0, 0));
  EXPECT_EQ(Bitmap().ShadowImage().pixel(0, 0), qRgb(255, 100, 100));
}

TEST_F(Commands, HelpWindowTexts) {
  THelpDlg help;
  EXPECT_EQ(help.windowTitle(), "Hilfe");
  EXPECT_EQ(help.size(), QSize(472, 729));
  // The dialog opens centred on the primary screen's available area.
  EXPECT_EQ(help.geometry().center(),
            QGuiApplication::primaryScreen()->availableGeometry().center());
  QList<QLabel*> labels = help.findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 28);
  // findChildren gives no screen order, so the labels are sorted by their top edges and the
  // indices follow reading order.
  std::sort(labels.begin(), labels.end(), [](QLabel* a, QLabel* b) { return a->y() < b->y(); });
  EXPECT_EQ(labels[0]->text(),
            "Bild laden: Lädt die Bilddatei (.bmp-Format), für welche die Regionen erzeugt werden "
            "sollen.");
  EXPECT_EQ(labels[15]->text(),
            "X/Y: Numerische Eingabe oder Verschienung der gewählten Koorinate (auch per "
            "Scrollrad).");
  EXPECT_EQ(labels[21]->text(), "Mausaktionen:");
  EXPECT_TRUE(labels[21]->font().bold());
  EXPECT_EQ(labels[21]->width(), 84);
  EXPECT_EQ(labels[27]->text(),
            "Linksklick: Verschiebt den aktuellen (ausgewählten) Punkt in der Koordinatenliste.\n"
            "Rechtsklick: Kehrt zurück in den normalen Modus und zeigt das Eingabefenster wieder "
            "an.\nRechtsklick bei gedrückter linker Maustaste: Springt zum nächsten Punkt in der "
            "Liste.");
  for (QLabel* l : labels) EXPECT_EQ(l->x(), 15);
  auto* close = help.findChild<QPushButton*>("CancelBtn");
  ASSERT_TRUE(close);
  EXPECT_EQ(close->text(), "Schließen");
  help.show();
  close->click();
  // The close button rejects the dialog.
  EXPECT_EQ(help.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace mw::test
