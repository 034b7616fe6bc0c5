#include "regioneditor/file_dialogs.h"

#include <QFileDialog>

namespace mw {

FileDialogSpec OpenBitmapSpec() {
  return {"Bilddatei öffnen", "Bilddatei (*.bmp)", "bmp", false};
}
FileDialogSpec SaveResourceSpec() {
  return {"Ressourcedatei speichern", "Ressourcedatei (*.rc)", "rc", true};
}
FileDialogSpec OpenProjectSpec() {
  return {"Projektdatei laden", "Regionen-Projektdatei (*.rgnprj)", "rgnprj", false};
}
FileDialogSpec SaveProjectSpec() {
  return {"Projektdatei speichern", "Regionen-Projektdatei (*.rgnprj)", "rgnprj", true};
}

void SetUpFileDialog(QFileDialog& dialog, const FileDialogSpec& spec) {
  // Qt's own dialog on every platform: the pattern and suffix rules below hold in it.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setWindowTitle(spec.Title);
  dialog.setNameFilter(spec.Filter);
  dialog.setDefaultSuffix(spec.DefaultSuffix);
  dialog.setAcceptMode(spec.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(spec.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // On a case-sensitive file system the patterns would otherwise miss "SKIN.BMP".
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  dialog.setSizeGripEnabled(true);
}

QString RunFileDialog(QWidget* parent, const FileDialogSpec& spec) {
  QFileDialog dialog(parent);
  SetUpFileDialog(dialog, spec);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace mw
