// Stand-ins for the file writer's system calls that fail the way a disk does: one call of one
// step fails with an errno, earlier and later calls are the system's, so that what the writer
// does before and after the failure really happens.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>

#include "platform/file_write_calls.h"

namespace nb::test {

// What the stand-ins pass the calls they let through to: the system's, unless a test puts other
// stand-ins beneath them.
inline FileWriteCalls gFaultNext = SystemFileWriteCalls();
// Calls of the swapped step let through before the one that fails.
inline int gFaultsSkip = 0;
inline int gFaultsLeft = 0;
inline int gFaultError = 0;
inline int gFaultsHit = 0;

inline bool TakeFault() {
  if (gFaultsLeft == 0) return false;
  if (gFaultsSkip > 0) {
    --gFaultsSkip;
    return false;
  }
  --gFaultsLeft;
  ++gFaultsHit;
  return true;
}

inline int Fail() {
  errno = gFaultError;
  return -1;
}

// A disk that fills up half-way through a chunk.
inline ssize_t WriteHalfThenFail(int fd, const void* data, size_t size) {
  if (!TakeFault()) return gFaultNext.Write(fd, data, size);
  (void)gFaultNext.Write(fd, data, size / 2);
  return Fail();
}
// A driver that loses the last byte of a chunk and reports it written.
inline ssize_t WriteShortClaimingAll(int fd, const void* data, size_t size) {
  if (size == 0 || !TakeFault()) return gFaultNext.Write(fd, data, size);
  const ssize_t n = gFaultNext.Write(fd, data, size - 1);
  return n < 0 ? n : static_cast<ssize_t>(size);
}
inline int TruncateFails(int fd, off_t size) {
  return TakeFault() ? Fail() : gFaultNext.Truncate(fd, size);
}
inline int SyncFails(int fd) {
  return TakeFault() ? Fail() : gFaultNext.Sync(fd);
}
// As on a network share: the descriptor is gone, but the data did not arrive.
inline int CloseFails(int fd) {
  const int r = gFaultNext.Close(fd);
  return TakeFault() ? Fail() : r;
}
inline int RenameFails(const char* from, const char* to) {
  return TakeFault() ? Fail() : gFaultNext.Rename(from, to);
}
inline int OpenFails(const char* path, int flags, mode_t mode) {
  return TakeFault() ? Fail() : gFaultNext.Open(path, flags, mode);
}

struct Fault {
  const char* Step;
  int Error;
  void (*Install)(FileWriteCalls& calls);
};

inline const Fault kWriteFault = {"write", ENOSPC,
                                  [](FileWriteCalls& c) { c.Write = WriteHalfThenFail; }};
inline const Fault kSizeFault = {"size", EIO,
                                 [](FileWriteCalls& c) { c.Write = WriteShortClaimingAll; }};
inline const Fault kSyncFault = {"fsync", EIO, [](FileWriteCalls& c) { c.Sync = SyncFails; }};
inline const Fault kCloseFault = {"close", EDQUOT, [](FileWriteCalls& c) { c.Close = CloseFails; }};
inline const Fault kRenameFault = {"rename", EBUSY,
                                   [](FileWriteCalls& c) { c.Rename = RenameFails; }};
inline const Fault kTruncateFault = {"truncate", EIO,
                                     [](FileWriteCalls& c) { c.Truncate = TruncateFails; }};
inline const Fault kOpenFault = {"open", EMFILE, [](FileWriteCalls& c) { c.Open = OpenFails; }};

// Arms one fault for the writer's call of its step after Skip others, and puts the system's
// calls back.
class ScopedFault {
 public:
  explicit ScopedFault(const Fault& f, int skip = 0) {
    CurrentFileWriteCalls() = gFaultNext;
    f.Install(CurrentFileWriteCalls());
    gFaultsSkip = skip;
    gFaultsLeft = 1;
    gFaultError = f.Error;
    gFaultsHit = 0;
  }
  ~ScopedFault() {
    CurrentFileWriteCalls() = gFaultNext;
    gFaultsLeft = 0;
    gFaultsSkip = 0;
  }
  ScopedFault(const ScopedFault&) = delete;
  ScopedFault& operator=(const ScopedFault&) = delete;
  bool Hit() const { return gFaultsHit == 1; }
};

}  // namespace nb::test
