/*
 * Owns the objects that live for the whole game run and runs the start-up steps in their order.
 * The constructor sets Qt's application names, installs fonts, and places write records next to
 * the settings file. InitModules then sets up translations, the settings problem reporter, the
 * sound, the keypad table and the version text. RecoverInterruptedWrites reports each recovered
 * file in a message box.
 */
#include "game/app_startup.h"

#include <QApplication>

#include "engine/engine.h"
#include "foundation/file_version.h"
#include "foundation/nb_messages.h"
#include "foundation/program_module.h"
#include "platform/file_io.h"
#include "platform/form_font.h"
#include "platform/translations.h"

namespace nb {

// Members are built in declaration order: store_ before registry_, which gets it, and soundOutput_
// before sound_, which uses *soundOutput_.
NumbraApp::NumbraApp(QApplication& app, const std::string& storePath)
    : app_(app),
      store_(storePath),
      registry_(store_),
      soundOutput_(std::make_unique<ModuleSoundOutput>()),
      sound_(*soundOutput_) {
  QApplication::setApplicationName(QStringLiteral("Numbra"));
  QApplication::setOrganizationName(QStringLiteral("Kelvora"));
  InstallFormFonts();
  KeepWriteRecordsBeside(store_.FilePath());
}

NumbraApp::~NumbraApp() {
  // Removes the reporter that InitModules installed, so settings problems after this object is
  // gone no longer open a message box.
  SettingsStore::SetProblemReporter(nullptr);
}

void NumbraApp::InitModules() {
  germanQtTexts_ = InstallGermanQtTranslations(app_);
  SettingsStore::SetProblemReporter(
      [](const std::string& message) { MessageDlgShort(message, MsgDlgType::Error, mbOK); });
  sound_.Locate(ProgramModule());
  numPadKeys_ = ReadNumPadKeyTable(keyboard_);
  version_ = GetVersionInfoString(2);
}

void NumbraApp::RecoverInterruptedWrites() {
  // One box per file: Information when its old bytes were restored, Error when they were not.
  for (const WriteRecovery& r : nb::RecoverInterruptedWrites())
    MessageDlgShort(r.Message, r.Restored ? MsgDlgType::Information : MsgDlgType::Error, mbOK);
}

}  // namespace nb
