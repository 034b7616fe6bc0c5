#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_errors.h"
#include "platform/file_io.h"

namespace nb {
namespace {

constexpr size_t kReadChunk = 65536;

// The input/output texts where the table has one; otherwise the open message, which names the
// file and the reason, rather than a bare error number.
[[noreturn]] void ThrowRead(const std::string& path, int err, FileErrorTexts texts) {
  if (texts == FileErrorTexts::InOut && InOutErrorHasText(err))
    throw FileError(InOutErrorText(err), err);
  throw FileError(FileOpenErrorText(path, err), err);
}

struct FdCloser {
  int fd;
  ~FdCloser() { ::close(fd); }
};

// Reads into out until the end of the file or limit bytes; 0 or the errno of the failure.
int ReadUpTo(int fd, size_t sizeHint, size_t limit, std::string& out) {
  out.assign(std::min(sizeHint, limit), '\0');
  size_t got = 0;
  while (true) {
    if (got == out.size()) {
      // The file may have grown since fstat; read on within the bound.
      if (out.size() >= limit) break;
      out.resize(std::min(limit, out.size() + kReadChunk));
    }
    const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.resize(got);
  return 0;
}

// True when fd has a byte more to give.
bool HasMore(int fd, int& err) {
  while (true) {
    char probe;
    const ssize_t n = ::read(fd, &probe, 1);
    if (n < 0 && errno == EINTR) continue;
    err = n < 0 ? errno : 0;
    return n > 0;
  }
}

}  // namespace

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int ReadFileBytes(const std::string& path, size_t limit, OverLimit over, std::string& out,
                  struct stat* info) {
  // Without O_NONBLOCK opening a FIFO would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  const FdCloser closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  const auto size = static_cast<unsigned long long>(st.st_size);
  if (size > limit && over == OverLimit::Refuse) return EFBIG;
  if (const int err =
          ReadUpTo(fd, static_cast<size_t>(std::min<unsigned long long>(size, limit)), limit, out);
      err != 0)
    return err;
  if (out.size() == limit && over == OverLimit::Refuse) {
    int err = 0;
    if (HasMore(fd, err)) return EFBIG;
    if (err != 0) return err;
  }
  if (info) *info = st;
  return 0;
}

std::string ReadWholeFile(const std::string& path, size_t maxBytes, FileErrorTexts texts) {
  std::string data;
  if (const int err = ReadFileBytes(path, maxBytes, OverLimit::Refuse, data); err != 0)
    ThrowRead(path, err, texts);
  return data;
}

}  // namespace nb
