// The game's application object: the one place where an exception that leaves an event
// handler, a timer or a queued call is caught. Its message goes to the error box and the
// program waits for the next event.
#pragma once

#include <QApplication>

namespace nb {

class NumbraApplication : public QApplication {
  Q_OBJECT

 public:
  NumbraApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace nb
