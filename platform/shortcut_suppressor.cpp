#include "platform/shortcut_suppressor.h"

#include <QApplication>
#include <QEvent>

namespace nb {

ShortcutSuppressor::ShortcutSuppressor(QObject* parent) : QObject(parent) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

ShortcutSuppressor::~ShortcutSuppressor() {
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool ShortcutSuppressor::Suppressing() {
  return Pumping() && !QApplication::activeModalWidget();
}

bool ShortcutSuppressor::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Accepted, the key is delivered as a plain key press instead of a shortcut.
      if (!Suppressing()) break;
      event->accept();
      return true;
    case QEvent::Shortcut:
      if (!Suppressing()) break;
      return true;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace nb
