// The system calls through which the file writer changes the disk, in one table. A real disk
// under test never fails at fsync or close; a test swaps one entry for a stand-in that fails
// the way a full disk, a network share or a failing driver does, or ends the process after a
// given call as a kill would. The programs never change it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace nb {

struct FileWriteCalls {
  int (*Open)(const char* path, int flags, mode_t mode);
  ssize_t (*Write)(int fd, const void* data, size_t size);
  int (*Stat)(int fd, struct stat* st);
  int (*Truncate)(int fd, off_t size);
  int (*Sync)(int fd);
  int (*Close)(int fd);
  int (*Rename)(const char* from, const char* to);
  int (*Unlink)(const char* path);
  int (*MakeFolder)(const char* path, mode_t mode);
};

// The operating system's own calls.
const FileWriteCalls& SystemFileWriteCalls();

// The calls the writer makes; the system's unless a test has swapped one.
FileWriteCalls& CurrentFileWriteCalls();

}  // namespace nb
