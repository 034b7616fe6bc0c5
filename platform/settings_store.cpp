#include "platform/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string_view>

#include "platform/file_errors.h"
#include "platform/file_io.h"
#include "platform/file_write_calls.h"
#include "platform/windows1252.h"

namespace nb {

namespace {

// The change blocks are folded into a new file once they take more than half of what the
// file held before them, and not before they pass this: so the file stays within about one and
// a half times what it holds, and a write costs what it changes.
constexpr size_t kFoldMinimum = 16 * 1024;
// The bytes at the file's start and before the end of its content that a store compares
// before it reads only what another program appended.
constexpr size_t kWindow = 4096;

std::mutex gHookMutex;
SettingsStore::ProblemReporter gReporter;
SettingsStore::FileReadHook gFileRead = nullptr;
SettingsStore::WriteStepHook gWriteStep = nullptr;
std::atomic<int64_t> gLockTimeoutMs{SettingsStore::kLockTimeout.count()};
std::atomic<size_t> gSizeLimit{SettingsStore::kFileSizeLimit};

void ReportStep(SettingsStore::WriteStep step) {
  SettingsStore::WriteStepHook hook;
  {
    std::lock_guard guard(gHookMutex);
    hook = gWriteStep;
  }
  if (hook) hook(step);
}

// Between the new file's sync and its rename.
void BeforeReplace(const std::string&) {
  ReportStep(SettingsStore::WriteStep::FileWritten);
}

std::string Replace(std::string_view text, std::string_view arg) {
  std::string out(text);
  size_t p = out.find("%s");
  if (p != std::string::npos) out.replace(p, 2, arg);
  return out;
}

[[noreturn]] void ThrowInvalidType(const std::string& name) {
  throw RegistryError(Replace("Ungültiger Datentyp für '%s'", name));
}
[[noreturn]] void ThrowGetData(const std::string& name) {
  throw RegistryError(Replace("Fehler beim Holen der Daten für '%s'", name));
}
std::string SetDataMessage(const std::string& name) {
  return Replace("Fehler beim Setzen der Daten für '%s'", name);
}
[[noreturn]] void ThrowSetData(const std::string& name, const std::string& why, bool announced) {
  // Once the store is known to save nothing, the plain text suffices: the reason was told.
  throw RegistryError(why.empty() ? SetDataMessage(name) : SetDataMessage(name) + ": " + why + ".",
                      announced);
}

std::chrono::milliseconds LockTimeout() {
  return std::chrono::milliseconds(gLockTimeoutMs.load());
}

std::string DurationText(std::chrono::milliseconds d) {
  if (d.count() % 1000 == 0) {
    const auto s = d.count() / 1000;
    return std::to_string(s) + (s == 1 ? " Sekunde" : " Sekunden");
  }
  return std::to_string(d.count()) + " Millisekunden";
}

// Registry sizes: a string counts as UTF-16 with its terminating zero.
size_t StringDataSize(const std::string& s) {
  size_t units = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) != 0x80) ++units;
    if ((c & 0xF8) == 0xF0) ++units;
  }
  return (units + 1) * 2;
}

std::string UnreadableFileMessage(const std::string& path, const std::string& error) {
  return "Die Einstellungsdatei \"" + path + "\" kann nicht gelesen werden (" + error +
         "). Sie bleibt unverändert erhalten; Änderungen an den Einstellungen werden bis zum "
         "Programmende nicht gespeichert.";
}

std::string ParseErrorText(const RegParseResult& r) {
  if (r.EndsInsideValue)
    return "die Datei endet in Zeile " + std::to_string(r.BadLine) + " mitten in einem Wert";
  return "Zeile " + std::to_string(r.BadLine) + " ist nicht lesbar";
}

// ---- Reads shared by the store and its transactions ------------------------------------------

// A value spelled "hex(n):" reads by its type number: strings (also expandable ones, which
// are not expanded) as strings, a DWORD as an integer, everything else as binary data.
bool IsStringKind(uint32_t kind) {
  return kind == reg_kind::kString || kind == reg_kind::kExpandString;
}

std::optional<int32_t> IntegerOf(const RegValue* v, const std::string& name) {
  if (!v) return std::nullopt;
  switch (v->Type) {
    case RegValueType::Integer:
      return v->Int;
    case RegValueType::String:
      if (StringDataSize(v->Str) > 4) ThrowGetData(name);
      break;
    case RegValueType::Binary:
      if (v->Bin.size() > 4) ThrowGetData(name);
      break;
    case RegValueType::Other:
      if (v->Bin.size() > 4) ThrowGetData(name);
      if (v->Kind == reg_kind::kDword) {
        uint32_t n = 0;
        for (size_t i = v->Bin.size(); i-- > 0;) n = (n << 8) | v->Bin[i];
        return static_cast<int32_t>(n);
      }
      break;
  }
  ThrowInvalidType(name);
}

// A string spelled "hex(n):" holds UTF-16 in regedit's forms and Windows-1252 in "REGEDIT4".
std::optional<std::string> StringOf(const RegValue* v, const std::string& name, RegTextForm form) {
  if (!v) return std::nullopt;
  if (v->Type == RegValueType::Other && IsStringKind(v->Kind)) {
    if (form != RegTextForm::Ansi) return Utf16ValueText(v->Bin);
    const auto zero = std::find(v->Bin.begin(), v->Bin.end(), uint8_t{0});
    return Windows1252ToUtf8(std::string(v->Bin.begin(), zero));
  }
  if (v->Type != RegValueType::String) ThrowInvalidType(name);
  return v->Str;
}

std::optional<std::vector<uint8_t>> BinaryOf(const RegValue* v, const std::string& name) {
  if (!v) return std::nullopt;
  const bool binary =
      v->Type == RegValueType::Binary ||
      (v->Type == RegValueType::Other && !IsStringKind(v->Kind) && v->Kind != reg_kind::kDword);
  if (!binary) ThrowInvalidType(name);
  return v->Bin;
}

std::vector<std::string> SubKeyNamesOf(const RegTree& t, const std::string& key) {
  std::vector<std::string> names;
  RegTree::KeyId k = t.Find(key);
  if (k != RegTree::kNoKey)
    for (RegTree::KeyId sub : t.SubKeys(k)) names.push_back(t.KeyName(sub));
  return names;
}

std::vector<std::string> ValueNamesOf(const RegTree& t, const std::string& key) {
  std::vector<std::string> names;
  RegTree::KeyId k = t.Find(key);
  if (k != RegTree::kNoKey) {
    names.reserve(t.ValueCount(k));
    t.ForEachValue(k, [&](const std::string& name, const RegValue&) { names.push_back(name); });
  }
  return names;
}

bool IsEmptyKey(const RegTree& t, RegTree::KeyId k) {
  return t.SubKeys(k).empty() && !t.HasValues(k);
}

// The root itself is no key that can be removed.
bool RemovableKey(const RegTree& t, const std::string& key, RegTree::KeyId& k) {
  k = t.Find(key);
  return k != RegTree::kNoKey && k != RegTree::kRoot;
}

}  // namespace

// ---- SettingsStore --------------------------------------------------------------------------

struct SettingsStore::Snapshot {
  RegTree Tree;
  // The file as last read or written (its size may include a block cut short); nullopt: there
  // was no file.
  std::optional<FileIdentity> Identity;
  bool Parsed = true;                    // False: the file could not be read; Tree is empty
  RegTextForm Form = RegTextForm::Utf8;  // the file's, kept when it is written again
  FilePin Pin;                           // the file of Identity, held open
  size_t ValidEnd = 0;                   // where the content ends and the next block goes
  size_t FirstBlock = 0;                 // where the change blocks start (ValidEnd: none)
  bool Header = false;                   // the content has its header: blocks may follow
  std::string Head;                      // the file's first bytes, at most kWindow
  std::string Tail;                      // the bytes before ValidEnd, at most kWindow
  // The key of the last lookup: a list is read value by value under one key.
  std::string LastKeyPath;
  RegTree::KeyId LastKey = RegTree::kNoKey;

  const RegValue* Lookup(const std::string& key, const std::string& name) {
    if (LastKeyPath.empty() || key != LastKeyPath) {
      LastKeyPath = key;
      LastKey = Tree.Find(key);
    }
    return LastKey == RegTree::kNoKey ? nullptr : Tree.FindValue(LastKey, name);
  }

  // The windows of content bytes [0, ValidEnd) when they are all in text.
  void TakeWindows(std::string_view text) {
    Head.assign(text.substr(0, std::min(kWindow, ValidEnd)));
    const size_t tail = std::min(kWindow, ValidEnd);
    Tail.assign(text.substr(ValidEnd - tail, tail));
  }
  // The windows after bytes were added at the content's end (ValidEnd already moved on).
  void Extend(std::string_view added) {
    if (Head.size() < kWindow) Head.append(added.substr(0, kWindow - Head.size()));
    Tail.append(added);
    if (Tail.size() > kWindow) Tail.erase(0, Tail.size() - kWindow);
  }
};

RegTree::KeyId SettingsStore::KeyCache::Find(const RegTree& tree, const std::string& path) {
  if (Id != RegTree::kNoKey && path == Path) return Id;
  const RegTree::KeyId k = tree.Find(path);
  if (k != RegTree::kNoKey) Path = path, Id = k;
  return k;
}

RegTree::KeyId SettingsStore::KeyCache::Create(RegTree& tree, const std::string& path) {
  if (Id != RegTree::kNoKey && path == Path) return Id;
  const RegTree::KeyId k = tree.Create(path);
  if (k != RegTree::kNoKey) Path = path, Id = k;
  return k;
}

const RegValue* SettingsStore::Lookup(const std::string& key, const std::string& name) const {
  Current();
  return snap_->Lookup(key, name);
}

std::string SettingsStore::DefaultFilePath() {
  std::string base;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && *home ? home : ".") + "/.config";
  }
  return base + "/Kelvora/registry.reg";
}

SettingsStore::SettingsStore(std::string filePath)
    : path_(filePath.empty() ? DefaultFilePath() : std::move(filePath)) {}

SettingsStore::~SettingsStore() = default;

void SettingsStore::SetProblemReporter(ProblemReporter reporter) {
  std::lock_guard lock(gHookMutex);
  gReporter = std::move(reporter);
}

void SettingsStore::SetWriteStepHook(WriteStepHook hook) {
  std::lock_guard lock(gHookMutex);
  gWriteStep = hook;
}

void SettingsStore::SetFileReadHook(FileReadHook hook) {
  std::lock_guard lock(gHookMutex);
  gFileRead = hook;
}

void SettingsStore::SetFileSizeLimit(size_t bytes) {
  gSizeLimit = bytes;
}

namespace {

void ReportRead(size_t bytes) {
  SettingsStore::FileReadHook hook;
  {
    std::lock_guard guard(gHookMutex);
    hook = gFileRead;
  }
  if (hook) hook(bytes);
}

}  // namespace

FileReadStatus SettingsStore::ReadFile(std::string& text, FileIdentity& id,
                                       std::string& error) const {
  const FileReadStatus status = ReadRegularFile(path_, gSizeLimit, text, id, error);
  ReportRead(text.size());
  return status;
}

void SettingsStore::SetLockTimeout(std::chrono::milliseconds timeout) {
  gLockTimeoutMs = timeout.count();
}

void SettingsStore::ReportProblem(const std::string& message) const {
  readOnly_ = true;
  if (reported_) return;
  reported_ = true;
  ProblemReporter reporter;
  {
    std::lock_guard lock(gHookMutex);
    reporter = gReporter;
  }
  if (reporter) {
    reporter(message);
  } else {
    std::cerr << message << '\n';
  }
}

bool SettingsStore::ReadOnly() const {
  return readOnly_;
}

const RegTree& SettingsStore::Current() const {
  const std::optional<FileIdentity> now = IdentityOf(path_);
  if (snap_ && now == snap_->Identity) return snap_->Tree;
  // A lock held past the time-out, or a lock file that is no regular file, is gone around:
  // a whole file is replaced in one rename, and a block a writer is still appending is no
  // part of the content until it is whole.
  FileLock lock;
  (void)lock.Shared(path_ + ".lock", LockTimeout(), path_);
  Refresh();
  return snap_->Tree;
}

bool SettingsStore::Refresh() const {
  const std::optional<FileIdentity> now = IdentityOf(path_);
  if (snap_ && snap_->Parsed && snap_->Identity && now && snap_->Pin.Held() &&
      now->Device == snap_->Identity->Device && now->Inode == snap_->Identity->Inode &&
      static_cast<size_t>(now->Size) >= snap_->ValidEnd && ReadAppended())
    return true;
  ReadWhole();
  return snap_->Parsed;
}

// What another program appended since the store last saw the file: read alone when the file is
// still the one the store read, with the same start and the same bytes before the end of what
// it read, and what follows is whole blocks.
bool SettingsStore::ReadAppended() const {
  Snapshot& s = *snap_;
  const std::optional<FileIdentity> id = s.Pin.Now();
  if (!id || static_cast<size_t>(id->Size) > gSizeLimit) return false;
  const size_t size = static_cast<size_t>(id->Size);
  if (size == s.ValidEnd) {
    // Nothing appended; the times alone changed (an edit of the same length, or a touch):
    // only a whole read can tell.
    return false;
  }
  std::string head, tail, added;
  const bool read =
      s.Pin.ReadAt(0, s.Head.size(), head) &&
      s.Pin.ReadAt(static_cast<off_t>(s.ValidEnd - s.Tail.size()), s.Tail.size(), tail) &&
      s.Pin.ReadAt(static_cast<off_t>(s.ValidEnd), size - s.ValidEnd, added);
  ReportRead(head.size() + tail.size() + added.size());
  if (!read || head != s.Head || tail != s.Tail) return false;
  const RegBlockLayout layout = LayoutOfBlocks(added, s.Form);
  if (!layout.StartsWithBlock && layout.ValidEnd > 0) return false;
  if (layout.ValidEnd > 0) {
    s.LastKeyPath.clear();
    // A block that does not parse leaves the tree half changed: the whole read replaces it.
    if (!ParseRegistryChanges(std::string_view(added).substr(0, layout.ValidEnd), s.Form, s.Tree)
             .Ok())
      return false;
    s.ValidEnd += layout.ValidEnd;
    s.Extend(std::string_view(added).substr(0, layout.ValidEnd));
  }
  s.Identity = id;
  s.Pin.Track(*id);
  return true;
}

void SettingsStore::ReadWhole() const {
  auto fresh = std::make_unique<Snapshot>();
  std::string text, error;
  FileIdentity id;
  FileReadStatus status = ReadFile(text, id, error);
  if (status == FileReadStatus::Ok) {
    fresh->Identity = id;
    fresh->Form = RegTextFormOf(text);
    const RegBlockLayout layout = LayoutOfBlocks(text, fresh->Form);
    RegParseResult r =
        ParseRegistryText(std::string_view(text).substr(0, layout.ValidEnd), fresh->Tree);
    fresh->Form = r.Form;
    if (!r.Ok()) {
      error = ParseErrorText(r);
      status = FileReadStatus::Failed;
    } else {
      fresh->ValidEnd = layout.ValidEnd;
      fresh->FirstBlock = std::min(layout.FirstBlock, layout.ValidEnd);
      fresh->Header = r.Header;
      fresh->TakeWindows(text);
      fresh->Pin.Hold(path_, id);
    }
  }
  if (status == FileReadStatus::Failed) {
    fresh->Tree = RegTree{};
    fresh->Parsed = false;
    // Examined again at the next access only when the file changes.
    fresh->Identity = IdentityOf(path_);
    ReportProblem(UnreadableFileMessage(path_, error));
  }
  snap_ = std::move(fresh);
}

namespace {

// True when path is key or lies below it (both as RegTree::NormalPath gives them).
bool AtOrBelow(const std::string& path, const std::string& key) {
  if (key.empty()) return true;
  if (path.size() < key.size() || !FoldedEqual{}(std::string_view(path).substr(0, key.size()), key))
    return false;
  return path.size() == key.size() || path[key.size()] == '\\';
}

// The key's values and keys below it, copied under the root of a tree of their own.
RegTree CopyBelow(const RegTree& t, RegTree::KeyId key) {
  RegTree out;
  std::vector<std::pair<RegTree::KeyId, RegTree::KeyId>> stack{{key, RegTree::kRoot}};
  while (!stack.empty()) {
    // Named apart rather than bound: clang before 16 lets no lambda take a structured binding.
    const RegTree::KeyId from = stack.back().first, to = stack.back().second;
    stack.pop_back();
    t.ForEachValue(from,
                   [&](const std::string& name, const RegValue& v) { out.SetValue(to, name, v); });
    // Children made in order, walked in reverse so the stack takes them in order.
    std::vector<std::pair<RegTree::KeyId, RegTree::KeyId>> children;
    for (RegTree::KeyId c : t.SubKeys(from))
      children.emplace_back(c, out.ChildOrNew(to, t.KeyName(c)));
    for (auto c = children.rbegin(); c != children.rend(); ++c) stack.push_back(*c);
  }
  return out;
}

size_t IndexAmongSiblings(const RegTree& t, RegTree::KeyId key) {
  const auto& siblings = t.SubKeys(t.Parent(key));
  return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), key) - siblings.begin());
}

// A key deleted and written again by the same ops, as it was before (a list stored again
// whole): its deletion and every change below it since.
struct Rewritten {
  size_t Change;  // the index of its deletion among the changes
  std::string Path;
  std::string Name;
  size_t Index;  // among its parent's keys
  RegTree Before;
};

}  // namespace

bool SettingsStore::Apply(RegTree& t, const Op& op, KeyCache& keys,
                          std::vector<RegChange>* changes) {
  RegTree::KeyId k;
  const auto record = [&](RegChange::Kind kind, RegTree::KeyId key) {
    if (changes) changes->push_back(RegChange{kind, t.PathOf(key), op.Name, {}});
  };
  switch (op.Kind) {
    case OpKind::Set: {
      k = keys.Find(t, op.Key);
      if (k != RegTree::kNoKey) {
        const RegValue* old = t.FindValue(k, op.Name);
        if (old && *old == op.Value) return false;
      } else {
        k = keys.Create(t, op.Key);
        if (k == RegTree::kNoKey) return false;
      }
      t.SetValue(k, op.Name, op.Value);
      if (changes)
        changes->push_back(RegChange{RegChange::Kind::SetValue, t.PathOf(k), op.Name, op.Value});
      return true;
    }
    case OpKind::DeleteValue:
      k = keys.Find(t, op.Key);
      if (k == RegTree::kNoKey || !t.DeleteValue(k, op.Name)) return false;
      record(RegChange::Kind::DeleteValue, k);
      return true;
    case OpKind::CreateKey:
      if (keys.Find(t, op.Key) != RegTree::kNoKey) return false;
      k = keys.Create(t, op.Key);
      if (k == RegTree::kNoKey) return false;
      record(RegChange::Kind::CreateKey, k);
      return true;
    case OpKind::DeleteKey:
    case OpKind::DeleteKeyIfEmpty:
      keys.Clear();
      if (!RemovableKey(t, op.Key, k)) return false;
      if (op.Kind == OpKind::DeleteKeyIfEmpty && !IsEmptyKey(t, k)) return false;
      record(RegChange::Kind::DeleteKey, k);
      t.RemoveKey(k);
      return true;
  }
  return false;
}

SettingsStore::Edit SettingsStore::Modify(const std::vector<Op>& ops, std::string& why,
                                          bool& announced) {
  announced = false;
  why.clear();
  auto readOnly = [&] {
    announced = true;
    return Edit::Failed;
  };
  if (readOnly_) return readOnly();
  if (!IdentityOf(DirOf(path_))) {
    // No store yet: ops that change nothing of an empty store create no folder.
    RegTree empty;
    KeyCache keys;
    bool any = false;
    for (const Op& op : ops) any = Apply(empty, op, keys, nullptr) || any;
    if (!any) return Edit::Unchanged;
  }
  if (!MakeDirs(DirOf(path_), why)) return Edit::Failed;
  FileLock lock;
  switch (lock.Exclusive(path_ + ".lock", LockTimeout(), path_)) {
    case FileLock::Result::Locked:
      break;
    case FileLock::Result::Busy:
      why = "die Einstellungsdatei ist seit mehr als " + DurationText(LockTimeout()) +
            " von einem anderen Programm gesperrt; die Änderung wurde nicht gespeichert";
      return Edit::Failed;
    case FileLock::Result::NotRegular:
      why = "die Sperrdatei \"" + path_ + ".lock\" ist keine gewöhnliche Datei";
      return Edit::Failed;
    case FileLock::Result::NoLockFile:
    case FileLock::Result::Failed:
      why = lock.Error();
      return Edit::Failed;
  }

  // Under the lock a file nobody has touched since the snapshot needs no reading: the snapshot
  // holds its file open, so a replacement always has another inode number, and an edit in
  // place or an append changes the size or the times. A file longer than its content holds a
  // block cut short, or one the times do not tell from it: what follows is read.
  const bool untouched = snap_ && snap_->Parsed && snap_->Pin.Unchanged(path_) && snap_->Identity &&
                         static_cast<size_t>(snap_->Identity->Size) == snap_->ValidEnd;
  if (!untouched && !Refresh()) return readOnly();
  if (!staleCleared_) {
    // A writer killed between its new file's sync and the rename left that file beside the
    // settings; blocks do not clear it as a new file does, so the first write of a run does.
    // The replacement is abandoned before it writes a byte: only its clearing runs.
    staleCleared_ = true;
    struct Abandon {};
    ReplaceOptions options;
    options.RemoveStaleTemporaries = true;  // under the exclusive lock
    try {
      (void)ReplaceFile(
          path_, [](const ChunkSink&) { throw Abandon{}; }, options);
    } catch (const Abandon&) {
    }
  }

  Snapshot& s = *snap_;
  s.LastKeyPath.clear();  // the ops may remove or add the key
  // A key deleted and then written again is compared with what it held: a list stored again
  // as it was changes nothing.
  std::vector<Rewritten> rewritten;
  std::vector<RegChange> changes;
  KeyCache keys;
  for (size_t i = 0; i < ops.size(); ++i) {
    const Op& op = ops[i];
    if (op.Kind == OpKind::DeleteKey) {
      const std::string path = RegTree::NormalPath(op.Key);
      const RegTree::KeyId k = s.Tree.Find(path);
      bool again = false;
      for (size_t j = i + 1; j < ops.size() && !again; ++j)
        again = AtOrBelow(RegTree::NormalPath(ops[j].Key), path);
      bool touched = false;
      for (const RegChange& c : changes) touched = touched || AtOrBelow(c.KeyPath, path);
      if (again && !touched && k != RegTree::kNoKey && k != RegTree::kRoot)
        rewritten.push_back(Rewritten{changes.size(), s.Tree.PathOf(k), s.Tree.KeyName(k),
                                      IndexAmongSiblings(s.Tree, k), CopyBelow(s.Tree, k)});
    }
    Apply(s.Tree, op, keys, &changes);
  }
  for (auto r = rewritten.rbegin(); r != rewritten.rend(); ++r) {
    const RegTree::KeyId k = s.Tree.Find(r->Path);
    if (k == RegTree::kNoKey || s.Tree.KeyName(k) != r->Name ||
        IndexAmongSiblings(s.Tree, k) != r->Index ||
        !s.Tree.SameBelow(k, r->Before, RegTree::kRoot))
      continue;
    std::vector<RegChange> kept(changes.begin(), changes.begin() + r->Change);
    for (size_t j = r->Change + 1; j < changes.size(); ++j)
      if (!AtOrBelow(changes[j].KeyPath, r->Path)) kept.push_back(std::move(changes[j]));
    changes = std::move(kept);
  }
  if (changes.empty()) return Edit::Unchanged;
  if (!Store(changes, why)) {
    // The tree holds changes that did not reach the file: read the file again next time.
    snap_.reset();
    return Edit::Failed;
  }
  return Edit::Changed;
}

namespace {

// The string values spelled "hex(1):", "hex(2):" and "hex(7):" of a REGEDIT4 file, their
// Windows-1252 bytes turned into UTF-16.
void WidenAnsiStrings(RegTree& t) {
  std::vector<RegTree::KeyId> keys{RegTree::kRoot};
  while (!keys.empty()) {
    const RegTree::KeyId k = keys.back();
    keys.pop_back();
    std::vector<std::pair<std::string, RegValue>> wide;
    t.ForEachValue(k, [&](const std::string& name, const RegValue& v) {
      if (v.Type != RegValueType::Other ||
          (v.Kind != reg_kind::kString && v.Kind != reg_kind::kExpandString && v.Kind != 7))
        return;
      std::vector<uint8_t> bytes;
      for (const char32_t c : Utf8CodePoints(Windows1252ToUtf8(
               std::string_view(reinterpret_cast<const char*>(v.Bin.data()), v.Bin.size())))) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
      }
      wide.emplace_back(name, RegValue::Other(v.Kind, std::move(bytes)));
    });
    for (auto& [name, v] : wide) t.SetValue(k, name, std::move(v));
    for (RegTree::KeyId sub : t.SubKeys(k)) keys.push_back(sub);
  }
}

std::string LineEndOf(RegTextForm form) {
  switch (form) {
    case RegTextForm::Utf16:
      return std::string("\r\0\n\0", 4);
    case RegTextForm::Ansi:
      return "\r\n";
    case RegTextForm::Utf8:
      break;
  }
  return "\n";
}

// The content ends inside a line (a file written by hand): a block then starts on a line of
// its own.
bool EndsInsideLine(std::string_view tail, RegTextForm form) {
  if (tail.empty()) return false;
  if (form == RegTextForm::Utf16)
    return tail.size() < 2 || tail[tail.size() - 2] != '\n' || tail.back() != '\0';
  return tail.back() != '\n';
}

// Fewer bytes than the changes' text takes in any form: the names and the value data.
size_t LeastTextOf(const std::vector<RegChange>& changes) {
  size_t n = 0;
  for (const RegChange& c : changes)
    n += c.KeyPath.size() + c.Name.size() + c.Value.Str.size() + 3 * c.Value.Bin.size();
  return n;
}

int ErrnoOr(int fallback) {
  return errno != 0 ? errno : fallback;
}

}  // namespace

bool SettingsStore::Store(const std::vector<RegChange>& changes, std::string& why) {
  Snapshot& s = *snap_;
  const size_t share = std::max(kFoldMinimum, s.FirstBlock / 2);
  const size_t before = s.ValidEnd - s.FirstBlock;
  std::string block;
  bool encodable = false;
  const auto encode = [&] {
    // A change a file of regedit's forms cannot hold turns the file into the store's own form.
    encodable = EncodeChangeBlock(RegistryChangeText(changes), s.Form, block);
    if (encodable && s.ValidEnd > 0 && EndsInsideLine(s.Tail, s.Form))
      block.insert(0, LineEndOf(s.Form));
  };
  // A change that is sure to pass the share (a list renumbered) is not spelled out as a block
  // only to be folded in.
  const bool spelled = before + LeastTextOf(changes) <= share;
  if (spelled) encode();
  const auto canAppend = [&] {
    return encodable && s.Identity && s.Header && s.ValidEnd + block.size() <= gSizeLimit;
  };
  const bool foldDue = !spelled || before + block.size() > share;
  bool refused = false;
  if (!foldDue && canAppend()) {
    switch (Append(block, why)) {
      case Appended::Done:
        return true;
      case Appended::Failed:
        return false;
      case Appended::Refused:
        refused = true;
    }
  }
  switch (Fold(why)) {
    case Folded::Done:
      return true;
    case Folded::Failed:
      return false;
    case Folded::TooLarge:
      break;
  }
  // A file whose export would outgrow the limit (keys nested deep) still takes blocks while
  // it stays within it.
  if (!spelled) encode();
  if (!refused && canAppend()) {
    why.clear();
    return Append(block, why) == Appended::Done;
  }
  return false;
}

SettingsStore::Appended SettingsStore::Append(const std::string& block, std::string& why) {
  Snapshot& s = *snap_;
  const FileWriteCalls& calls = CurrentFileWriteCalls();
  const int fd = calls.Open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0) return Appended::Refused;
  struct stat st {};
  // Another file in its place is not written; a file with more than one name is never changed
  // in place (a backup's snapshot links the live file), it is replaced whole.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != s.Identity->Device ||
      st.st_ino != s.Identity->Inode || st.st_nlink != 1 ||
      static_cast<size_t>(st.st_size) < s.ValidEnd) {
    ::close(fd);
    return Appended::Refused;
  }
  const off_t content = static_cast<off_t>(s.ValidEnd);
  // Back to the content as it was: nothing of a failed write stays.
  const auto fail = [&](int err) {
    (void)calls.Truncate(fd, content);
    ::close(fd);
    why = SystemErrorPhrase(err);
    return Appended::Failed;
  };
  if (st.st_size > content) {
    if (calls.Truncate(fd, content) != 0) return fail(ErrnoOr(EIO));
    ReportStep(WriteStep::TailCut);
  }
  const char* p = block.data();
  size_t left = block.size();
  while (left > 0) {
    errno = 0;
    const ssize_t n = calls.Write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(n < 0 ? ErrnoOr(EIO) : EIO);
    p += n;
    left -= static_cast<size_t>(n);
  }
  ReportStep(WriteStep::BlockWritten);
  // The size the disk holds is the size handed over: a short write that claimed success shows
  // here.
  if (calls.Stat(fd, &st) != 0) return fail(ErrnoOr(EIO));
  if (static_cast<size_t>(st.st_size) != s.ValidEnd + block.size()) return fail(EIO);
  if (calls.Sync(fd) != 0) return fail(ErrnoOr(EIO));
  if (calls.Close(fd) != 0) {
    const int err = ErrnoOr(EIO);
    const int again = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (again >= 0) {
      (void)calls.Truncate(again, content);
      ::close(again);
    }
    why = SystemErrorPhrase(err);
    return Appended::Failed;
  }
  ReportStep(WriteStep::BlockSynced);
  s.ValidEnd += block.size();
  s.Extend(block);
  s.Identity = IdentityOf(path_);
  if (s.Identity) s.Pin.Track(*s.Identity);
  return Appended::Done;
}

SettingsStore::Folded SettingsStore::Fold(std::string& why) {
  Snapshot& s = *snap_;
  const size_t limit = gSizeLimit;
  std::string out;
  out.reserve(s.ValidEnd + 4096);  // the new text is about as long as the old
  if (!WriteRegistryText(s.Tree, out, limit)) {
    why = "die Einstellungsdatei würde größer als " + std::to_string(limit >> 20) +
          " MB und könnte nicht mehr gelesen werden";
    return Folded::TooLarge;
  }
  RegTextForm form = RegTextForm::Utf8;
  if (s.Form != RegTextForm::Utf8) {
    // A file in one of regedit's forms stays in it, so regedit can import it again. A string
    // that form cannot hold, or a file grown past the limit, leaves it in the store's own form.
    std::string encoded;
    if (EncodeRegistryText(out, s.Form, true, encoded, limit)) {
      out = std::move(encoded);
      form = s.Form;
    } else if (s.Form == RegTextForm::Ansi) {
      // Strings spelled "hex(n):" hold Windows-1252 in the old form and UTF-16 in the others,
      // as regedit's import turns them.
      WidenAnsiStrings(s.Tree);
      if (!WriteRegistryText(s.Tree, out, limit)) {
        why = "die Einstellungsdatei würde größer als " + std::to_string(limit >> 20) +
              " MB und könnte nicht mehr gelesen werden";
        return Folded::Failed;
      }
    }
  }
  ReplaceOptions options;
  options.RemoveStaleTemporaries = true;  // under the exclusive lock
  options.BeforeReplace = &BeforeReplace;
  const int err = ReplaceFile(
      path_, [&out](const ChunkSink& sink) { sink(out.data(), out.size()); }, options);
  if (err != 0) {
    why = SystemErrorPhrase(err);
    return Folded::Failed;
  }
  ReportStep(WriteStep::FileReplaced);
  s.Form = form;
  s.ValidEnd = out.size();
  s.FirstBlock = s.ValidEnd;
  s.Header = true;
  s.TakeWindows(out);
  s.Identity = IdentityOf(path_);
  s.Pin.Release();
  if (s.Identity) s.Pin.Hold(path_, *s.Identity);
  return Folded::Done;
}

bool SettingsStore::ModifyOrThrow(const std::string& name, Op op) {
  std::string why;
  bool announced = false;
  std::vector<Op> ops;
  ops.push_back(std::move(op));
  const Edit e = Modify(ops, why, announced);
  if (e != Edit::Failed) return true;
  if (announced || !why.empty()) ThrowSetData(name, why, announced);
  return false;
}

bool SettingsStore::KeyExists(const std::string& key) const {
  return Current().Find(key) != RegTree::kNoKey;
}

bool SettingsStore::CreateKey(const std::string& key) {
  if (!RegTree::ValidKeyPath(key)) return false;
  // A key that exists needs neither the lock nor a pass over the file: the identity check of
  // every read tells whether the tree is still the file's. Another program may delete the key
  // right after, with the lock as without it.
  if (!readOnly_ && Current().Find(key) != RegTree::kNoKey) return true;
  std::string why;
  bool announced = false;
  return Modify({Op{OpKind::CreateKey, key, {}, {}}}, why, announced) != Edit::Failed;
}

bool SettingsStore::ValueExists(const std::string& key, const std::string& name) const {
  return Lookup(key, name) != nullptr;
}

std::optional<RegValueType> SettingsStore::ValueType(const std::string& key,
                                                     const std::string& name) const {
  const RegValue* v = Lookup(key, name);
  if (!v) return std::nullopt;
  return v->Type;
}

std::optional<int32_t> SettingsStore::ReadInteger(const std::string& key,
                                                  const std::string& name) const {
  return IntegerOf(Lookup(key, name), name);
}

std::optional<std::string> SettingsStore::ReadString(const std::string& key,
                                                     const std::string& name) const {
  return StringOf(Lookup(key, name), name, snap_ ? snap_->Form : RegTextForm::Utf8);
}

std::optional<std::vector<uint8_t>> SettingsStore::ReadBinary(const std::string& key,
                                                              const std::string& name) const {
  return BinaryOf(Lookup(key, name), name);
}

// The one write path of all three types.
void SettingsStore::Write(const std::string& key, const std::string& name, RegValue value) {
  if (!RegTree::ValidKeyPath(key)) ThrowSetData(name, {}, false);
  // A value stored as it is costs no lock and no write.
  if (!readOnly_ && snap_ && snap_->Parsed) {
    const RegValue* stored = Lookup(key, name);
    if (stored && *stored == value) return;
  }
  if (!ModifyOrThrow(name, Op{OpKind::Set, key, name, std::move(value)}))
    ThrowSetData(name, {}, false);
}

void SettingsStore::WriteInteger(const std::string& key, const std::string& name, int32_t value) {
  Write(key, name, RegValue::Integer(value));
}

void SettingsStore::WriteString(const std::string& key, const std::string& name,
                                const std::string& value) {
  Write(key, name, RegValue::String(value));
}

void SettingsStore::WriteBinary(const std::string& key, const std::string& name,
                                const std::vector<uint8_t>& value) {
  Write(key, name, RegValue::Binary(value));
}

std::vector<std::string> SettingsStore::SubKeyNames(const std::string& key) const {
  return SubKeyNamesOf(Current(), key);
}

std::vector<std::string> SettingsStore::ValueNames(const std::string& key) const {
  return ValueNamesOf(Current(), key);
}

bool SettingsStore::DeleteValue(const std::string& key, const std::string& name) {
  std::string why;
  bool announced = false;
  return Modify({Op{OpKind::DeleteValue, key, name, {}}}, why, announced) == Edit::Changed;
}

bool SettingsStore::DeleteKey(const std::string& key) {
  std::string why;
  bool announced = false;
  return Modify({Op{OpKind::DeleteKey, key, {}, {}}}, why, announced) == Edit::Changed;
}

bool SettingsStore::DeleteKeyIfEmpty(const std::string& key) {
  std::string why;
  bool announced = false;
  return Modify({Op{OpKind::DeleteKeyIfEmpty, key, {}, {}}}, why, announced) == Edit::Changed;
}

// ---- Transaction ----------------------------------------------------------------------------

SettingsStore::Transaction::Transaction(SettingsStore& store) : store_(store) {}

std::string SettingsStore::Transaction::PendingKey(const std::string& key,
                                                   const std::string& name) {
  std::string k = RegTree::NormalPath(key);
  k += '\0';
  k += name;
  return k;
}

const RegTree& SettingsStore::Transaction::Seen() const {
  if (!looked_ || !store_.snap_) {
    store_.Current();
    looked_ = true;
  }
  return store_.snap_->Tree;
}

const RegTree& SettingsStore::Transaction::View() const {
  if (!view_) {
    view_ = std::make_unique<RegTree>(Seen());
    KeyCache keys;
    for (const Op& op : ops_) SettingsStore::Apply(*view_, op, keys, nullptr);
    keys_.Clear();
  }
  return *view_;
}

const RegValue* SettingsStore::Transaction::Find(const std::string& key,
                                                 const std::string& name) const {
  if (view_) {
    const RegTree::KeyId k = keys_.Find(*view_, key);
    return k == RegTree::kNoKey ? nullptr : view_->FindValue(k, name);
  }
  if (!ops_.empty()) {
    const auto it = pending_.find(PendingKey(key, name));
    if (it != pending_.end()) {
      const Op& op = ops_[it->second];
      return op.Kind == OpKind::Set ? &op.Value : nullptr;
    }
  }
  Seen();
  return store_.snap_->Lookup(key, name);
}

bool SettingsStore::Transaction::KeyExists(const std::string& key) const {
  if (!view_ && ops_.empty()) return Seen().Find(key) != RegTree::kNoKey;
  return keys_.Find(View(), key) != RegTree::kNoKey;
}

bool SettingsStore::Transaction::ValueExists(const std::string& key,
                                             const std::string& name) const {
  return Find(key, name) != nullptr;
}

std::optional<RegValueType> SettingsStore::Transaction::ValueType(const std::string& key,
                                                                  const std::string& name) const {
  const RegValue* v = Find(key, name);
  if (!v) return std::nullopt;
  return v->Type;
}

std::optional<int32_t> SettingsStore::Transaction::ReadInteger(const std::string& key,
                                                               const std::string& name) const {
  return IntegerOf(Find(key, name), name);
}

std::optional<std::string> SettingsStore::Transaction::ReadString(const std::string& key,
                                                                  const std::string& name) const {
  const RegValue* v = Find(key, name);
  return StringOf(v, name, store_.snap_ ? store_.snap_->Form : RegTextForm::Utf8);
}

std::optional<std::vector<uint8_t>> SettingsStore::Transaction::ReadBinary(
    const std::string& key, const std::string& name) const {
  return BinaryOf(Find(key, name), name);
}

std::optional<RegValue> SettingsStore::Transaction::ReadValue(const std::string& key,
                                                              const std::string& name) const {
  const RegValue* v = Find(key, name);
  if (!v) return std::nullopt;
  return *v;
}

std::vector<std::string> SettingsStore::Transaction::SubKeyNames(const std::string& key) const {
  return SubKeyNamesOf(!view_ && ops_.empty() ? Seen() : View(), key);
}

std::vector<std::string> SettingsStore::Transaction::ValueNames(const std::string& key) const {
  return ValueNamesOf(!view_ && ops_.empty() ? Seen() : View(), key);
}

void SettingsStore::Transaction::Record(Op op) {
  if (view_) {
    SettingsStore::Apply(*view_, op, keys_, nullptr);
  } else if (op.Kind == OpKind::Set || op.Kind == OpKind::DeleteValue) {
    pending_[PendingKey(op.Key, op.Name)] = ops_.size();
  }
  ops_.push_back(std::move(op));
}

void SettingsStore::Transaction::WriteValue(const std::string& key, const std::string& name,
                                            RegValue value) {
  if (!RegTree::ValidKeyPath(key)) ThrowSetData(name, {}, false);
  Record(Op{OpKind::Set, key, name, std::move(value)});
}

void SettingsStore::Transaction::WriteInteger(const std::string& key, const std::string& name,
                                              int32_t value) {
  WriteValue(key, name, RegValue::Integer(value));
}

void SettingsStore::Transaction::WriteString(const std::string& key, const std::string& name,
                                             const std::string& value) {
  WriteValue(key, name, RegValue::String(value));
}

void SettingsStore::Transaction::WriteBinary(const std::string& key, const std::string& name,
                                             const std::vector<uint8_t>& value) {
  WriteValue(key, name, RegValue::Binary(value));
}

bool SettingsStore::Transaction::CreateKey(const std::string& key) {
  if (!RegTree::ValidKeyPath(key)) return false;
  // A key that is there already needs no edit; one that may be there after the edits so far
  // costs nothing to create again.
  if ((view_ || ops_.empty()) && KeyExists(key)) return true;
  Record(Op{OpKind::CreateKey, key, {}, {}});
  return true;
}

bool SettingsStore::Transaction::DeleteValue(const std::string& key, const std::string& name) {
  if (!Find(key, name)) return false;
  Record(Op{OpKind::DeleteValue, key, name, {}});
  return true;
}

bool SettingsStore::Transaction::DeleteKey(const std::string& key) {
  RegTree::KeyId k;
  if (!RemovableKey(View(), key, k)) return false;
  Record(Op{OpKind::DeleteKey, key, {}, {}});
  return true;
}

bool SettingsStore::Transaction::DeleteKeyIfEmpty(const std::string& key) {
  RegTree::KeyId k;
  if (!RemovableKey(View(), key, k) || !IsEmptyKey(*view_, k)) return false;
  Record(Op{OpKind::DeleteKeyIfEmpty, key, {}, {}});
  return true;
}

void SettingsStore::Transaction::ThrowCommitFailed(const std::vector<Op>& ops,
                                                   const std::string& why, bool announced) {
  // Named after the first value the transaction wrote, or else the first key it changed.
  std::string name = ops.front().Kind == OpKind::Set ? ops.front().Name : ops.front().Key;
  for (const Op& op : ops)
    if (op.Kind == OpKind::Set) {
      name = op.Name;
      break;
    }
  ThrowSetData(name, why, announced);
}

void SettingsStore::Transaction::Commit() {
  looked_ = false;
  if (ops_.empty()) return;
  std::vector<Op> ops = std::move(ops_);
  ops_.clear();
  pending_.clear();
  // From here on the reads show the store's tree, whichever way the edits reached it.
  view_.reset();
  keys_.Clear();
  std::string why;
  bool announced = false;
  if (store_.Modify(ops, why, announced) == Edit::Failed) ThrowCommitFailed(ops, why, announced);
}

}  // namespace nb
