// The application-wide hook: its messages per mode, dragging with sensitivity, stepping, the
// crosshair rule, and its silence while a modal dialog is open.
#include <QDialog>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include "tests/regioneditor/editor_fixture.h"
#include "tests/support/qt_test_app.h"

namespace mw::test {
namespace {

using Points = std::vector<TRegionPoint>;

// Fixture with the main window at the screen's origin, a 300 by 200 picture and one additive
// region of three points. Events go straight into Mouse().AppMessage instead of through Qt's
// dispatch, so each test sees the hook's answer: true when it took the message, false when it let
// it pass.
class MouseModes : public EditorFixture {
 protected:
  void SetUp() override {
    nb::test::QtApp();
    EditorFixture::SetUp();
    Main().move(0, 0);
    Main().show();
    OpenPicture(WriteBmp("a.bmp", 300, 200));
    TypeRegion(kKindAdd, {{10, 10}, {50, 60}, {90, 10}});
  }

  // winId() makes Qt create the picture's native window; before that windowHandle() returns null
  // and Send would have no receiver.
  QWindow* PictureWindow() {
    Bitmap().winId();
    return Bitmap().windowHandle();
  }
  // Coordinates relative to the picture's panel; negative values or values past 300 by 200 give
  // points beside the picture but still on its window.
  QPoint OnPicture(int x, int y) { return Bitmap().Panel_Image()->mapToGlobal(QPoint(x, y)); }
  QPoint InMain(int x, int y) { return Main().mapToGlobal(QPoint(x, y)); }

  // One message of the hook at Global; Buttons is the state after it, as Qt reports it.
  bool Send(QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons,
            QWindow* receiver = nullptr) {
    // Without a receiver the message goes to the picture window; the local position is the global
    // one less that window's place, so the two agree as they would in a real event.
    QWindow* w = receiver ? receiver : PictureWindow();
    const QPointF local = QPointF(global - w->position());
    QMouseEvent e(type, local, local, QPointF(global), button, buttons, Qt::NoModifier);
    return Main().Mouse().AppMessage(w, e);
  }
  bool Press(QPoint g, Qt::MouseButton b, Qt::MouseButtons held = {}) {
    // After a press Qt reports the pressed button as held, so it is added to the buttons already
    // held.
    return Send(QEvent::MouseButtonPress, g, b, held | b);
  }
  bool Release(QPoint g, Qt::MouseButton b, Qt::MouseButtons held = {}) {
    // After a release the released button is no longer held, so only the others are reported.
    return Send(QEvent::MouseButtonRelease, g, b, held);
  }
  bool Move(QPoint g, Qt::MouseButtons held) {
    return Send(QEvent::MouseMove, g, Qt::NoButton, held);
  }
};

// Each press in add mode inserts a point after the selected one and selects it. With point 2
// selected the new points take indices 3, 4 and 5. The press at (120, -5) above the picture is
// taken as it is, and the release, the move and the double-click event take no point, though the
// hook still swallows them.
TEST_F(MouseModes, AddModeBuildsThePolygonInClickOrder) {
  Main().SelectPoint(2);
  Main().Mouse().Button_AddMouseClick();
  EXPECT_TRUE(Main().Mouse().InAddMouseMode());
  EXPECT_TRUE(Press(OnPicture(100, 100), Qt::LeftButton));
  EXPECT_TRUE(Release(OnPicture(100, 100), Qt::LeftButton));
  EXPECT_TRUE(Move(OnPicture(120, 5), {}));
  EXPECT_TRUE(Press(OnPicture(120, -5), Qt::LeftButton));
  // The second press of a double click, then Qt's double-click event: one point.
  EXPECT_TRUE(Press(OnPicture(130, 40), Qt::LeftButton));
  EXPECT_TRUE(
      Send(QEvent::MouseButtonDblClick, OnPicture(130, 40), Qt::LeftButton, Qt::LeftButton));
  EXPECT_EQ(PointsOf(0), (Points{{10, 10}, {50, 60}, {90, 10}, {100, 100}, {120, -5}, {130, 40}}));
  EXPECT_EQ(Main().Session().SelectedPointIndex(), 5);
  // Escape ends it; the window comes back at its size.
  EXPECT_TRUE(Main().FormKeyPress(Qt::Key_Escape));
  EXPECT_FALSE(Main().Mouse().InAddMouseMode());
  EXPECT_EQ(Main().size(), QSize(178, 617));
}

TEST_F(MouseModes, RightClickEndsTheAddMode) {
  Main().Mouse().Button_AddMouseClick();
  EXPECT_TRUE(Press(OnPicture(5, 5), Qt::RightButton));
  EXPECT_FALSE(Main().Mouse().InAddMouseMode());
  EXPECT_TRUE(C().Button_AddMouse->isEnabled());
  EXPECT_EQ(PointsOf(0).size(), 3u);
}

// The point moves by the pointer's offset from the press, divided by the sensitivity and cut
// toward zero. A move to (110, 97) is an offset of (10, -3), so the point moves by (2, 0) to (52,
// 60). A move to (90, 100) counts from the press, not from the last move: (-10, 0) gives -2, so
// the point is at (48, 60).
TEST_F(MouseModes, DragWithSensitivityFour) {
  C().SpinEdit_MouseSensitivity->setValue(4);
  Main().SelectPoint(1);  // (50, 60)
  Main().Mouse().Button_MoveMouseClick();
  EXPECT_TRUE(Press(InMain(100, 100), Qt::LeftButton));
  EXPECT_TRUE(Main().Mouse().IsDragging());
  Move(InMain(110, 97), Qt::LeftButton);
  EXPECT_EQ(PointsOf(0)[1], (TRegionPoint{52, 60}));
  Move(InMain(90, 100), Qt::LeftButton);
  EXPECT_EQ(PointsOf(0)[1], (TRegionPoint{48, 60}));
  // Both buttons held: nothing moves.
  Move(InMain(200, 200), Qt::LeftButton | Qt::RightButton);
  EXPECT_EQ(PointsOf(0)[1], (TRegionPoint{48, 60}));
  Release(InMain(90, 100), Qt::LeftButton);
  EXPECT_FALSE(Main().Mouse().IsDragging());
  Move(InMain(300, 300), {});
  EXPECT_EQ(PointsOf(0)[1], (TRegionPoint{48, 60}));
  EXPECT_EQ(C().SpinEdit_X->value(), 48);
  EXPECT_EQ(PointListText(1), "X:48    Y:60");
}

// At the default sensitivity the offset (-17, 13) from the press moves point 0 at (10, 10) to (-7,
// 23).
TEST_F(MouseModes, SensitivityOneFollowsPixelForPixel) {
  Main().SelectPoint(0);
  Main().Mouse().Button_MoveMouseClick();
  Press(InMain(10, 10), Qt::LeftButton);
  Move(InMain(-7, 23), Qt::LeftButton);
  EXPECT_EQ(PointsOf(0)[0], (TRegionPoint{-7, 23}));
}

// A right press while the left button is held steps the selection on; from the last point it wraps
// to point 0. The crosshair shows during the step even though ShowCursor is off. The move at (3,
// 4) with both buttons held changes nothing, and after the release the left-button drag counts
// from the press at (0, 0), so point 0 becomes (13, 14).
TEST_F(MouseModes, SteppingFromTheLastPointSelectsTheFirst) {
  C().CheckBox_ShowCursor->setChecked(false);
  Main().SelectPoint(2);
  Main().Mouse().Button_MoveMouseClick();
  Press(InMain(0, 0), Qt::LeftButton);
  EXPECT_TRUE(Press(InMain(0, 0), Qt::RightButton, Qt::LeftButton));
  EXPECT_TRUE(Main().Mouse().IsStepping());
  EXPECT_EQ(Main().Session().SelectedPointIndex(), 0);
  EXPECT_TRUE(windows->CursorForm().isVisible());
  EXPECT_EQ(PointsOf(0), (Points{{10, 10}, {50, 60}, {90, 10}}));  // selecting moved nothing
  // Still dragging: the new point follows from the new origin.
  Move(InMain(3, 4), Qt::LeftButton | Qt::RightButton);
  Release(InMain(3, 4), Qt::RightButton, Qt::LeftButton);
  EXPECT_FALSE(Main().Mouse().IsStepping());
  EXPECT_FALSE(windows->CursorForm().isVisible());
  Move(InMain(3, 4), Qt::LeftButton);
  EXPECT_EQ(PointsOf(0)[0], (TRegionPoint{13, 14}));
  EXPECT_TRUE(Main().Mouse().InMoveMouseMode());
}

// In move mode Escape is refused and the mode stays. A right press with the left held only steps,
// and a right press alone ends the mode, after which the main window is back at 178 by 617.
TEST_F(MouseModes, EscapeEndsOnlyTheAddModeARightClickBoth) {
  Main().Mouse().Button_MoveMouseClick();
  EXPECT_FALSE(Main().FormKeyPress(Qt::Key_Escape));
  EXPECT_TRUE(Main().Mouse().InMoveMouseMode());
  Press(InMain(0, 0), Qt::LeftButton);
  Press(InMain(0, 0), Qt::RightButton, Qt::LeftButton);  // a step, not the end
  EXPECT_TRUE(Main().Mouse().InMoveMouseMode());
  Release(InMain(0, 0), Qt::RightButton, Qt::LeftButton);
  Release(InMain(0, 0), Qt::LeftButton);
  Press(InMain(0, 0), Qt::RightButton);
  EXPECT_FALSE(Main().Mouse().InMoveMouseMode());
  EXPECT_FALSE(Main().Mouse().IsDragging());
  EXPECT_EQ(Main().size(), QSize(178, 617));
}

// With HideByMoving the crosshair is hidden only while the left button drags. With HideByAdding it
// stays hidden for the whole add mode, until the right press ends that mode.
TEST_F(MouseModes, CrossHairHidesWhileDraggingWithHideByMoving) {
  Main().SelectPoint(0);
  ASSERT_TRUE(C().CheckBox_HideByMoving->isChecked());
  Main().Mouse().Button_MoveMouseClick();
  EXPECT_TRUE(windows->CursorForm().isVisible());
  Press(InMain(0, 0), Qt::LeftButton);
  EXPECT_FALSE(windows->CursorForm().isVisible());
  Release(InMain(0, 0), Qt::LeftButton);
  EXPECT_TRUE(windows->CursorForm().isVisible());
  // Hide by adding: hidden for the whole add mode.
  Press(InMain(0, 0), Qt::RightButton);
  C().CheckBox_HideByAdding->setChecked(true);
  Main().Mouse().Button_AddMouseClick();
  EXPECT_FALSE(windows->CursorForm().isVisible());
  Press(OnPicture(1, 1), Qt::RightButton);
  EXPECT_TRUE(windows->CursorForm().isVisible());
}

// Outside any mouse mode the hook takes neither a press whose global point lies on the main window
// nor one sent to the main window's own QWindow.
TEST_F(MouseModes, NormalModeClicksOnThePictureAndOnTheMainWindow) {
  Main().SelectPoint(0);
  // On the main window's own controls: never.
  Main().winId();
  EXPECT_FALSE(Press(InMain(20, 20), Qt::LeftButton, {}));
  EXPECT_FALSE(Send(QEvent::MouseButtonPress, InMain(20, 20), Qt::LeftButton, Qt::LeftButton,
                    Main().windowHandle()));
  // On the picture window, also outside the picture: a point behind the selected one.
  EXPECT_TRUE(Press(OnPicture(-20, 150), Qt::LeftButton));
  EXPECT_EQ(PointsOf(0)[1], (TRegionPoint{-20, 150}));
  EXPECT_FALSE(Release(OnPicture(-20, 150), Qt::LeftButton));
  EXPECT_FALSE(Move(OnPicture(0, 0), {}));
  // A right click starts the move mode.
  EXPECT_TRUE(Press(OnPicture(5, 5), Qt::RightButton));
  EXPECT_TRUE(Main().Mouse().InMoveMouseMode());
}

// While the modal dialog is open no press is taken, not even the right press that would end add
// mode.
TEST_F(MouseModes, EverythingPassesWhileAModalDialogIsOpen) {
  Main().Mouse().Button_AddMouseClick();
  QDialog dialog(&Main());
  dialog.setModal(true);
  dialog.show();
  EXPECT_FALSE(Press(OnPicture(3, 3), Qt::LeftButton));
  EXPECT_FALSE(Press(OnPicture(3, 3), Qt::RightButton));
  EXPECT_TRUE(Main().Mouse().InAddMouseMode());
  dialog.hide();
  EXPECT_TRUE(Press(OnPicture(3, 3), Qt::RightButton));
  EXPECT_FALSE(Main().Mouse().InAddMouseMode());
}

// These events run through Qt's real dispatch, which reaches the hook only if it is installed. The
// single click must give point 3 at (60, 70), and the upper bound on the count catches a hook that
// sees an event twice or makes a point from the double-click event.
TEST_F(MouseModes, TheHookSeesRealEventsOncePerClick) {
  Main().SelectPoint(2);
  Main().Mouse().Button_AddMouseClick();
  QWindow* w = PictureWindow();
  const QPoint at = OnPicture(60, 70) - w->position();
  QTest::mouseClick(w, Qt::LeftButton, {}, at);
  QTest::mouseDClick(w, Qt::LeftButton, {}, at + QPoint(5, 0));
  QTest::mouseClick(w, Qt::RightButton, {}, at);
  EXPECT_FALSE(Main().Mouse().InAddMouseMode());
  const Points points = PointsOf(0);
  ASSERT_GE(points.size(), 4u);
  EXPECT_EQ(points[3], (TRegionPoint{60, 70}));
  // The double click: its press (QTest sends one) and no point for the double-click event.
  EXPECT_LE(points.size(), 6u);
}

}  // namespace
}  // namespace mw::test
