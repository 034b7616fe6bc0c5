// Maskwright, the region editor for skin authors.
#include <QApplication>

#include "platform/file_io.h"
#include "platform/message_dialog.h"
#include "platform/settings_store.h"
#include "platform/x11_platform.h"
#include "regioneditor/mw_application.h"
#include "regioneditor/mw_main.h"
#include "regioneditor/mw_windows.h"

int main(int argc, char** argv) {
  if (!nb::SelectX11Platform("Maskwright")) return 1;
  QApplication app(argc, argv);
  mw::PrepareMaskwrightApplication(app);
  // The picture window may still be shown: closing the main window ends the program.
  app.setQuitOnLastWindowClosed(false);
  nb::SettingsStore store;
  // Several copies may run: a write in place that another one is doing is left to it.
  nb::KeepWriteRecordsBeside(store.FilePath());
  for (const nb::WriteRecovery& r : nb::RecoverInterruptedWrites())
    nb::ShowMessageDialog(QString::fromStdString(r.Message),
                          r.Restored ? nb::MsgDlgType::Information : nb::MsgDlgType::Error,
                          nb::mbOK);
  mw::MaskwrightWindows windows(store);
  QObject::connect(&windows.MainForm(), &mw::TMainForm::Closed, &app, &QApplication::quit);
  windows.MainForm().show();
  windows.MainForm().activateWindow();
  return app.exec();
}
