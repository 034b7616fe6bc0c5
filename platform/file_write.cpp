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
#include "platform/file_write_steps.h"

namespace nb {
namespace {

constexpr int kNameAttempts = 100;
constexpr size_t kCopyChunk = size_t{1} << 18;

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

// The written file as the disk holds it: every byte handed over, and synced.
int FinishTempFile(TempFileGuard& temp, const FdSink& sink) {
  if (const int err = FinishFd(temp.fd, sink); err != 0) return err;
  if (temp.Close() != 0) return ErrnoOr(EIO);
  return 0;
}

[[noreturn]] void ThrowWriteError(const std::string& path, int err, FileErrorTexts texts) {
  throw FileError(
      texts == FileErrorTexts::InOut ? InOutErrorText(err) : FileCreateErrorText(path, err), err);
}

}  // namespace

bool FdSink::Write(const void* data, size_t size) {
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

int CheckSize(int fd, size_t expected) {
  struct stat st {};
  if (CurrentFileWriteCalls().Stat(fd, &st) != 0) return ErrnoOr(EIO);
  return static_cast<unsigned long long>(st.st_size) == expected ? 0 : EIO;
}

int FinishFd(int fd, const FdSink& sink) {
  if (sink.Error() != 0) return sink.Error();
  if (const int err = CheckSize(fd, sink.Written()); err != 0) return err;
  if (CurrentFileWriteCalls().Sync(fd) != 0) return ErrnoOr(EIO);
  return 0;
}

int CopyFd(int from, size_t size, FdSink& sink) {
  std::vector<char> buffer(std::min(size, kCopyChunk));
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(from, buffer.data(), std::min(buffer.size(), size - done),
                              static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoOr(EIO);
    if (n == 0) return EIO;  // shorter than it was
    if (!sink.Write(buffer.data(), static_cast<size_t>(n))) return sink.Error();
    done += static_cast<size_t>(n);
  }
  return 0;
}

int SyncFolder(const std::string& dir) {
  const FileWriteCalls& calls = CurrentFileWriteCalls();
  const int fd = calls.Open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return ErrnoOr(EIO);
  const int err = calls.Sync(fd) == 0 ? 0 : ErrnoOr(EIO);
  ::close(fd);
  return err;
}

int CreateUniqueFile(const std::string& dir, const std::string& prefix, const std::string& ending,
                     int flags, mode_t mode, std::string& name) {
  static std::atomic<unsigned> counter{0};
  const auto clock =
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "%ld%llx%u", static_cast<long>(::getpid()),
                  clock & 0xFFFFFF, counter.fetch_add(1));
    name = dir + "/" + prefix + suffix + ending;
    const int fd = CurrentFileWriteCalls().Open(name.c_str(), flags | O_CREAT | O_EXCL, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

const FileWriteCalls& SystemFileWriteCalls() {
  static const FileWriteCalls calls = {
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
      [](int fd, const void* data, size_t size) { return ::write(fd, data, size); },
      [](int fd, struct stat* st) { return ::fstat(fd, st); },
      [](int fd, off_t size) { return ::ftruncate(fd, size); },
      [](int fd) { return ::fsync(fd); },
      [](int fd) { return ::close(fd); },
      [](const char* from, const char* to) { return ::rename(from, to); },
      [](const char* path) { return ::unlink(path); },
      [](const char* path, mode_t mode) { return ::mkdir(path, mode); },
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
  // A file with several hard links is replaced like any other, which splits the link: an
  // overwrite in place would empty every name of it at once, a backup's snapshot with them.
  const std::string prefix = TempPrefix(target);
  if (options.RemoveStaleTemporaries) RemoveStaleTempFiles(dir, prefix);

  TempFileGuard temp;
  // Mode 0666, unlike mkstemp's 0600: the umask decides, as for any file a program creates.
  temp.fd = CreateUniqueFile(dir, prefix, {}, O_WRONLY | O_CLOEXEC, 0666, temp.name);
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
