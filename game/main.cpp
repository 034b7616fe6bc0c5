// Numbra: the Sudoku game.
#include <QApplication>

#include "foundation/nb_messages.h"
#include "foundation/option_settings.h"
#include "foundation/program_module.h"
#include "game/app_startup.h"
#include "game/window/numbra_application.h"
#include "game/window/numbra_windows.h"
#include "game/window/qt_engine_platform.h"
#include "platform/shortcut_suppressor.h"
#include "platform/single_instance.h"
#include "platform/x11_platform.h"
#include "resources/text_ids.h"

namespace {

// How long a second copy waits for the running one to answer.
constexpr int kHandOverTimeoutMs = 10000;

}  // namespace

int main(int argc, char** argv) {
  if (!nb::SelectX11Platform("Numbra")) return 1;
  nb::NumbraApplication app(argc, argv);
  // The modules start up, in every copy.
  nb::NumbraApp numbra(app);
  numbra.InitModules();
  nb::OptionSettings options;
  nb::LoadOptionSettings(numbra.Registry(), options);

  // One copy at a time: a second one brings the running copy to the front and ends, having
  // created no window and written nothing.
  nb::SingleInstance instance(QStringLiteral("VADIRUDODED"), QStringLiteral("TSudokuMainForm"),
                              nb::SingleInstance::DefaultFolder(),
                              nb::SingleInstance::DefaultScope());
  if (instance.CreateMutex() == nb::SingleInstance::MutexResult::AlreadyExists) {
    // A copy that takes the request and never answers is hung or stopped: the player is told
    // why nothing came to the front.
    if (instance.SendActivate(kHandOverTimeoutMs) == nb::SingleInstance::HandOverResult::NoAnswer)
      nb::MessageDlgId(nb::TextId::RunningCopyNotAnswering, nb::MsgDlgType::Error, nb::mbOK);
    return 0;
  }
  numbra.RecoverInterruptedWrites();

  nb::ShortcutSuppressor suppressor;
  nb::QtEnginePlatform platform;
  int result = 0;
  {
    // The start-up windows, destroyed in the reverse order when the run is over.
    nb::NumbraWindows windows(nb::MainFormContext{numbra.State(),
                                                  options,
                                                  numbra.Registry(),
                                                  platform,
                                                  nb::ProgramModule(),
                                                  [] { QApplication::beep(); },
                                                  {},
                                                  {},
                                                  {},
                                                  {},
                                                  numbra.Version(),
                                                  numbra.NumPadKeys()});
    nb::TSudokuMainForm& form = windows.MainForm();
    form.SetSolvedSound([&numbra] { numbra.Sound().PlaySolvedSound(); });
    instance.Listen([&form] { form.ActivateFromSecondInstance(); });
    form.show();
    result = app.exec();
    instance.CloseHandle();
  }
  return result;
}
