/*
 * Reads and writes whole files, turning errno values into German messages that are thrown as
 * FileError. ReadWholeFile opens the path without blocking, uses fstat on the descriptor to check
 * that it is a regular file within the limit, then reads in a loop. WriteFileAtomically writes
 * into an mkstemp file beside the target, gives it the target's or the umask's permissions, syncs
 * it, closes it and renames it over the path, unlinking the temporary file on any failure. Fd
 * closes its descriptor on every exit unless it has been released.
 */
#include "platform/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nb {
namespace {

// Reasons for a failed open; any errno not listed falls back to the system's own strerror text.
std::string ErrnoText(int e) {
  switch (e) {
    case ENOENT:
      return "Das System kann die angegebene Datei nicht finden";
    case EACCES:
    case EPERM:
    case EROFS:
      return "Zugriff verweigert";
    case EISDIR:
      return "Es handelt sich um einen Ordner";
    default:
      return std::strerror(e);
  }
}

[[noreturn]] void ThrowOpenError(const std::string& path, const std::string& reason) {
  throw FileError("Datei " + path + " kann nicht geöffnet werden. " + reason);
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return fd_; }
  // Hands the descriptor to the caller so the destructor will not close it a second time.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

}  // namespace

// Permission and space errors get short texts; any other errno is shown only as its number.
std::string IoErrorText(int errorNumber) {
  switch (errorNumber) {
    case EACCES:
    case EPERM:
    case EROFS:
      return "Dateizugriff verweigert";
    case ENOSPC:
    case EDQUOT:
      return "Zu wenig Speicherplatz";
    default:
      return "E/A-Fehler " + std::to_string(errorNumber);
  }
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  // An empty path is refused without a system call, and stat follows links, so a link to a regular
  // file counts.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<uint8_t> ReadWholeFile(const std::string& path, uint64_t maxSize) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.Get() < 0) ThrowOpenError(path, ErrnoText(errno));
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) ThrowOpenError(path, ErrnoText(errno));
  if (!S_ISREG(st.st_mode)) ThrowOpenError(path, "Es handelt sich um keine gewöhnliche Datei");
  // The size is checked before allocating, so with a limit of 1000 a 1500-byte file is refused.
  if (static_cast<uint64_t>(st.st_size) > maxSize) ThrowOpenError(path, "Die Datei ist zu groß");
  std::vector<uint8_t> data(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::read(fd.Get(), data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError(IoErrorText(errno));
    if (n == 0) break;  // the file shrank meanwhile
    done += static_cast<size_t>(n);
  }
  // If the file shrank, the buffer is trimmed to what was actually read.
  data.resize(done);
  return data;
}

void WriteFileAtomically(const std::string& path, std::span<const uint8_t> data,
                         CreateFailureText createFailure) {
  // mkstemp fills in the X's, keeping the temporary file in the target's folder so rename stays on
  // one file system.
  std::string temp = path + ".XXXXXX";
  Fd fd(::mkstemp(temp.data()));
  if (fd.Get() < 0) {
    const int e = errno;
    if (createFailure == CreateFailureText::CannotCreate)
      throw FileError("Datei \"" + path + "\" kann nicht erstellt werden. " + IoErrorText(e));
    throw FileError(IoErrorText(e));
  }
  auto fail = [&](int e) {
    ::close(fd.Release());
    ::unlink(temp.c_str());
    throw FileError(IoErrorText(e));
  };
  // mkstemp creates the file for the owner only; a new file gets the usual rights.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat old {};
  // An existing target keeps its permission bits; a new file gets 0666 minus the umask, so a umask
  // of 022 gives 0644.
  const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~mask);
  if (::fchmod(fd.Get(), mode) != 0) fail(errno);
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd.Get(), data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns 0 becomes EIO, so the loop cannot spin forever.
    if (n <= 0) fail(n < 0 ? errno : EIO);
    done += static_cast<size_t>(n);
  }
  // Syncing before the rename means that after a crash the path holds either the old file or the
  // new one.
  if (::fsync(fd.Get()) != 0) fail(errno);
  // close can report a write failure that was deferred, so its result is checked.
  if (::close(fd.Release()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    throw FileError(IoErrorText(e));
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    throw FileError(IoErrorText(e));
  }
}

}  // namespace nb
