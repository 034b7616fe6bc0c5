// Numbra: the Sudoku game.
#include <QApplication>

#include "game/app_startup.h"
#include "game/program_module.h"
#include "game/window/numbra_windows.h"
#include "game/window/option_settings.h"
#include "game/window/qt_engine_platform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  nb::NumbraApp numbra(app);
  numbra.InitModules();
  nb::LoadOptionSettings(numbra.Registry(), numbra.State());

  nb::QtEnginePlatform platform;
  nb::NumbraWindows windows(nb::MainFormContext{numbra.State(),
                                                numbra.Registry(),
                                                platform,
                                                nb::ProgramModule(),
                                                [] { QApplication::beep(); },
                                                {},
                                                {}});
  windows.MainForm().show();
  return app.exec();
}
