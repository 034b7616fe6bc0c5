// A file written in place where its folder takes no temporary file, with the record of the
// write that lets the next start put the old bytes back after a kill, and that start's part.
//
// One write's record, in the records folder: Id.new (the new bytes, staged before the file is
// touched), Id.old (a copy of the old bytes) and Id.note (the file's name, inode and both
// sizes). The note appears, synced, only once both copies are synced, and goes once the new
// bytes are synced in the file. A note found at start names a file that may be cut off.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/file_errors.h"
#include "platform/file_io.h"
#include "platform/file_write_calls.h"
#include "platform/file_write_steps.h"

namespace nb {
namespace {

constexpr char kRecordFolderName[] = "pending-writes";
constexpr char kLockName[] = "writes.lock";
constexpr std::string_view kNoteHead = "Kelvora write record 1\n";
constexpr size_t kMaxNote = 65536;
constexpr size_t kCompareChunk = size_t{1} << 18;
// How long a writer waits while a starting program clears what dead writers left.
constexpr auto kLockWait = std::chrono::seconds(10);
constexpr auto kLockPoll = std::chrono::milliseconds(10);

std::string& FolderSetting() {
  static std::string folder;
  return folder;
}

// Closes on every way out; Close() goes through the calls, so that its failure counts.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  int Close() {
    const int r = CurrentFileWriteCalls().Close(fd);
    fd = -1;
    return r == 0 ? 0 : ErrnoOr(EIO);
  }
};

// The folder and its missing parents; the folder itself for this user alone, as it holds
// copies of the user's files. A folder made here is on the disk, in its parent, before a note
// goes into it.
int MakeRecordFolder(const std::string& folder) {
  const FileWriteCalls& calls = CurrentFileWriteCalls();
  std::vector<std::string> made;
  size_t at = 0;
  for (;;) {
    at = folder.find('/', at + 1);
    const std::string level = folder.substr(0, at);
    if (calls.MakeFolder(level.c_str(), at == std::string::npos ? 0700 : 0777) == 0)
      made.push_back(level);
    else if (errno != EEXIST)
      return errno;
    if (at == std::string::npos) break;
  }
  for (auto level = made.rbegin(); level != made.rend(); ++level)
    if (const int err = SyncFolder(DirOf(*level)); err != 0) return err;
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

// Every writer holds the folder's lock shared while its record exists; a start that clears
// what dead writers left holds it exclusively, and only when nobody writes.
class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  // 0 or the errno; the shared lock is waited for a bounded time, the exclusive one not at all.
  int Take(const std::string& folder, bool exclusive) {
    const std::string path = folder + "/" + kLockName;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd_ < 0) return errno;
    const auto until = std::chrono::steady_clock::now() +
                       (exclusive ? std::chrono::steady_clock::duration::zero() : kLockWait);
    while (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
      const int err = errno;
      if (err == EINTR) continue;
      if (err != EWOULDBLOCK) return err;
      if (std::chrono::steady_clock::now() >= until) return EBUSY;
      std::this_thread::sleep_for(kLockPoll);
    }
    return 0;
  }

 private:
  int fd_ = -1;
};

// Empties the open file and copies Size bytes of From into it, every step checked.
int Overwrite(int fd, int from, size_t size) {
  if (CurrentFileWriteCalls().Truncate(fd, 0) != 0) return ErrnoOr(EIO);
  // A put-back after a failed write comes through the same descriptor: from the start again.
  if (::lseek(fd, 0, SEEK_SET) != 0) return ErrnoOr(EIO);
  FdSink sink(fd);
  if (const int err = CopyFd(from, size, sink); err != 0) return err;
  return FinishFd(fd, sink);
}

// The files of one write; removed on every way out unless kept for the next start.
// A file's size and the time of its last write, as a start compares them.
std::string LeftText(const struct stat& st) {
  return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + " " +
         std::to_string(st.st_mtim.tv_nsec) + "\n";
}

class Record {
 public:
  explicit Record(std::string folder) : folder_(std::move(folder)) {}
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  ~Record() {
    if (!keep_) Remove();
  }

  // Id.new under a fresh Id; the descriptor or -1.
  int CreateStaged() {
    std::string name;
    const int fd = CreateUniqueFile(folder_, {}, ".new", O_RDWR | O_CLOEXEC, 0600, name);
    if (fd >= 0) stem_ = name.substr(0, name.size() - 4);
    return fd;
  }
  int CreateCopy() {
    return CurrentFileWriteCalls().Open(Path(".old").c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                                        0600);
  }
  // The note, written whole and synced before its name appears.
  int WriteNote(const std::string& target, ino_t inode, size_t oldSize, size_t newSize) {
    const FileWriteCalls& calls = CurrentFileWriteCalls();
    const std::string text = std::string(kNoteHead) + std::to_string(inode) + " " +
                             std::to_string(oldSize) + " " + std::to_string(newSize) + "\n" +
                             target;
    Fd part(calls.Open(Path(".part").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (part.fd < 0) return ErrnoOr(EIO);
    FdSink sink(part.fd);
    sink.Write(text.data(), text.size());
    if (const int err = FinishFd(part.fd, sink); err != 0) return err;
    if (const int err = part.Close(); err != 0) return err;
    if (calls.Rename(Path(".part").c_str(), Path(".note").c_str()) != 0) return ErrnoOr(EIO);
    noted_ = true;
    return SyncFolder(folder_);
  }
  // What a file whose old bytes could not go back was left as: a start that finds it changed
  // knows it was written since and keeps it. Without it the old bytes go back at the start.
  void WriteLeft(const struct stat& left) {
    const FileWriteCalls& calls = CurrentFileWriteCalls();
    Fd out(calls.Open(Path(".left").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.fd < 0) return;
    const std::string text = LeftText(left);
    FdSink sink(out.fd);
    sink.Write(text.data(), text.size());
    if (FinishFd(out.fd, sink) != 0 || out.Close() != 0) (void)calls.Unlink(Path(".left").c_str());
  }
  // The note first: a kill in between leaves copies that no note names, which the next start
  // clears, and never a note without its copy.
  void Remove() {
    if (stem_.empty()) return;
    const FileWriteCalls& calls = CurrentFileWriteCalls();
    if (noted_ && calls.Unlink(Path(".note").c_str()) != 0 && errno != ENOENT) return;
    noted_ = false;
    for (const char* ending : {".part", ".old", ".new", ".left"})
      (void)calls.Unlink(Path(ending).c_str());
  }
  void Keep() { keep_ = true; }
  std::string Path(const char* ending) const { return stem_ + ending; }

 private:
  std::string folder_;
  std::string stem_;
  bool noted_ = false;
  bool keep_ = false;
};

// ---- The start's part -------------------------------------------------------------------

struct Note {
  std::string Target;
  unsigned long long Inode = 0;
  unsigned long long OldSize = 0;
  unsigned long long NewSize = 0;
};

bool ParseNote(std::string_view text, Note& note) {
  if (text.substr(0, kNoteHead.size()) != kNoteHead) return false;
  text.remove_prefix(kNoteHead.size());
  const size_t line = text.find('\n');
  if (line == std::string_view::npos) return false;
  const char* p = text.data();
  const char* end = text.data() + line;
  unsigned long long* fields[] = {&note.Inode, &note.OldSize, &note.NewSize};
  for (size_t i = 0; i < 3; ++i) {
    if (i > 0 && (p == end || *p++ != ' ')) return false;
    const auto [next, ec] = std::from_chars(p, end, *fields[i]);
    if (ec != std::errc() || next == p) return false;
    p = next;
  }
  note.Target = std::string(text.substr(line + 1));
  return p == end && !note.Target.empty() && note.Target.front() == '/';
}

bool ReadAt(int fd, char* out, size_t size, size_t offset) {
  for (size_t got = 0; got < size;) {
    const ssize_t n = ::pread(fd, out + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

enum class Match { Whole, Beginning, Other, Unreadable };

// How the file's Size bytes stand against a copy of CopySize bytes: the same bytes, a strict
// beginning of them (what a cut-off write leaves), or anything else.
Match Compare(int fd, size_t size, int copy, size_t copySize) {
  if (copy < 0 || size > copySize) return Match::Other;
  std::vector<char> a(std::min(size, kCompareChunk)), b(a.size());
  for (size_t done = 0; done < size;) {
    const size_t n = std::min(a.size(), size - done);
    if (!ReadAt(fd, a.data(), n, done) || !ReadAt(copy, b.data(), n, done))
      return Match::Unreadable;
    if (std::memcmp(a.data(), b.data(), n) != 0) return Match::Other;
    done += n;
  }
  return size == copySize ? Match::Whole : Match::Beginning;
}

struct Outcome {
  bool Keep = false;
  std::optional<WriteRecovery> Report;
};

std::string InterruptedText(const std::string& target) {
  return "Das Speichern der Datei \"" + target + "\" wurde unterbrochen";
}

Outcome Restored(const Note& note) {
  return {false, WriteRecovery{true, InterruptedText(note.Target) +
                                         ". Ihr vorheriger Inhalt ist wiederhergestellt."}};
}

// The copy stays for the next start, and the player learns where it is.
Outcome NotRestored(const Note& note, const std::string& copy, int err) {
  return {true, WriteRecovery{false, InterruptedText(note.Target) +
                                         ", und ihr vorheriger Inhalt kann nicht zurückgeschrieben "
                                         "werden: " +
                                         SystemErrorPhrase(err) + ". Eine Kopie davon liegt in \"" +
                                         copy + "\"."}};
}

Outcome RecoverOne(const std::string& stem) {
  std::string text;
  Note note;
  // A note that cannot be read now may name the only copy of a file's old bytes: it stays.
  if (const int err = ReadFileBytes(stem + ".note", kMaxNote, OverLimit::Refuse, text); err != 0)
    return {err != ENOENT, std::nullopt};
  if (!ParseNote(text, note)) return {};  // no note of ours
  const std::string copyPath = stem + ".old";
  Fd file(::open(note.Target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.fd < 0) {
    // Gone, or something else stands at its name now: there is nothing to put back into.
    if (errno == ENOENT || errno == ELOOP || errno == ENOTDIR) return {};
    return NotRestored(note, copyPath, errno);
  }
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return NotRestored(note, copyPath, ErrnoOr(EIO));
  if (!S_ISREG(st.st_mode) || st.st_ino != note.Inode) return {};
  const auto size = static_cast<size_t>(st.st_size);
  const Fd staged(::open((stem + ".new").c_str(), O_RDONLY | O_CLOEXEC));
  const Fd copy(::open(copyPath.c_str(), O_RDONLY | O_CLOEXEC));
  // Without its new bytes the record is of a write that failed and could not put the old
  // bytes back: they go back whatever the file holds, unless it was written since.
  const bool failed = staged.fd < 0;
  if (failed) {
    std::string left;
    if (ReadFileBytes(stem + ".left", kMaxNote, OverLimit::Refuse, left) == 0 &&
        left != LeftText(st))
      return {};
  }
  const Match toNew = Compare(file.fd, size, staged.fd, note.NewSize);
  const Match toOld = Compare(file.fd, size, copy.fd, note.OldSize);
  if (toOld == Match::Whole || toNew == Match::Whole) return {};
  if (toNew == Match::Unreadable || toOld == Match::Unreadable)
    return NotRestored(note, copyPath, EIO);
  // A beginning of the old bytes is what a cut-off put-back leaves. Anything else was written
  // by another program since, and stays.
  if (!failed && toNew != Match::Beginning && toOld != Match::Beginning) return {};
  struct stat copied {};
  if (copy.fd < 0 || ::fstat(copy.fd, &copied) != 0 ||
      static_cast<unsigned long long>(copied.st_size) != note.OldSize)
    return NotRestored(note, copyPath, copy.fd < 0 ? ENOENT : EIO);
  int err = Overwrite(file.fd, copy.fd, static_cast<size_t>(note.OldSize));
  if (err == 0) err = file.Close();
  return err == 0 ? Restored(note) : NotRestored(note, copyPath, err);
}

// The note names the file for a later start, which may run in another folder.
std::string AbsolutePath(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  std::vector<char> cwd(4096);
  if (!::getcwd(cwd.data(), cwd.size())) return path;
  return std::string(cwd.data()) + "/" + path;
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* d = ::opendir(folder.c_str());
  if (!d) return names;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != ".." && name != kLockName) names.push_back(name);
  }
  ::closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

int WriteInPlace(const std::string& target, const struct stat& old, const ChunkSource& source,
                 int refusal) {
  const std::string& folder = FolderSetting();
  if (folder.empty()) return refusal;
  if (const int err = MakeRecordFolder(folder); err != 0) return err;
  FolderLock lock;
  if (const int err = lock.Take(folder, false); err != 0) return err;
  Record record(folder);
  const FileWriteCalls& calls = CurrentFileWriteCalls();

  // The new bytes first, all of them: a source that throws or fails leaves the file untouched.
  const Fd staged(record.CreateStaged());
  if (staged.fd < 0) return ErrnoOr(EIO);
  FdSink fresh(staged.fd);
  source([&fresh](const void* data, size_t size) { return fresh.Write(data, size); });
  if (const int err = FinishFd(staged.fd, fresh); err != 0) return err;

  // A file that cannot be read cannot be put back: it is not emptied on a guess.
  Fd file(calls.Open(target.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK, 0));
  if (file.fd < 0) return errno == EACCES || errno == EPERM ? refusal : ErrnoOr(EIO);
  struct stat st {};
  // Another file put in its place since it was examined is not written.
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != old.st_dev ||
      st.st_ino != old.st_ino)
    return EBUSY;
  const auto oldSize = static_cast<size_t>(st.st_size);
  const Fd copy(record.CreateCopy());
  if (copy.fd < 0) return ErrnoOr(EIO);
  FdSink kept(copy.fd);
  if (const int err = CopyFd(file.fd, oldSize, kept); err != 0) return err;
  if (const int err = FinishFd(copy.fd, kept); err != 0) return err;
  if (const int err = record.WriteNote(AbsolutePath(target), st.st_ino, oldSize, fresh.Written());
      err != 0)
    return err;

  // Only now does the file change; until its note goes, a kill is put right at the next start.
  int err = Overwrite(file.fd, staged.fd, fresh.Written());
  if (err == 0) err = file.Close();
  if (err == 0) return 0;
  // A failed step: the old bytes go back now, or at the next start.
  if (file.fd < 0) file.fd = calls.Open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (file.fd < 0 || Overwrite(file.fd, copy.fd, oldSize) != 0 || file.Close() != 0) {
    record.Keep();
    (void)calls.Unlink(record.Path(".new").c_str());
    struct stat left {};
    if (::stat(target.c_str(), &left) == 0 && left.st_ino == st.st_ino) record.WriteLeft(left);
  }
  return err;
}

void SetWriteRecordFolder(std::string folder) {
  FolderSetting() = std::move(folder);
}

const std::string& WriteRecordFolder() {
  return FolderSetting();
}

void KeepWriteRecordsBeside(const std::string& settingsFile) {
  SetWriteRecordFolder(DirOf(settingsFile) + "/" + kRecordFolderName);
}

std::vector<WriteRecovery> RecoverInterruptedWrites() {
  std::vector<WriteRecovery> reports;
  const std::string& folder = FolderSetting();
  struct stat st {};
  if (folder.empty() || ::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return reports;
  FolderLock lock;
  if (lock.Take(folder, true) != 0) return reports;  // another program writes: its records live
  const std::vector<std::string> names = FolderNames(folder);
  std::set<std::string> kept;
  for (const std::string& name : names) {
    const size_t dot = name.find('.');
    if (dot == std::string::npos || name.substr(dot) != ".note") continue;
    Outcome outcome = RecoverOne(folder + "/" + name.substr(0, dot));
    if (outcome.Keep) kept.insert(name.substr(0, dot));
    if (outcome.Report) reports.push_back(std::move(*outcome.Report));
  }
  // The notes first, then whatever no kept note names.
  const FileWriteCalls& calls = CurrentFileWriteCalls();
  for (const bool notes : {true, false}) {
    for (const std::string& name : names) {
      const size_t dot = name.find('.');
      const bool isNote = dot != std::string::npos && name.substr(dot) == ".note";
      if (isNote == notes && !kept.count(name.substr(0, dot)))
        (void)calls.Unlink((folder + "/" + name).c_str());
    }
  }
  return reports;
}

}  // namespace nb
