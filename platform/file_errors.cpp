#include "platform/file_errors.h"

#include <cerrno>

namespace nb {
namespace {

struct Reason {
  int errorNumber;
  const char* text;
};

constexpr Reason kReasons[] = {
    {ENOENT, "Das System kann die angegebene Datei nicht finden."},
    {ENOTDIR, "Das System kann den angegebenen Pfad nicht finden."},
    {EACCES, "Zugriff verweigert."},
    {EPERM, "Zugriff verweigert."},
    {ENOSPC, "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden."},
    {EDQUOT, "Auf dem Datenträger ist nicht genügend Speicherplatz vorhanden."},
    {EROFS, "Der Datenträger ist schreibgeschützt."},
    {EISDIR, "Der angegebene Name ist ein Ordner."},
    {ENAMETOOLONG, "Der Dateiname ist zu lang."},
    {EMFILE, "Zu viele Dateien sind geöffnet."},
    {ENFILE, "Zu viele Dateien sind geöffnet."},
    {EFBIG, "Die Datei ist zu groß."},
    {EEXIST, "Die Datei ist bereits vorhanden."},
    {EBUSY, "Die Datei wird von einem anderen Prozess verwendet."},
    {ETXTBSY, "Die Datei wird von einem anderen Prozess verwendet."},
    {ENOMEM, "Nicht genügend Arbeitsspeicher."},
    {ELOOP, "Der Pfad enthält zu viele symbolische Verknüpfungen."},
    {EINVAL, "Die Datei ist keine gewöhnliche Datei."},
    {EIO, "Ein E/A-Gerätefehler ist aufgetreten."},
};

struct InOut {
  int errorNumber;
  const char* text;
};

constexpr InOut kInOut[] = {
    {ENOENT, "Datei nicht gefunden"},       {ENOTDIR, "Ungültiger Dateiname"},
    {ENAMETOOLONG, "Ungültiger Dateiname"}, {EMFILE, "Zu viele geöffnete Dateien"},
    {ENFILE, "Zu viele geöffnete Dateien"}, {EACCES, "Dateizugriff verweigert"},
    {EPERM, "Dateizugriff verweigert"},     {EROFS, "Dateizugriff verweigert"},
    {EISDIR, "Dateizugriff verweigert"},    {ENOSPC, "Zu wenig Speicherplatz"},
    {EDQUOT, "Zu wenig Speicherplatz"},
};

const char* FindInOutText(int errorNumber) {
  for (const auto& e : kInOut)
    if (e.errorNumber == errorNumber) return e.text;
  return nullptr;
}

}  // namespace

std::string SystemErrorReason(int errorNumber) {
  for (const auto& r : kReasons)
    if (r.errorNumber == errorNumber) return r.text;
  return "Systemfehler " + std::to_string(errorNumber) + ".";
}

std::string SystemErrorPhrase(int errorNumber) {
  std::string text = SystemErrorReason(errorNumber);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::string FileOpenErrorText(const std::string& path, int errorNumber) {
  return "Datei " + path + " kann nicht geöffnet werden. " + SystemErrorReason(errorNumber);
}

std::string FileCreateErrorText(const std::string& path, int errorNumber) {
  return "Datei \"" + path + "\" kann nicht erstellt werden. " + SystemErrorReason(errorNumber);
}

std::string InOutErrorText(int errorNumber) {
  if (const char* text = FindInOutText(errorNumber)) return text;
  return "E/A-Fehler " + std::to_string(errorNumber);
}

bool InOutErrorHasText(int errorNumber) {
  return FindInOutText(errorNumber) != nullptr;
}

}  // namespace nb
