#include "platform/settings_store.h"

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <string_view>

#include "platform/file_errors.h"
#include "platform/file_io.h"

namespace nb {

namespace {

// Far above anything the programs store; a larger file is not ours. A write that would make
// the file larger fails, so the store never writes what it cannot read back.
constexpr size_t kMaxFileSize = 64 * 1024 * 1024;

std::mutex gHookMutex;
SettingsStore::ProblemReporter gReporter;
SettingsStore::BeforeReplaceHook gBeforeReplace = nullptr;
SettingsStore::FileReadHook gFileRead = nullptr;
std::atomic<int64_t> gLockTimeoutMs{SettingsStore::kLockTimeout.count()};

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

std::optional<std::string> StringOf(const RegValue* v, const std::string& name) {
  if (!v) return std::nullopt;
  if (v->Type == RegValueType::Other && IsStringKind(v->Kind)) return Utf16ValueText(v->Bin);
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
  std::string Text;                      // the file's bytes the tree was parsed from
  std::optional<FileIdentity> Identity;  // nullopt: there was no file
  bool Parsed = true;                    // False: the file could not be read; Tree is empty
  RegTextForm Form = RegTextForm::Utf8;  // the file's, kept when it is written again
  FilePin Pin;                           // the file of Identity, held open
  uint64_t Version = 0;                  // see lastVersion_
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

void SettingsStore::SetBeforeReplaceHook(BeforeReplaceHook hook) {
  std::lock_guard lock(gHookMutex);
  gBeforeReplace = hook;
}

void SettingsStore::SetFileReadHook(FileReadHook hook) {
  std::lock_guard lock(gHookMutex);
  gFileRead = hook;
}

FileReadStatus SettingsStore::ReadFile(std::string& text, FileIdentity& id,
                                       std::string& error) const {
  FileReadHook hook;
  {
    std::lock_guard guard(gHookMutex);
    hook = gFileRead;
  }
  if (hook) hook();
  return ReadRegularFile(path_, kMaxFileSize, text, id, error);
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

  auto fresh = std::make_unique<Snapshot>();
  std::string error;
  FileReadStatus status;
  {
    // A lock held past the time-out, or a lock file that is no regular file, is gone around:
    // the file is always replaced whole, so a reader never sees half of it.
    FileLock lock;
    (void)lock.Shared(path_ + ".lock", LockTimeout(), path_);
    FileIdentity id;
    status = ReadFile(fresh->Text, id, error);
    if (status == FileReadStatus::Ok) fresh->Identity = id;
  }
  if (status == FileReadStatus::Ok) {
    RegParseResult r = ParseRegistryText(fresh->Text, fresh->Tree);
    fresh->Form = r.Form;
    if (!r.Ok()) {
      error = ParseErrorText(r);
      status = FileReadStatus::Failed;
    } else {
      fresh->Pin.Hold(path_, *fresh->Identity);
    }
  }
  if (status == FileReadStatus::Failed) {
    fresh->Tree = RegTree{};
    fresh->Parsed = false;
    // Examined again at the next access only when the file changes.
    fresh->Identity = now;
    ReportProblem(UnreadableFileMessage(path_, error));
  }
  fresh->Version = ++lastVersion_;
  snap_ = std::move(fresh);
  return snap_->Tree;
}

SettingsStore::Edit SettingsStore::Modify(const std::function<Edit(RegTree&)>& edit,
                                          std::string& why, bool& announced) {
  announced = false;
  why.clear();
  auto readOnly = [&] {
    announced = true;
    return Edit::Failed;
  };
  if (readOnly_) return readOnly();
  if (!IdentityOf(DirOf(path_))) {
    // No store yet: an edit that changes nothing of an empty store creates no folder.
    RegTree empty;
    Edit e = edit(empty);
    if (e != Edit::Changed) return e;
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
  // place changes the size or the times. Otherwise the file's bytes decide, not its identity.
  if (!(snap_ && snap_->Parsed && snap_->Pin.Unchanged(path_))) {
    std::string text, error;
    FileIdentity id;
    FileReadStatus status = ReadFile(text, id, error);
    if (status == FileReadStatus::Failed) {
      ReportProblem(UnreadableFileMessage(path_, error));
      return readOnly();
    }
    const bool same = snap_ && snap_->Parsed &&
                      (status == FileReadStatus::Missing ? !snap_->Identity
                                                         : snap_->Identity && snap_->Text == text);
    if (same && status == FileReadStatus::Ok) {
      snap_->Identity = id;
      snap_->Pin.Hold(path_, id);
    } else if (!same) {
      auto fresh = std::make_unique<Snapshot>();
      if (status == FileReadStatus::Ok) {
        RegParseResult r = ParseRegistryText(text, fresh->Tree);
        if (!r.Ok()) {
          snap_.reset();
          ReportProblem(UnreadableFileMessage(path_, ParseErrorText(r)));
          return readOnly();
        }
        fresh->Identity = id;
        fresh->Text = std::move(text);
        fresh->Form = r.Form;
        fresh->Pin.Hold(path_, id);
      }
      fresh->Version = ++lastVersion_;
      snap_ = std::move(fresh);
    }
  }

  snap_->LastKeyPath.clear();  // the edit may remove or add the key
  const Edit e = edit(snap_->Tree);
  if (e != Edit::Changed) return e;
  snap_->Version = ++lastVersion_;
  std::string out;
  out.reserve(snap_->Text.size() + 4096);  // the new text is about as long as the old
  bool ok = WriteRegistryText(snap_->Tree, out, kMaxFileSize);
  RegTextForm form = RegTextForm::Utf8;
  if (ok && snap_->Form == RegTextForm::Utf16) {
    // A file in regedit's own form stays in it, so regedit can import it again. A string that
    // UTF-16 cannot hold, or a file grown past the limit, leaves it in the store's own form.
    std::string wide;
    if (RegistryTextAsUtf16(out, wide, kMaxFileSize)) {
      out = std::move(wide);
      form = RegTextForm::Utf16;
    }
  }
  // An edit that ends where the file already is (the same list stored again) costs no write.
  if (ok && snap_->Identity && out == snap_->Text) return Edit::Changed;
  if (!ok) {
    why = "die Einstellungsdatei würde größer als " + std::to_string(kMaxFileSize >> 20) +
          " MB und könnte nicht mehr gelesen werden";
  } else {
    BeforeReplaceHook hook;
    {
      std::lock_guard guard(gHookMutex);
      hook = gBeforeReplace;
    }
    ReplaceOptions options;
    options.RemoveStaleTemporaries = true;  // under the exclusive lock
    options.BeforeReplace = hook;
    const int err = ReplaceFile(
        path_, [&out](const ChunkSink& sink) { sink(out.data(), out.size()); }, options);
    ok = err == 0;
    if (!ok) why = SystemErrorPhrase(err);
  }
  if (!ok) {
    // The tree holds the edit that did not reach the file: read the file again next time.
    snap_.reset();
    return Edit::Failed;
  }
  snap_->Text = std::move(out);
  snap_->Form = form;
  snap_->Identity = IdentityOf(path_);
  snap_->Pin.Release();
  if (snap_->Identity) snap_->Pin.Hold(path_, *snap_->Identity);
  return Edit::Changed;
}

bool SettingsStore::ModifyOrThrow(const std::string& name,
                                  const std::function<Edit(RegTree&)>& edit) {
  std::string why;
  bool announced = false;
  Edit e = Modify(edit, why, announced);
  if (e != Edit::Failed) return true;
  if (announced || !why.empty()) ThrowSetData(name, why, announced);
  return false;  // the edit itself found nothing to do
}

bool SettingsStore::KeyExists(const std::string& key) const {
  return Current().Find(key) != RegTree::kNoKey;
}

bool SettingsStore::CreateKey(const std::string& key) {
  // A key that exists needs neither the lock nor a pass over the file: the identity check of
  // every read tells whether the tree is still the file's. Another program may delete the key
  // right after, with the lock as without it.
  if (!readOnly_ && Current().Find(key) != RegTree::kNoKey) return true;
  std::string why;
  bool announced = false;
  return Modify(
             [&](RegTree& t) {
               if (t.Find(key) != RegTree::kNoKey) return Edit::Unchanged;
               return t.Create(key) == RegTree::kNoKey ? Edit::Failed : Edit::Changed;
             },
             why, announced) != Edit::Failed;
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
  return StringOf(Lookup(key, name), name);
}

std::optional<std::vector<uint8_t>> SettingsStore::ReadBinary(const std::string& key,
                                                              const std::string& name) const {
  return BinaryOf(Lookup(key, name), name);
}

// The one write path of all three types.
void SettingsStore::Write(const std::string& key, const std::string& name, RegValue value) {
  bool ok = ModifyOrThrow(name, [&](RegTree& t) {
    RegTree::KeyId k = t.Create(key);
    if (k == RegTree::kNoKey) return Edit::Failed;
    t.SetValue(k, name, value);  // a copy: the edit may run twice, on an empty tree first
    return Edit::Changed;
  });
  if (!ok) ThrowSetData(name, {}, false);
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
  return Modify(
             [&](RegTree& t) {
               RegTree::KeyId k = t.Find(key);
               return k != RegTree::kNoKey && t.DeleteValue(k, name) ? Edit::Changed : Edit::Failed;
             },
             why, announced) == Edit::Changed;
}

bool SettingsStore::DeleteKey(const std::string& key) {
  std::string why;
  bool announced = false;
  return Modify(
             [&](RegTree& t) {
               RegTree::KeyId k;
               return RemovableKey(t, key, k) && t.RemoveKey(k) ? Edit::Changed : Edit::Failed;
             },
             why, announced) == Edit::Changed;
}

bool SettingsStore::DeleteKeyIfEmpty(const std::string& key) {
  std::string why;
  bool announced = false;
  return Modify(
             [&](RegTree& t) {
               RegTree::KeyId k;
               return RemovableKey(t, key, k) && IsEmptyKey(t, k) && t.RemoveKey(k) ? Edit::Changed
                                                                                    : Edit::Failed;
             },
             why, announced) == Edit::Changed;
}

// ---- Transaction ----------------------------------------------------------------------------

SettingsStore::Transaction::Transaction(SettingsStore& store)
    : store_(store), work_(store.Current()), baseVersion_(store.snap_->Version) {}

RegTree& SettingsStore::Transaction::Work() const {
  if (stale_) {
    work_ = store_.Current();
    baseVersion_ = store_.snap_->Version;
    keys_.Clear();
    stale_ = false;
  }
  return work_;
}

const RegValue* SettingsStore::Transaction::Find(const std::string& key,
                                                 const std::string& name) const {
  const RegTree& t = Work();
  const RegTree::KeyId k = keys_.Find(t, key);
  return k == RegTree::kNoKey ? nullptr : t.FindValue(k, name);
}

bool SettingsStore::Transaction::KeyExists(const std::string& key) const {
  return keys_.Find(Work(), key) != RegTree::kNoKey;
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
  return StringOf(Find(key, name), name);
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
  return SubKeyNamesOf(Work(), key);
}

std::vector<std::string> SettingsStore::Transaction::ValueNames(const std::string& key) const {
  return ValueNamesOf(Work(), key);
}

bool SettingsStore::Transaction::Apply(RegTree& t, const Op& op, KeyCache& keys) {
  RegTree::KeyId k;
  switch (op.Kind) {
    case OpKind::Set:
      k = keys.Create(t, op.Key);
      if (k == RegTree::kNoKey) return false;
      t.SetValue(k, op.Name, op.Value);
      return true;
    case OpKind::DeleteValue:
      k = keys.Find(t, op.Key);
      return k != RegTree::kNoKey && t.DeleteValue(k, op.Name);
    case OpKind::CreateKey:
      return keys.Create(t, op.Key) != RegTree::kNoKey;
    case OpKind::DeleteKey:
      keys.Clear();
      return RemovableKey(t, op.Key, k) && t.RemoveKey(k);
    case OpKind::DeleteKeyIfEmpty:
      keys.Clear();
      return RemovableKey(t, op.Key, k) && IsEmptyKey(t, k) && t.RemoveKey(k);
  }
  return false;
}

// Applies the edit to the transaction's tree and keeps it for Commit when it did something.
bool SettingsStore::Transaction::Record(Op op) {
  if (!Apply(Work(), op, keys_)) return false;
  ops_.push_back(std::move(op));
  return true;
}

void SettingsStore::Transaction::WriteValue(const std::string& key, const std::string& name,
                                            RegValue value) {
  if (!Record(Op{OpKind::Set, key, name, std::move(value)})) ThrowSetData(name, {}, false);
}

void SettingsStore::Transaction::WriteInteger(const std::string& key, const std::string& name,
                                              int32_t value) {
  if (!Record(Op{OpKind::Set, key, name, RegValue::Integer(value)})) ThrowSetData(name, {}, false);
}

void SettingsStore::Transaction::WriteString(const std::string& key, const std::string& name,
                                             const std::string& value) {
  if (!Record(Op{OpKind::Set, key, name, RegValue::String(value)})) ThrowSetData(name, {}, false);
}

void SettingsStore::Transaction::WriteBinary(const std::string& key, const std::string& name,
                                             const std::vector<uint8_t>& value) {
  if (!Record(Op{OpKind::Set, key, name, RegValue::Binary(value)})) ThrowSetData(name, {}, false);
}

bool SettingsStore::Transaction::CreateKey(const std::string& key) {
  if (KeyExists(key)) return true;
  return Record(Op{OpKind::CreateKey, key, {}, {}});
}

bool SettingsStore::Transaction::DeleteValue(const std::string& key, const std::string& name) {
  return Record(Op{OpKind::DeleteValue, key, name, {}});
}

bool SettingsStore::Transaction::DeleteKey(const std::string& key) {
  return Record(Op{OpKind::DeleteKey, key, {}, {}});
}

bool SettingsStore::Transaction::DeleteKeyIfEmpty(const std::string& key) {
  return Record(Op{OpKind::DeleteKeyIfEmpty, key, {}, {}});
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
  if (ops_.empty()) return;
  std::vector<Op> ops = std::move(ops_);
  ops_.clear();
  std::string why;
  bool announced = false;
  Edit e = store_.Modify(
      [&](RegTree& t) {
        const Snapshot* snap = store_.snap_.get();
        if (snap && &t == &snap->Tree && snap->Version == baseVersion_ && !stale_) {
          // The store's tree is still the one the edits started from: ours is the result.
          std::swap(t, work_);
          stale_ = true;
          return Edit::Changed;
        }
        KeyCache keys;
        bool changed = false;
        for (const Op& op : ops) changed = Apply(t, op, keys) || changed;
        return changed ? Edit::Changed : Edit::Unchanged;
      },
      why, announced);
  // From here on the reads show the store's tree, whichever way the edits reached it.
  stale_ = true;
  if (e == Edit::Failed) {
    // The store has gone back to the file's state, so later reads show what is stored.
    Work();
    ThrowCommitFailed(ops, why, announced);
  }
}

}  // namespace nb
