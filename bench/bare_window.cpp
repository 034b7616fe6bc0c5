// The floor of the game's start-up: a bare Qt window of the main window's size, titled like it,
// that paints one colour and ends when it is closed.
#include <QApplication>
#include <QPainter>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::darkGreen); }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  BareWindow window;
  window.setWindowTitle("Sudoku");
  window.setWindowFlag(Qt::FramelessWindowHint);
  window.setFixedSize(1012, 695);
  window.show();
  return app.exec();
}
