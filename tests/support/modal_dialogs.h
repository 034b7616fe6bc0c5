// Acting on modal dialogs that a command opens and runs in its own event loop.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace nb::test {

// Runs Act on the active modal dialog until Act returns True (it took the one it waits for).
inline void OnModal(std::function<bool(QWidget*)> act) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
    QWidget* w = QApplication::activeModalWidget();
    if (w && act(w)) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start();
}

}  // namespace nb::test
