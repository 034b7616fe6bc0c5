// Whole-file reads and atomic whole-file replacement with an advisory lock beside the file.
// Nothing here blocks without a bound: files that may be FIFOs are opened without blocking
// and refused unless regular, and a lock is waited for at most a given time.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nb {

// What tells one version of a file from another: a rename gives a new inode, an edit in place
// a new size or modification time.
struct FileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  int64_t ModifiedNs = 0;
  int64_t ChangedNs = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at path (links followed); nullopt when it does not exist or cannot
// be examined.
std::optional<FileIdentity> IdentityOf(const std::string& path);

enum class FileReadStatus { Missing, Ok, Failed };

// Reads a regular file of at most limit bytes. On Failed, error holds the German reason.
FileReadStatus ReadRegularFile(const std::string& path, size_t limit, std::string& out,
                               FileIdentity& identity, std::string& error);

// The path with its symbolic links resolved (also a dangling last one), so a replacement
// writes through the link instead of replacing it.
std::string ResolveLinks(const std::string& path);

// Called after the new file has been written and synced and before it replaces the old one.
using BeforeReplaceHook = void (*)(const std::string& tempPath);

// Replaces the file at path (through its links) with data: a temporary file in the target's
// folder, synced and renamed over the target, so a crash leaves either the old or the new file.
// Temporary files of a writer that died are removed first, so call it only under the exclusive
// lock. False with error set (German) on failure; the old file is then untouched.
bool ReplaceFileAtomically(const std::string& path, std::string_view data, BeforeReplaceHook hook,
                           std::string& error);

// Creates the folder and its missing parents; False with error set (German) on failure.
bool MakeDirs(const std::string& dir, std::string& error);

std::string DirOf(const std::string& path);

// The operating system's reason for errno value err, in German.
std::string SystemErrorText(int err);

class FileLock {
 public:
  enum class Result { Locked, NoLockFile, Busy, NotRegular, Failed };

  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // A shared lock never creates the lock file: without one there is nothing to wait for,
  // because every writer replaces the file in one rename.
  Result Shared(const std::string& lockPath, std::chrono::milliseconds timeout);
  // Creates the lock file when needed. On Failed, Error() holds the German reason.
  Result Exclusive(const std::string& lockPath, std::chrono::milliseconds timeout);
  const std::string& Error() const { return error_; }

 private:
  Result Acquire(const std::string& lockPath, int openFlags, int op,
                 std::chrono::milliseconds timeout);
  int fd_ = -1;
  std::string error_;
};

}  // namespace nb
