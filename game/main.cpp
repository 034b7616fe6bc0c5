// Numbra: the Sudoku game.
#include <QApplication>

#include "game/app_startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  nb::NumbraApp numbra(app);
  numbra.InitModules();
  // The windows are created here once they exist; until then the program ends cleanly.
  return 0;
}
