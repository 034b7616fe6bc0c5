// Qt's own texts (standard buttons, file, colour and print dialogs) in German, to match the
// program's texts.
#pragma once

class QCoreApplication;

namespace nb {

// Loads Qt's German catalogues from Qt's translations folder into app. False when the base
// catalogue is missing (the dialogs then stay English); nothing else depends on it.
bool InstallGermanQtTranslations(QCoreApplication& app);

}  // namespace nb
