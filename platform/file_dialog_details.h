// Qt's file dialog writes sizes and dates in the system's language, whatever the program's
// texts are, and keeps its detail columns at a fixed width that cuts texts such as
// "Verzeichnis". The program's file dialogs show both in German, each column as wide as its
// texts.
#pragma once

class QFileDialog;

namespace nb {

// Call once the dialog is set up, before it is shown.
void ShowFileDetailsInGerman(QFileDialog& dialog);

}  // namespace nb
