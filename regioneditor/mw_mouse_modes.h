// The mouse modes of the main window and the application-wide hook that does all mouse work on
// the picture: a left click adds a point, a right click starts the move mode; +M adds points by
// clicking, <M> drags the selected point and steps to the next. Also the rule that shows or
// hides the crosshair.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include "regioneditor/region_model.h"

class QMouseEvent;
class QWindow;

namespace mw {

class TMainForm;

class MouseModes : public QObject {
  Q_OBJECT

 public:
  // Installs the hook for the whole application; the main window's size now is the size it
  // comes back to after a mode.
  explicit MouseModes(TMainForm& owner);
  ~MouseModes() override;

  bool InAddMouseMode() const { return addByMouse_; }
  bool InMoveMouseMode() const { return moveByMouse_; }
  bool IsDragging() const { return dragging_; }
  bool IsStepping() const { return stepping_; }

  void Button_AddMouseClick();
  void Button_MoveMouseClick();
  void EnterMouseMode();
  void LeaveMouseMode();
  void SetDragging(bool v);
  // The crosshair is seen while stepping, or while it is wanted and a point is selected and
  // neither mode's hiding applies.
  void UpdateCursorVisibility();

  // Every mouse event of the program, once, at the window it reaches: true when it is
  // consumed.
  bool AppMessage(QWindow* receiver, const QMouseEvent& e);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool MouseAddMode(const QMouseEvent& e);
  bool MouseMoveMode(const QMouseEvent& e, QPoint pos);
  bool NormalMode(QWindow* receiver, const QMouseEvent& e);
  TRegionPoint PanelPoint(QPoint global) const;

  TMainForm& owner_;
  bool addByMouse_ = false;
  bool moveByMouse_ = false;
  bool stepping_ = false;
  bool dragging_ = false;
  int32_t savedWidth_ = 0;
  int32_t savedHeight_ = 0;
  QPoint dragOrigin_;
  QPoint dragPoint_;
  // The shown window that holds the server's keyboard grab in a mouse mode.
  QPointer<QWindow> keyWindow_;
};

}  // namespace mw
