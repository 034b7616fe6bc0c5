#include "regioneditor/file_dialogs.h"

#include <QFileDialog>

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

void SetUpFileDialog(QFileDialog& dialog, const FileDialogSetup& setup) {
  // Qt's own dialog on every platform: the pattern and suffix rules below hold in it.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setWindowTitle(setup.Title);
  dialog.setNameFilter(setup.Filter);
  dialog.setDefaultSuffix(setup.DefaultSuffix);
  dialog.setAcceptMode(setup.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(setup.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // On a case-sensitive file system the patterns would otherwise miss "SKIN.BMP".
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  dialog.setSizeGripEnabled(true);
  nb::ShowFileDetailsInGerman(dialog);
}

QString RunFileDialog(QWidget* parent, const FileDialogSetup& setup) {
  QFileDialog dialog(parent);
  SetUpFileDialog(dialog, setup);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace mw
