#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/file_errors.h"
#include "platform/file_io.h"

namespace nb {
namespace {

[[noreturn]] void ThrowRead(const std::string& path, int err, FileErrorTexts texts) {
  throw FileError(
      texts == FileErrorTexts::InOut ? InOutErrorText(err) : FileOpenErrorText(path, err), err);
}

}  // namespace

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ReadWholeFile(const std::string& path, size_t maxBytes, FileErrorTexts texts) {
  // Without O_NONBLOCK opening a FIFO would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) ThrowRead(path, errno, texts);
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) ThrowRead(path, errno, texts);
  if (S_ISDIR(st.st_mode)) ThrowRead(path, EISDIR, texts);
  if (!S_ISREG(st.st_mode)) ThrowRead(path, EINVAL, texts);
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) ThrowRead(path, EFBIG, texts);
  std::string data;
  data.resize(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (true) {
    if (got == data.size()) {
      // The file may have grown since fstat; read on within the bound.
      if (data.size() >= maxBytes) {
        char probe;
        const ssize_t n = ::read(fd, &probe, 1);
        if (n > 0) ThrowRead(path, EFBIG, texts);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowRead(path, errno, texts);
        break;
      }
      data.resize(std::min(maxBytes, data.size() + 65536));
    }
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ThrowRead(path, errno, texts);
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  data.resize(got);
  return data;
}

}  // namespace nb
