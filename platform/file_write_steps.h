// The steps both ways of writing a file share: every write, the size the disk holds, the sync,
// each through the calls of file_write_calls.h and each checked.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string>

#include "platform/file_io.h"
#include "platform/file_write_calls.h"

namespace nb {

inline int ErrnoOr(int fallback) {
  return errno != 0 ? errno : fallback;
}

// Writes through to fd and keeps the first failure; later chunks are refused.
class FdSink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
  bool Write(const void* data, size_t size);
  int Error() const { return error_; }
  size_t Written() const { return written_; }

 private:
  int fd_;
  int error_ = 0;
  size_t written_ = 0;
};

// The size the disk holds is the size handed over: a short write that claimed success shows
// here. 0 or the errno.
int CheckSize(int fd, size_t expected);

// Everything the sink took is on the disk: no failed write, the whole size, synced.
int FinishFd(int fd, const FdSink& sink);

// Copies Size bytes of From, from its start, into Sink; 0 or the errno of the failed read or
// write.
int CopyFd(int from, size_t size, FdSink& sink);

// The folder's names are on the disk: a rename or a new name in it survives a crash.
int SyncFolder(const std::string& dir);

// A fresh name in dir from prefix and a suffix of its own, created with O_EXCL and the mode;
// the descriptor, or -1 with errno set.
int CreateUniqueFile(const std::string& dir, const std::string& prefix, const std::string& ending,
                     int flags, mode_t mode, std::string& name);

// A file that must be written in place (its folder refused the temporary file, refusal is that
// error): the old bytes and a record of the write are kept in the folder of write records until
// the new bytes are synced, so a kill at any moment leaves what RecoverInterruptedWrites puts
// right. A file whose old bytes cannot be kept is not touched.
int WriteInPlace(const std::string& target, const struct stat& old, const ChunkSource& source,
                 int refusal);

}  // namespace nb
