// What the settings store needs beside the one reader and writer of file_io.h: the identity of
// a file's version, its folder made, and an advisory lock beside the file. Nothing here blocks
// without a bound: a lock is waited for at most a given time while the file it guards stays
// as it is.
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

// Holds a file open, so that its inode number cannot come back for another file: while it is
// held, a file replaced by a rename always has another number, and Unchanged can trust the
// identity without reading the file.
class FilePin {
 public:
  FilePin() = default;
  FilePin(const FilePin&) = delete;
  FilePin& operator=(const FilePin&) = delete;
  ~FilePin();
  // Opens the file at path and holds it when it is the version of identity id; otherwise
  // holds nothing and returns False.
  bool Hold(const std::string& path, const FileIdentity& id);
  // True when a file is held and path still names it, with the size and times it had at Hold.
  bool Unchanged(const std::string& path) const;
  void Release();
  bool Held() const { return fd_ >= 0; }
  // The held file's identity now; nullopt when none is held.
  std::optional<FileIdentity> Now() const;
  // Takes id as the held file's version (the caller changed the file and examined it).
  void Track(const FileIdentity& id) { id_ = id; }
  // Reads size bytes of the held file from offset at; false when they are not all there.
  bool ReadAt(off_t at, size_t size, std::string& out) const;

 private:
  int fd_ = -1;
  FileIdentity id_;
};

enum class FileReadStatus { Missing, Ok, Failed };

// Reads a regular file of at most limit bytes (through ReadFileBytes). On Failed, error holds
// the German reason.
FileReadStatus ReadRegularFile(const std::string& path, size_t limit, std::string& out,
                               FileIdentity& identity, std::string& error);

// Creates the folder and its missing parents; False with error set (German) on failure.
bool MakeDirs(const std::string& dir, std::string& error);

class FileLock {
 public:
  enum class Result { Locked, NoLockFile, Busy, NotRegular, Failed };

  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // The time-out counts from the last change of the guarded file, when one is named: a
  // program that keeps writing holds the lock again and again but is not stuck, and a waiter
  // that gave up on it after a fixed time would lose its change.
  //
  // A shared lock never creates the lock file: without one there is nothing to wait for,
  // because every writer creates it when it takes the exclusive lock.
  Result Shared(const std::string& lockPath, std::chrono::milliseconds timeout,
                const std::string& guarded = {});
  // Creates the lock file when needed. On Failed, Error() holds the German reason.
  Result Exclusive(const std::string& lockPath, std::chrono::milliseconds timeout,
                   const std::string& guarded = {});
  const std::string& Error() const { return error_; }

 private:
  Result Acquire(const std::string& lockPath, int openFlags, int op,
                 std::chrono::milliseconds timeout, const std::string& guarded);
  int fd_ = -1;
  std::string error_;
};

}  // namespace nb
