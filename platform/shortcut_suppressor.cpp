#include "platform/shortcut_suppressor.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

namespace nb {

namespace {

constexpr char kActsDuringPump[] = "numbraActsDuringPump";

bool MarkedToAct(const QObject* action) {
  return action->property(kActsDuringPump).toBool();
}

}  // namespace

ShortcutSuppressor::ShortcutSuppressor(QObject* parent) : QObject(parent) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

ShortcutSuppressor::~ShortcutSuppressor() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool ShortcutSuppressor::Suppressing() {
  return Pumping() && !QApplication::activeModalWidget();
}

void ShortcutSuppressor::ActsDuringPump(QAction* action) {
  action->setProperty(kActsDuringPump, true);
}

bool ShortcutSuppressor::KeyActsDuringPump(const QKeyEvent& key) {
  // The override comes to the window before its focus widget; the actions' shortcuts act in
  // the active window.
  const QWidget* window = QApplication::activeWindow();
  if (!window) return false;
  const QKeySequence pressed(key.keyCombination());
  for (const QAction* a : window->actions())
    if (MarkedToAct(a) && a->isEnabled() && a->shortcuts().contains(pressed)) return true;
  return false;
}

bool ShortcutSuppressor::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Accepted, the key is delivered as a plain key press instead of a shortcut.
      if (!Suppressing() || KeyActsDuringPump(*static_cast<QKeyEvent*>(event))) break;
      event->accept();
      return true;
    case QEvent::Shortcut:
      if (!Suppressing() || MarkedToAct(watched)) break;
      return true;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace nb
