// While the engine pumps messages itself (a solver or technique run), the program's action
// shortcuts must not act: the key then goes to the focused window as an ordinary key, as a
// message dispatched without the platform's shortcut processing would. Dialogs opened during
// such a run (they run their own loop) keep their shortcuts, and so does the one action marked
// to act during the pump: the command that stops the run.
#pragma once

#include <QObject>

#include "base/scoped_value.h"

class QAction;
class QKeyEvent;

namespace nb {

class ShortcutSuppressor : public QObject {
  Q_OBJECT

 public:
  // Installs itself as an event filter of the application.
  explicit ShortcutSuppressor(QObject* parent = nullptr);
  ~ShortcutSuppressor() override;

  // Marks the engine's own message pumping; pumps may nest.
  class PumpScope {
   public:
    PumpScope() : nested_(depth_, depth_ + 1) {}

   private:
    ScopedValue<int> nested_;
  };
  static bool Pumping() { return depth_ > 0; }
  // True while shortcuts are held back: during the pump, outside a modal dialog.
  static bool Suppressing();
  // Action's shortcuts act also during the pump.
  static void ActsDuringPump(QAction* action);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Whether the key is a shortcut of an enabled action of the active window that acts during
  // the pump.
  static bool KeyActsDuringPump(const QKeyEvent& key);

  static inline int depth_ = 0;
};

}  // namespace nb
