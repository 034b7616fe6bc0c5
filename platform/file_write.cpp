#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <vector>

#include "platform/file_errors.h"
#include "platform/file_io.h"
#include "platform/file_write_calls.h"

namespace nb {
namespace {

constexpr int kNameAttempts = 100;

int ErrnoOr(int fallback) {
  return errno != 0 ? errno : fallback;
}

// A folder that refuses a new name may still hold a file its user may write.
bool FolderRefused(int err) {
  return err == EACCES || err == EPERM;
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".name.tmp.": hidden, and named after its target so that its leftovers can be found.
std::string TempPrefix(const std::string& target) {
  return "." + BaseOf(target) + ".tmp.";
}

// Temporary files left by a writer that died before its rename.
void RemoveStaleTempFiles(const std::string& dir, const std::string& prefix) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix)
      ::unlink((dir + "/" + std::string(name)).c_str());
  }
  ::closedir(d);
}

// A name of our own and mode 0666, unlike mkstemp's 0600: the umask decides, as for any
// file a program creates.
int CreateTempFile(const std::string& dir, const std::string& prefix, std::string& name) {
  static std::atomic<unsigned> counter{0};
  const auto clock =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "%ld%llx%u", static_cast<long>(::getpid()),
                  clock & 0xFFFFFF, counter.fetch_add(1));
    name = dir + "/" + prefix + suffix;
    const int fd =
        CurrentFileWriteCalls().Open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Writes through to fd and keeps the first failure; later chunks are refused.
class FdSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  bool Write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (error_ == 0 && size > 0) {
      const ssize_t n = CurrentFileWriteCalls().Write(fd_, p, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 && errno != 0 ? errno : EIO;
        break;
      }
      p += n;
      size -= static_cast<size_t>(n);
      written_ += static_cast<size_t>(n);
    }
    return error_ == 0;
  }
  int Error() const { return error_; }
  size_t Written() const { return written_; }

 private:
  int fd_;
  int error_ = 0;
  size_t written_ = 0;
};

// Removes the temporary file unless it was renamed into place, also when the source throws.
struct TempFileGuard {
  int fd = -1;
  std::string name;
  bool renamed = false;
  ~TempFileGuard() {
    if (fd >= 0) ::close(fd);
    if (!renamed && !name.empty()) ::unlink(name.c_str());
  }
  int Close() {
    const int r = CurrentFileWriteCalls().Close(fd);
    fd = -1;
    return r;
  }
};

// The size the disk holds is the size handed over: a short write that claimed success shows
// here.
int CheckSize(int fd, size_t expected) {
  struct stat st {};
  if (CurrentFileWriteCalls().Stat(fd, &st) != 0) return ErrnoOr(EIO);
  return static_cast<unsigned long long>(st.st_size) == expected ? 0 : EIO;
}

// The written file as the disk holds it: every byte handed over, and synced.
int FinishTempFile(TempFileGuard& temp, const FdSink& sink) {
  if (sink.Error() != 0) return sink.Error();
  if (const int err = CheckSize(temp.fd, sink.Written()); err != 0) return err;
  if (CurrentFileWriteCalls().Sync(temp.fd) != 0) return ErrnoOr(EIO);
  if (temp.Close() != 0) return ErrnoOr(EIO);
  return 0;
}

// Empties the open file and writes bytes into it, every step checked as for a new file.
int OverwriteFd(int fd, std::string_view bytes) {
  if (CurrentFileWriteCalls().Truncate(fd, 0) != 0) return ErrnoOr(EIO);
  FdSink sink(fd);
  sink.Write(bytes.data(), bytes.size());
  if (sink.Error() != 0) return sink.Error();
  if (const int err = CheckSize(fd, bytes.size()); err != 0) return err;
  if (CurrentFileWriteCalls().Sync(fd) != 0) return ErrnoOr(EIO);
  return 0;
}

// The whole file from its start; false when it cannot be read.
bool ReadBack(int fd, size_t size, std::string& out) {
  out.assign(size, '\0');
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(fd, out.data() + got, size - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// After a failed overwrite the old bytes go back, as far as the disk lets them.
void PutBack(const std::string& target, std::string_view old) {
  const int fd = CurrentFileWriteCalls().Open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0) return;
  (void)OverwriteFd(fd, old);
  (void)CurrentFileWriteCalls().Close(fd);
}

// The file's own inode gets the new bytes: its other names see them, and a folder that takes
// no new name is not asked for one. Not atomic, so the old bytes are kept in memory and put
// back when a step fails. Refusal, when not 0, is what a failed open reports instead of its
// own error: the folder's refusal is the first reason.
int WriteInPlace(const std::string& target, const struct stat& old, const ChunkSource& source,
                 int refusal) {
  // All of it first: a source that throws leaves the file untouched.
  std::string bytes;
  source([&bytes](const void* data, size_t size) {
    bytes.append(static_cast<const char*>(data), size);
    return true;
  });
  const FileWriteCalls& calls = CurrentFileWriteCalls();
  bool readable = true;
  int fd = calls.Open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0 && FolderRefused(errno)) {
    readable = false;
    fd = calls.Open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK, 0);
  }
  if (fd < 0) return refusal != 0 ? refusal : ErrnoOr(EIO);
  struct stat st {};
  // Another file put in its place since it was examined is not written.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != old.st_dev ||
      st.st_ino != old.st_ino) {
    ::close(fd);
    return EBUSY;
  }
  std::string before;
  const bool canPutBack = readable && ReadBack(fd, static_cast<size_t>(st.st_size), before);
  int err = OverwriteFd(fd, bytes);
  if (err == 0) {
    if (calls.Close(fd) == 0) return 0;
    err = ErrnoOr(EIO);
  } else {
    ::close(fd);
  }
  if (canPutBack) PutBack(target, before);
  return err;
}

[[noreturn]] void ThrowWriteError(const std::string& path, int err, FileErrorTexts texts) {
  throw FileError(
      texts == FileErrorTexts::InOut ? InOutErrorText(err) : FileCreateErrorText(path, err), err);
}

}  // namespace

const FileWriteCalls& SystemFileWriteCalls() {
  static const FileWriteCalls calls = {
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
      [](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
      [](int fd, struct stat* st) { return ::fstat(fd, st); },
      [](int fd, off_t size) { return ::ftruncate(fd, size); },
      [](int fd) { return ::fsync(fd); },
      [](int fd) { return ::close(fd); },
      [](const char* from, const char* to) { return ::rename(from, to); },
  };
  return calls;
}

FileWriteCalls& CurrentFileWriteCalls() {
  static FileWriteCalls calls = SystemFileWriteCalls();
  return calls;
}

std::string DirOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string ResolveLinks(const std::string& path) {
  std::string p = path;
  // As many hops as the kernel allows before ELOOP.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::vector<char> buf(static_cast<size_t>(std::max<off_t>(st.st_size, 255)) + 1);
    const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
    if (n <= 0 || static_cast<size_t>(n) >= buf.size()) return p;
    const std::string target(buf.data(), static_cast<size_t>(n));
    p = target.front() == '/' ? target : DirOf(p) + "/" + target;
  }
  return p;
}

int ReplaceFile(const std::string& path, const ChunkSource& source, const ReplaceOptions& options) {
  const std::string target = ResolveLinks(path);
  const std::string dir = DirOf(target);
  struct stat old {};
  const bool hasOld = ::stat(target.c_str(), &old) == 0;
  // A folder, FIFO or device of that name is never replaced by a file.
  if (hasOld && S_ISDIR(old.st_mode)) return EISDIR;
  if (hasOld && !S_ISREG(old.st_mode)) return EINVAL;
  // A rename would split a hard link: the other names would keep the old bytes.
  if (hasOld && old.st_nlink > 1) return WriteInPlace(target, old, source, 0);
  const std::string prefix = TempPrefix(target);
  if (options.RemoveStaleTemporaries) RemoveStaleTempFiles(dir, prefix);

  TempFileGuard temp;
  temp.fd = CreateTempFile(dir, prefix, temp.name);
  if (temp.fd < 0) {
    const int err = ErrnoOr(EIO);
    temp.name.clear();
    if (hasOld && FolderRefused(err)) return WriteInPlace(target, old, source, err);
    return err;
  }
  // A replaced file keeps its permissions where the file system can hold them.
  if (hasOld) (void)::fchmod(temp.fd, old.st_mode & 07777);

  FdSink sink(temp.fd);
  source([&sink](const void* data, size_t size) { return sink.Write(data, size); });
  if (const int err = FinishTempFile(temp, sink); err != 0) return err;
  if (options.BeforeReplace) options.BeforeReplace(temp.name);
  if (CurrentFileWriteCalls().Rename(temp.name.c_str(), target.c_str()) != 0) return ErrnoOr(EIO);
  // The data was synced before the rename, so after a crash the name holds the old file or
  // the new one, never a part; the rename itself is left to the file system's journal.
  temp.renamed = true;
  return 0;
}

void WriteWholeFile(const std::string& path, const ChunkSource& source, FileErrorTexts texts) {
  if (const int err = ReplaceFile(path, source); err != 0) ThrowWriteError(path, err, texts);
}

void WriteWholeFile(const std::string& path, std::string_view data, FileErrorTexts texts) {
  WriteWholeFile(
      path, [data](const ChunkSink& sink) { sink(data.data(), data.size()); }, texts);
}

}  // namespace nb
