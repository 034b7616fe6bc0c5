#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

namespace nb {

namespace {

constexpr const char* kNotRegular = "keine gewöhnliche Datei oder zu groß";

FileIdentity IdentityOfStat(const struct stat& st) {
  FileIdentity id;
  id.Device = st.st_dev;
  id.Inode = st.st_ino;
  id.Size = st.st_size;
  id.ModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  id.ChangedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return id;
}

bool WriteAll(int fd, std::string_view data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporary files left by a writer that died before its rename.
void RemoveStaleTempFiles(const std::string& dir, const std::string& prefix) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix)
      ::unlink((dir + "/" + std::string(name)).c_str());
  }
  ::closedir(d);
}

}  // namespace

std::string SystemErrorText(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return "keine Berechtigung";
    case ENOSPC:
    case EDQUOT:
      return "kein Speicherplatz mehr auf dem Datenträger";
    case EROFS:
      return "das Dateisystem ist schreibgeschützt";
    case EIO:
      return "Ein-/Ausgabefehler";
    case ENOENT:
      return "Datei oder Ordner nicht gefunden";
    case ENOTDIR:
      return "ein Teil des Pfades ist kein Ordner";
    case EISDIR:
      return "ist ein Ordner";
    case ELOOP:
      return "zu viele Ebenen symbolischer Verknüpfungen";
    case ENAMETOOLONG:
      return "Dateiname zu lang";
    case EMFILE:
    case ENFILE:
      return "zu viele offene Dateien";
    case ENOMEM:
      return "nicht genügend Speicher";
    case EBUSY:
    case ETXTBSY:
      return "Datei wird gerade benutzt";
    case EXDEV:
      return "Verschieben zwischen Dateisystemen nicht möglich";
    default:
      return "Systemfehler " + std::to_string(err) + " (" + std::strerror(err) + ")";
  }
}

std::string DirOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdentityOfStat(st);
}

FileReadStatus ReadRegularFile(const std::string& path, size_t limit, std::string& out,
                               FileIdentity& identity, std::string& error) {
  // Examined before it is opened: opening a FIFO for reading would wait for a writer.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return FileReadStatus::Missing;
    error = SystemErrorText(errno);
    return FileReadStatus::Failed;
  }
  if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > limit) {
    error = kNotRegular;
    return FileReadStatus::Failed;
  }
  // Without blocking all the same: it may have been swapped for a FIFO in between.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return FileReadStatus::Missing;
    error = SystemErrorText(errno);
    return FileReadStatus::Failed;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > limit) {
    error = kNotRegular;
    ::close(fd);
    return FileReadStatus::Failed;
  }
  identity = IdentityOfStat(st);
  out.clear();
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = SystemErrorText(errno);
      ::close(fd);
      return FileReadStatus::Failed;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > limit) {
      error = kNotRegular;
      ::close(fd);
      return FileReadStatus::Failed;
    }
  }
  ::close(fd);
  return FileReadStatus::Ok;
}

std::string ResolveLinks(const std::string& path) {
  std::string p = path;
  // As many hops as the kernel allows before ELOOP.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::vector<char> buf(static_cast<size_t>(std::max<off_t>(st.st_size, 255)) + 1);
    ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
    if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return p;
    std::string target(buf.data(), static_cast<size_t>(n));
    p = target.front() == '/' ? target : DirOf(p) + "/" + target;
  }
  return p;
}

bool MakeDirs(const std::string& dir, std::string& error) {
  if (dir.empty()) return true;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = SystemErrorText(ENOTDIR);
    return false;
  }
  size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash), error))
    return false;
  if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
  error = SystemErrorText(errno);
  return false;
}

bool ReplaceFileAtomically(const std::string& path, std::string_view data, BeforeReplaceHook hook,
                           std::string& error) {
  const std::string target = ResolveLinks(path);
  const std::string dir = DirOf(target);
  std::string prefix = ".";
  prefix.append(BaseOf(target)).append(".tmp.");
  RemoveStaleTempFiles(dir, prefix);
  std::string tmpl = dir + "/" + prefix + "XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    error = SystemErrorText(errno);
    return false;
  }
  const std::string tmp(name.data());
  // The new file keeps the permissions of the one it replaces.
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    (void)::fchmod(fd, old.st_mode & 07777);
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  int err = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok) {
    if (hook) hook(tmp);
    ok = ::rename(tmp.c_str(), target.c_str()) == 0;
    if (!ok) err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    error = SystemErrorText(err);
    return false;
  }
  // One sync per write: the data is on the disk before the rename, so after a crash the name
  // holds the old file or the new one, never a part; the rename itself is left to the file
  // system's journal.
  return true;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

FileLock::Result FileLock::Shared(const std::string& lockPath, std::chrono::milliseconds timeout) {
  return Acquire(lockPath, O_RDONLY, LOCK_SH, timeout);
}

FileLock::Result FileLock::Exclusive(const std::string& lockPath,
                                     std::chrono::milliseconds timeout) {
  return Acquire(lockPath, O_RDWR | O_CREAT, LOCK_EX, timeout);
}

FileLock::Result FileLock::Acquire(const std::string& lockPath, int openFlags, int op,
                                   std::chrono::milliseconds timeout) {
  struct stat st {};
  if (::stat(lockPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Result::NotRegular;
  fd_ = ::open(lockPath.c_str(), openFlags | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    if (errno == ENOENT && !(openFlags & O_CREAT)) return Result::NoLockFile;
    error_ = SystemErrorText(errno);
    return Result::Failed;
  }
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return Result::NotRegular;
  }
  // Polled with growing pauses: flock itself has no time-out.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = std::chrono::milliseconds(1);
  while (true) {
    if (::flock(fd_, op | LOCK_NB) == 0) return Result::Locked;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      error_ = SystemErrorText(errno);
      ::close(fd_);
      fd_ = -1;
      return Result::Failed;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) break;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  ::close(fd_);
  fd_ = -1;
  return Result::Busy;
}

}  // namespace nb
