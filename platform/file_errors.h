// The German texts of failed file operations, in one table: the open and create messages with
// the system's reason, and the short input/output errors of the text-file routines.
#pragma once

#include <stdexcept>
#include <string>

namespace nb {

// A failed file operation; the message is the German text the error box shows.
class FileError : public std::runtime_error {
 public:
  FileError(const std::string& message, int errorNumber)
      : std::runtime_error(message), errorNumber_(errorNumber) {}
  int ErrorNumber() const { return errorNumber_; }

 private:
  int errorNumber_;
};

// A picture file that holds no readable bitmap.
inline constexpr const char* kTextBitmapInvalid = "Bitmap ist ungültig";

// The system's reason for an errno value, as one German sentence.
std::string SystemErrorReason(int errorNumber);
// The same reason without its full stop, for a message that goes on after it.
std::string SystemErrorPhrase(int errorNumber);
// "Datei %s kann nicht geöffnet werden. %s"
std::string FileOpenErrorText(const std::string& path, int errorNumber);
// "Datei "%s" kann nicht erstellt werden. %s"
std::string FileCreateErrorText(const std::string& path, int errorNumber);
// "Datei nicht gefunden", "Dateizugriff verweigert", "Zu wenig Speicherplatz", ...,
// otherwise "E/A-Fehler %d".
std::string InOutErrorText(int errorNumber);
// False when InOutErrorText can give only the number.
bool InOutErrorHasText(int errorNumber);

}  // namespace nb
