// Every file dialog of both programs is a ProgramFileDialog, so none misses what they all need:
// Qt's own dialog in its non-native form (Qt's German texts on every desktop), patterns that
// match without regard to letter case, and the file details in German. Qt writes sizes and dates
// in the system's language, whatever the program's texts are, and keeps its detail columns at a
// fixed width that cuts texts such as "Verzeichnis"; here each column is as wide as its texts.
#pragma once

#include <QFileDialog>

namespace nb {

class ProgramFileDialog : public QFileDialog {
 public:
  explicit ProgramFileDialog(QWidget* parent = nullptr, const QString& caption = QString());
};

// The German details on any dialog; call once it is set up, before it is shown.
void ShowFileDetailsInGerman(QFileDialog& dialog);

}  // namespace nb
