/*
 * Reads and guards files on a POSIX system. FileIdentity records a file's device, inode, size and
 * change times, so callers can tell whether a path still names the same unchanged file. FilePin
 * keeps a descriptor to a file whose identity matched, reads from it by offset and compares it
 * with the path again. MakeDirs creates a directory chain. FileLock takes a shared or exclusive
 * flock on a lock file, polling until a time-out that starts over while a guarded file keeps
 * changing.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/file_errors.h"
#include "platform/file_io.h"

namespace nb {

namespace {

FileIdentity IdentityOfStat(const struct stat& st) {
  FileIdentity id;
  id.Device = st.st_dev;
  id.Inode = st.st_ino;
  id.Size = st.st_size;
  // Whole nanoseconds: 2 s and 500 ns give 2000000500.
  id.ModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  id.ChangedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return id;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdentityOfStat(st);
}

FilePin::~FilePin() {
  Release();
}

void FilePin::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool FilePin::Hold(const std::string& path, const FileIdentity& id) {
  // Any earlier pin is released first, so a failed Hold leaves nothing held.
  Release();
  // Non-blocking: a FIFO put in the file's place meanwhile is not waited for.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Checked on the open descriptor rather than the path, so the pinned descriptor is the file
  // whose identity was given; non-regular files are refused.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !(IdentityOfStat(st) == id)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  id_ = id;
  return true;
}

bool FilePin::Unchanged(const std::string& path) const {
  // False when nothing is held; a replaced or modified file at the path also fails the comparison.
  if (fd_ < 0) return false;
  const std::optional<FileIdentity> now = IdentityOf(path);
  return now && *now == id_;
}

std::optional<FileIdentity> FilePin::Now() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return std::nullopt;
  return IdentityOfStat(st);
}

bool FilePin::ReadAt(off_t at, size_t size, std::string& out) const {
  out.assign(size, '\0');
  size_t got = 0;
  while (got < size) {
    // Reads until size bytes arrive, retrying on EINTR; an error or end of file first returns
    // false, with the rest of out left as zeros.
    const ssize_t n = ::pread(fd_, out.data() + got, size - got, at + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

FileReadStatus ReadRegularFile(const std::string& path, size_t limit, std::string& out,
                               FileIdentity& identity, std::string& error) {
  struct stat st {};
  const int err = ReadFileBytes(path, limit, OverLimit::Refuse, out, &st);
  // A missing file is its own status; other errors come back as a system phrase.
  if (err == ENOENT) return FileReadStatus::Missing;
  if (err != 0) {
    error = SystemErrorPhrase(err);
    return FileReadStatus::Failed;
  }
  identity = IdentityOfStat(st);
  return FileReadStatus::Ok;
}

bool MakeDirs(const std::string& dir, std::string& error) {
  // An empty path counts as done.
  if (dir.empty()) return true;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = SystemErrorPhrase(ENOTDIR);
    return false;
  }
  size_t slash = dir.find_last_of('/');
  // Parents come first: for a/b/c, a and a/b are made before a/b/c. A slash at index 0 stops the
  // recursion at the root.
  if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash), error))
    return false;
  // EEXIST counts as success, since the directory may appear between the stat and the mkdir.
  if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
  error = SystemErrorPhrase(errno);
  return false;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

FileLock::Result FileLock::Shared(const std::string& lockPath, std::chrono::milliseconds timeout,
                                  const std::string& guarded) {
  // Read-only and never creates the lock file, so a missing file gives NoLockFile.
  return Acquire(lockPath, O_RDONLY, LOCK_SH, timeout, guarded);
}

FileLock::Result FileLock::Exclusive(const std::string& lockPath, std::chrono::milliseconds timeout,
                                     const std::string& guarded) {
  // Creates the lock file, with mode 0600, when it is absent.
  return Acquire(lockPath, O_RDWR | O_CREAT, LOCK_EX, timeout, guarded);
}

FileLock::Result FileLock::Acquire(const std::string& lockPath, int openFlags, int op,
                                   std::chrono::milliseconds timeout, const std::string& guarded) {
  struct stat st {};
  // A path that exists but is not a regular file is refused before the open, and O_NONBLOCK keeps
  // a FIFO from stalling it.
  if (::stat(lockPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return Result::NotRegular;
  fd_ = ::open(lockPath.c_str(), openFlags | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    if (errno == ENOENT && !(openFlags & O_CREAT)) return Result::NoLockFile;
    error_ = SystemErrorPhrase(errno);
    return Result::Failed;
  }
  // Checked again on the descriptor, since the path may have changed since the stat.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    return Result::NotRegular;
  }
  // Polled with growing pauses: flock itself has no time-out.
  auto deadline = std::chrono::steady_clock::now() + timeout;
  auto pause = std::chrono::milliseconds(1);
  std::optional<FileIdentity> seen;
  // While the guarded file's identity keeps changing, the deadline starts over, so a holder that
  // is still writing is waited for.
  if (!guarded.empty()) seen = IdentityOf(guarded);
  while (true) {
    if (::flock(fd_, op | LOCK_NB) == 0) return Result::Locked;
    // EWOULDBLOCK and EINTR count as busy and are retried; any other error fails at once.
    if (errno != EWOULDBLOCK && errno != EINTR) {
      error_ = SystemErrorPhrase(errno);
      ::close(fd_);
      fd_ = -1;
      return Result::Failed;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!guarded.empty()) {
      std::optional<FileIdentity> current = IdentityOf(guarded);
      if (current != seen) {
        seen = current;
        deadline = now + timeout;
      }
    }
    if (now >= deadline) break;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    // Pauses run 1, 2, 4, 8, 16, then 20 ms, never past the deadline.
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  ::close(fd_);
  fd_ = -1;
  return Result::Busy;
}

}  // namespace nb
