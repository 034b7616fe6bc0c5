#include <sys/stat.h>

#include <QSaveFile>
#include <QString>
#include <cerrno>

#include "platform/file_errors.h"
#include "platform/file_io.h"

namespace nb {
namespace {

[[noreturn]] void ThrowCreate(const std::string& path, int err, FileErrorTexts texts) {
  if (err == 0) err = EIO;
  throw FileError(
      texts == FileErrorTexts::InOut ? InOutErrorText(err) : FileCreateErrorText(path, err), err);
}

[[noreturn]] void ThrowWrite(int err) {
  if (err == 0) err = EIO;
  throw FileError(InOutErrorText(err), err);
}

}  // namespace

void WriteWholeFile(const std::string& path, std::string_view data, FileErrorTexts texts) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ThrowCreate(path, EISDIR, texts);
  QSaveFile file(QString::fromStdString(path));
  errno = 0;
  if (!file.open(QIODevice::WriteOnly)) ThrowCreate(path, errno, texts);
  errno = 0;
  const qint64 n = file.write(data.data(), static_cast<qint64>(data.size()));
  if (n != static_cast<qint64>(data.size())) {
    const int err = errno;
    file.cancelWriting();
    ThrowWrite(err);
  }
  errno = 0;
  if (!file.commit()) ThrowWrite(errno);
}

}  // namespace nb
