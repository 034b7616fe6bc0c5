#include "regioneditor/file_dialogs.h"

#include "platform/file_dialog_details.h"

namespace mw {

FileDialogSetup OpenBitmapSetup() {
  return {"Bilddatei öffnen", "Bilddatei (*.bmp)", "bmp", false};
}
FileDialogSetup SaveResourceSetup() {
  return {"Ressourcedatei speichern", "Ressourcedatei (*.rc)", "rc", true};
}
FileDialogSetup OpenProjectSetup() {
  return {"Projektdatei laden", "Regionen-Projektdatei (*.rgnprj)", "rgnprj", false};
}
FileDialogSetup SaveProjectSetup() {
  return {"Projektdatei speichern", "Regionen-Projektdatei (*.rgnprj)", "rgnprj", true};
}

void SetUpFileDialog(nb::ProgramFileDialog& dialog, const FileDialogSetup& setup) {
  dialog.setWindowTitle(setup.Title);
  dialog.setNameFilter(setup.Filter);
  dialog.setDefaultSuffix(setup.DefaultSuffix);
  dialog.setAcceptMode(setup.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(setup.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
}

QString RunFileDialog(QWidget* parent, const FileDialogSetup& setup) {
  nb::ProgramFileDialog dialog(parent);
  SetUpFileDialog(dialog, setup);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace mw
