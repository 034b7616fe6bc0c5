#include "platform/settings_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <string_view>

namespace nb {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRootName = "HKEY_CURRENT_USER";
// Far above anything the programs store; a larger file is not ours.
constexpr off_t kMaxFileSize = 64 * 1024 * 1024;
// regedit wraps hex data so that no line grows past this many characters before the "\".
constexpr size_t kHexLineLimit = 77;

std::mutex gHookMutex;
SettingsStore::ProblemReporter gReporter;
SettingsStore::BeforeReplaceHook gBeforeReplace = nullptr;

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
[[noreturn]] void ThrowSetData(const std::string& name) {
  throw RegistryError(Replace("Fehler beim Setzen der Daten für '%s'", name));
}

// Names compare without letter case: ASCII and the Latin-1 letters (umlauts) in UTF-8.
std::string FoldCase(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < out.size()) {
      unsigned char n = static_cast<unsigned char>(out[i + 1]);
      if (n >= 0x80 && n <= 0x9E && n != 0x97) out[i + 1] = static_cast<char>(n + 0x20);
      ++i;
    }
  }
  return out;
}

bool NameEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && FoldCase(a) == FoldCase(b);
}

std::vector<std::string> SplitKeyPath(std::string_view path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('\\', i);
    if (j == std::string_view::npos) j = path.size();
    if (j > i) parts.emplace_back(path.substr(i, j - i));
    i = j + 1;
  }
  return parts;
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

struct Value {
  std::string Name;
  RegValueType Type = RegValueType::Integer;
  int32_t Int = 0;
  std::string Str;
  std::vector<uint8_t> Bin;
};

struct Key {
  std::string Name;
  std::vector<Value> Values;
  std::vector<std::unique_ptr<Key>> SubKeys;

  Key* Child(std::string_view name) const {
    for (const auto& k : SubKeys)
      if (NameEquals(k->Name, name)) return k.get();
    return nullptr;
  }
  Key* ChildOrNew(std::string_view name) {
    if (Key* k = Child(name)) return k;
    SubKeys.push_back(std::make_unique<Key>());
    SubKeys.back()->Name = std::string(name);
    return SubKeys.back().get();
  }
  const Value* Find(std::string_view name) const {
    for (const auto& v : Values)
      if (NameEquals(v.Name, name)) return &v;
    return nullptr;
  }
  Value& Set(std::string_view name) {
    for (auto& v : Values)
      if (NameEquals(v.Name, name)) return v;
    Values.push_back(Value{});
    Values.back().Name = std::string(name);
    return Values.back();
  }
};

// ---- Parsing --------------------------------------------------------------------------------

class Parser {
 public:
  Parser(std::string_view text, Key& root) : text_(text), root_(root) {}

  // 0 when the text parsed; otherwise the number of the first line that did not.
  int Run() {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
    bool headerSeen = false;
    Key* current = nullptr;
    while (NextLine()) {
      std::string_view line = Trim(line_);
      if (line.empty()) continue;
      if (!headerSeen) {
        if (line != kHeader) return lineNo_;
        headerSeen = true;
        continue;
      }
      if (line.front() == ';') continue;
      if (line.front() == '[') {
        current = Section(line);
        if (!current) return lineNo_;
        continue;
      }
      if (!current || !ValueLine(line, *current)) return lineNo_;
    }
    // A file of nothing but blanks holds no settings; anything else needs the header.
    return headerSeen || text_.find_first_not_of(" \t\r\n") == std::string_view::npos
               ? 0
               : std::max(lineNo_, 1);
  }

 private:
  static std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
  }
  static std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return TrimRight(s);
  }

  bool NextLine() {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line_ = text_.substr(pos_, end - pos_);
    if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
    pos_ = end + 1;
    ++lineNo_;
    return true;
  }

  Key* Section(std::string_view line) {
    if (line.size() < 2 || line.back() != ']') return nullptr;
    std::string_view path = line.substr(1, line.size() - 2);
    if (path.empty() || path.front() == '-') return nullptr;
    // No empty components: "[HKEY_CURRENT_USER\\A]" is not a key path.
    if (path.find("\\\\") != std::string_view::npos || path.back() == '\\') return nullptr;
    std::vector<std::string> parts = SplitKeyPath(path);
    if (parts.empty() || !NameEquals(parts[0], kRootName)) return nullptr;
    Key* k = &root_;
    for (size_t i = 1; i < parts.size(); ++i) k = k->ChildOrNew(parts[i]);
    return k;
  }

  // A quoted text starting at s[i] == '"'; i ends after the closing quote.
  static bool Quoted(std::string_view s, size_t& i, std::string& out) {
    if (i >= s.size() || s[i] != '"') return false;
    ++i;
    while (i < s.size()) {
      char c = s[i++];
      if (c == '"') return true;
      if (c == '\\' && i < s.size()) {
        char e = s[i++];
        switch (e) {
          case '\\':
            out += '\\';
            break;
          case '"':
            out += '"';
            break;
          case 'n':
            out += '\n';
            break;
          case 'r':
            out += '\r';
            break;
          case '0':
            out += '\0';
            break;
          default:  // not an escape regedit knows: keep it as it stands
            out += '\\';
            out += e;
        }
      } else {
        out += c;
      }
    }
    return false;
  }

  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool ValueLine(std::string_view line, Key& key) {
    std::string name;
    size_t i = 0;
    if (line[0] == '@') {
      i = 1;
    } else if (!Quoted(line, i, name)) {
      return false;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] != '=') return false;
    ++i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string_view data = line.substr(i);

    if (!data.empty() && data.front() == '"') {
      std::string s;
      size_t j = 0;
      if (!Quoted(data, j, s) || !Trim(data.substr(j)).empty()) return false;
      Value& v = key.Set(name);
      v = Value{v.Name, RegValueType::String, 0, std::move(s), {}};
      return true;
    }
    if (data.substr(0, 6) == "dword:") {
      std::string_view digits = Trim(data.substr(6));
      if (digits.empty() || digits.size() > 8) return false;
      uint32_t n = 0;
      for (char c : digits) {
        int d = HexDigit(c);
        if (d < 0) return false;
        n = (n << 4) | static_cast<uint32_t>(d);
      }
      Value& v = key.Set(name);
      v = Value{v.Name, RegValueType::Integer, static_cast<int32_t>(n), {}, {}};
      return true;
    }
    if (data.substr(0, 4) == "hex:") {
      std::string joined(data.substr(4));
      // Continuation lines: a trailing backslash joins the next line.
      while (true) {
        std::string_view t = TrimRight(joined);
        if (t.empty() || t.back() != '\\') break;
        joined.resize(t.size() - 1);
        if (!NextLine()) return false;
        joined += Trim(line_);
      }
      std::vector<uint8_t> bytes;
      std::string_view rest = Trim(joined);
      while (!rest.empty()) {
        size_t comma = rest.find(',');
        std::string_view tok = Trim(rest.substr(0, comma));
        if (tok.size() != 2) return false;
        int hi = HexDigit(tok[0]), lo = HexDigit(tok[1]);
        if (hi < 0 || lo < 0) return false;
        bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
        if (comma == std::string_view::npos) break;
        rest = Trim(rest.substr(comma + 1));
      }
      Value& v = key.Set(name);
      v = Value{v.Name, RegValueType::Binary, 0, {}, std::move(bytes)};
      return true;
    }
    return false;
  }

  std::string_view text_;
  Key& root_;
  size_t pos_ = 0;
  int lineNo_ = 0;
  std::string_view line_;
};

// ---- Writing --------------------------------------------------------------------------------

void AppendEscaped(std::string& out, const std::string& s) {
  out += '"';
  for (char c : s) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += c;
    }
  }
  out += '"';
}

void AppendValue(std::string& out, const Value& v) {
  size_t lineStart = out.size();
  if (v.Name.empty()) {
    out += '@';
  } else {
    AppendEscaped(out, v.Name);
  }
  out += '=';
  char buf[16];
  switch (v.Type) {
    case RegValueType::Integer:
      std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<uint32_t>(v.Int));
      out += buf;
      break;
    case RegValueType::String:
      AppendEscaped(out, v.Str);
      break;
    case RegValueType::Binary: {
      out += "hex:";
      size_t lineLen = out.size() - lineStart;
      for (size_t i = 0; i < v.Bin.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x", v.Bin[i]);
        out += buf;
        if (i + 1 == v.Bin.size()) break;
        out += ',';
        lineLen += 3;
        if (lineLen >= kHexLineLimit) {
          out += "\\\n  ";
          lineLen = 2;
        }
      }
      break;
    }
  }
  out += '\n';
}

void AppendKey(std::string& out, const Key& k, const std::string& path, bool isRoot) {
  if (!isRoot || !k.Values.empty()) {
    out += '[';
    out += path;
    out += "]\n";
    for (const Value& v : k.Values) AppendValue(out, v);
    out += '\n';
  }
  for (const auto& sub : k.SubKeys) AppendKey(out, *sub, path + "\\" + sub->Name, false);
}

std::string Serialize(const Key& root) {
  std::string out(kHeader);
  out += "\n\n";
  AppendKey(out, root, std::string(kRootName), true);
  return out;
}

// ---- Files ----------------------------------------------------------------------------------

int RetryEintr(int (*fn)(int, int), int fd, int op) {
  int r;
  do {
    r = fn(fd, op);
  } while (r != 0 && errno == EINTR);
  return r;
}

class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  // A shared lock never creates the lock file: without one there is nothing to wait for,
  // because every writer replaces the store file in one rename.
  bool Shared(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return errno == ENOENT;
    return RetryEintr(::flock, fd_, LOCK_SH) == 0;
  }
  bool Exclusive(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    return RetryEintr(::flock, fd_, LOCK_EX) == 0;
  }

 private:
  int fd_ = -1;
};

enum class ReadStatus { Missing, Ok, Failed };

ReadStatus ReadWholeFile(const std::string& path, std::string& out, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return ReadStatus::Missing;
    error = std::strerror(errno);
    return ReadStatus::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileSize) {
    error = "keine gewöhnliche Datei oder zu groß";
    ::close(fd);
    return ReadStatus::Failed;
  }
  out.clear();
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[16384];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      ::close(fd);
      return ReadStatus::Failed;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
    if (out.size() > static_cast<size_t>(kMaxFileSize)) {
      error = "zu groß";
      ::close(fd);
      return ReadStatus::Failed;
    }
  }
  ::close(fd);
  return ReadStatus::Ok;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool MakeDirs(const std::string& dir) {
  if (dir.empty()) return true;
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirs(dir.substr(0, slash))) return false;
  return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string DirOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Temporary files left by a writer that died before its rename. Only called under the
// exclusive lock, when no other writer can be in the middle of writing one.
void RemoveStaleTempFiles(const std::string& dir, const std::string& prefix) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix)
      ::unlink((dir + "/" + std::string(name)).c_str());
  }
  ::closedir(d);
}

// Replaces the file at path with data: a temporary file in the same folder, synced, renamed
// over the old one, and the folder synced, so a crash leaves either the old or the new file.
bool ReplaceFile(const std::string& path, const std::string& data) {
  std::string dir = DirOf(path);
  std::string prefix = std::string(".").append(BaseOf(path)).append(".tmp.");
  RemoveStaleTempFiles(dir, prefix);
  std::string tmpl = dir + "/" + prefix + "XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  std::string tmp(name.data());
  bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) {
    SettingsStore::BeforeReplaceHook hook;
    {
      std::lock_guard lock(gHookMutex);
      hook = gBeforeReplace;
    }
    if (hook) hook(tmp);
    ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

// The settings file's text as ReadWholeFile left it, parsed into root. False, with the reason in
// error, when the file could not be read or parsed; a missing file is an empty store.
bool ParseSettingsFile(ReadStatus status, const std::string& text, Key& root, std::string& error) {
  if (status == ReadStatus::Missing) return true;
  if (status == ReadStatus::Failed) return false;
  const int badLine = Parser(text, root).Run();
  if (badLine == 0) return true;
  error = "Zeile " + std::to_string(badLine) + " ist nicht lesbar";
  return false;
}

std::string UnreadableFileMessage(const std::string& path, const std::string& error) {
  return "Die Einstellungsdatei \"" + path + "\" kann nicht gelesen werden (" + error +
         "). Sie bleibt unverändert erhalten; Änderungen an den Einstellungen werden bis zum "
         "Programmende nicht gespeichert.";
}

}  // namespace

// ---- SettingsStore --------------------------------------------------------------------------

struct SettingsStore::Tree {
  Key Root;
  const Key* Find(const std::string& path) const {
    const Key* k = &Root;
    for (const std::string& part : SplitKeyPath(path)) {
      k = k->Child(part);
      if (!k) return nullptr;
    }
    return k;
  }
  const Value* FindValue(const std::string& path, const std::string& name) const {
    const Key* k = Find(path);
    return k ? k->Find(name) : nullptr;
  }
  Key* Create(const std::string& path) {
    Key* k = &Root;
    for (const std::string& part : SplitKeyPath(path)) k = k->ChildOrNew(part);
    return k;
  }
};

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

void SettingsStore::SetProblemReporter(ProblemReporter reporter) {
  std::lock_guard lock(gHookMutex);
  gReporter = std::move(reporter);
}

void SettingsStore::SetBeforeReplaceHook(BeforeReplaceHook hook) {
  std::lock_guard lock(gHookMutex);
  gBeforeReplace = hook;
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

// Reads the file into tree under a shared lock. False (with tree empty) when the file exists
// but cannot be read or parsed; that is reported once and makes the store read-only.
bool SettingsStore::Load(Tree& tree) const {
  std::string text, error;
  ReadStatus status;
  {
    FileLock lock;
    lock.Shared(path_ + ".lock");
    status = ReadWholeFile(path_, text, error);
  }
  if (ParseSettingsFile(status, text, tree.Root, error)) return true;
  tree.Root = Key{};
  ReportProblem(UnreadableFileMessage(path_, error));
  return false;
}

bool SettingsStore::Modify(const std::function<Edit(Tree&)>& edit) {
  if (readOnly_) return false;
  struct stat st {};
  if (::stat(DirOf(path_).c_str(), &st) != 0) {
    // No store yet: an edit that changes nothing of an empty store creates no folder.
    Tree empty;
    Edit e = edit(empty);
    if (e != Edit::Changed) return e == Edit::Unchanged;
  }
  if (!MakeDirs(DirOf(path_))) return false;
  FileLock lock;
  if (!lock.Exclusive(path_ + ".lock")) return false;
  Tree tree;
  std::string text, error;
  ReadStatus status = ReadWholeFile(path_, text, error);
  if (!ParseSettingsFile(status, text, tree.Root, error)) {
    ReportProblem(UnreadableFileMessage(path_, error));
    return false;
  }
  switch (edit(tree)) {
    case Edit::Failed:
      return false;
    case Edit::Unchanged:
      return true;
    case Edit::Changed:
      break;
  }
  return ReplaceFile(path_, Serialize(tree.Root));
}

bool SettingsStore::KeyExists(const std::string& key) const {
  Tree tree;
  Load(tree);
  return tree.Find(key) != nullptr;
}

bool SettingsStore::CreateKey(const std::string& key) {
  return Modify([&](Tree& t) {
    if (t.Find(key)) return Edit::Unchanged;
    t.Create(key);
    return Edit::Changed;
  });
}

bool SettingsStore::ValueExists(const std::string& key, const std::string& name) const {
  return ValueType(key, name).has_value();
}

std::optional<RegValueType> SettingsStore::ValueType(const std::string& key,
                                                     const std::string& name) const {
  Tree tree;
  Load(tree);
  const Value* v = tree.FindValue(key, name);
  if (!v) return std::nullopt;
  return v->Type;
}

std::optional<int32_t> SettingsStore::ReadInteger(const std::string& key,
                                                  const std::string& name) const {
  Tree tree;
  Load(tree);
  const Value* v = tree.FindValue(key, name);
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
  }
  ThrowInvalidType(name);
}

std::optional<std::string> SettingsStore::ReadString(const std::string& key,
                                                     const std::string& name) const {
  Tree tree;
  Load(tree);
  const Value* v = tree.FindValue(key, name);
  if (!v) return std::nullopt;
  if (v->Type != RegValueType::String) ThrowInvalidType(name);
  return v->Str;
}

std::optional<std::vector<uint8_t>> SettingsStore::ReadBinary(const std::string& key,
                                                              const std::string& name) const {
  Tree tree;
  Load(tree);
  const Value* v = tree.FindValue(key, name);
  if (!v) return std::nullopt;
  if (v->Type != RegValueType::Binary) ThrowInvalidType(name);
  return v->Bin;
}

void SettingsStore::WriteInteger(const std::string& key, const std::string& name, int32_t value) {
  bool ok = Modify([&](Tree& t) {
    Value& v = t.Create(key)->Set(name);
    v.Type = RegValueType::Integer;
    v.Int = value;
    v.Str.clear();
    v.Bin.clear();
    return Edit::Changed;
  });
  if (!ok) ThrowSetData(name);
}

void SettingsStore::WriteString(const std::string& key, const std::string& name,
                                const std::string& value) {
  bool ok = Modify([&](Tree& t) {
    Value& v = t.Create(key)->Set(name);
    v.Type = RegValueType::String;
    v.Int = 0;
    v.Str = value;
    v.Bin.clear();
    return Edit::Changed;
  });
  if (!ok) ThrowSetData(name);
}

void SettingsStore::WriteBinary(const std::string& key, const std::string& name,
                                const std::vector<uint8_t>& value) {
  bool ok = Modify([&](Tree& t) {
    Value& v = t.Create(key)->Set(name);
    v.Type = RegValueType::Binary;
    v.Int = 0;
    v.Str.clear();
    v.Bin = value;
    return Edit::Changed;
  });
  if (!ok) ThrowSetData(name);
}

std::vector<std::string> SettingsStore::SubKeyNames(const std::string& key) const {
  Tree tree;
  Load(tree);
  std::vector<std::string> names;
  if (const Key* k = tree.Find(key))
    for (const auto& sub : k->SubKeys) names.push_back(sub->Name);
  return names;
}

std::vector<std::string> SettingsStore::ValueNames(const std::string& key) const {
  Tree tree;
  Load(tree);
  std::vector<std::string> names;
  if (const Key* k = tree.Find(key))
    for (const Value& v : k->Values) names.push_back(v.Name);
  return names;
}

namespace {

// Removes the key at path from tree when pred allows it; the root cannot be removed.
template <typename Pred>
bool RemoveKey(Key& root, const std::string& path, Pred pred) {
  std::vector<std::string> parts = SplitKeyPath(path);
  if (parts.empty()) return false;
  Key* parent = &root;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    parent = parent->Child(parts[i]);
    if (!parent) return false;
  }
  auto& subs = parent->SubKeys;
  for (auto it = subs.begin(); it != subs.end(); ++it) {
    if (NameEquals((*it)->Name, parts.back())) {
      if (!pred(**it)) return false;
      subs.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace

bool SettingsStore::DeleteKey(const std::string& key) {
  return Modify([&](Tree& t) {
    return RemoveKey(t.Root, key, [](const Key&) { return true; }) ? Edit::Changed : Edit::Failed;
  });
}

bool SettingsStore::DeleteKeyIfEmpty(const std::string& key) {
  return Modify([&](Tree& t) {
    return RemoveKey(t.Root, key,
                     [](const Key& k) { return k.SubKeys.empty() && k.Values.empty(); })
               ? Edit::Changed
               : Edit::Failed;
  });
}

}  // namespace nb
