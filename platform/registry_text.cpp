#include "platform/registry_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/windows1252.h"

namespace nb {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kAnsiHeader = "REGEDIT4";
constexpr std::string_view kRootName = "HKEY_CURRENT_USER";
// The other hives an export may hold; their sections are kept as they stand.
constexpr std::string_view kOtherHives[] = {
    "HKEY_LOCAL_MACHINE",  "HKEY_CLASSES_ROOT",     "HKEY_USERS",
    "HKEY_CURRENT_CONFIG", "HKEY_PERFORMANCE_DATA", "HKEY_DYN_DATA"};
constexpr std::string_view kMarkPrefix = ";change ";
// regedit wraps hex data so that no line grows past this many characters before the "\".
constexpr size_t kHexLineLimit = 77;

// The folded byte at s[i]; an umlaut's second byte folds with the lead byte before it.
inline unsigned char FoldedAt(std::string_view s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (i > 0 && c >= 0x80 && c <= 0x9E && c != 0x97 &&
      static_cast<unsigned char>(s[i - 1]) == 0xC3) {
    // Only when that 0xC3 starts a pair: count the run of 0xC3 before it.
    size_t run = 0;
    while (run < i && static_cast<unsigned char>(s[i - 1 - run]) == 0xC3) ++run;
    if (run % 2 == 1) return static_cast<unsigned char>(c + 0x20);
  }
  return c;
}

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-16LE code units as UTF-8. A surrogate without its partner keeps its three-byte form, so
// that writing the text back as UTF-16 gives the same units.
void Utf16ToUtf8(const unsigned char* p, size_t units, std::string& out) {
  out.reserve(out.size() + units + units / 4);
  for (size_t i = 0; i < units; ++i) {
    uint32_t c = p[2 * i] | (p[2 * i + 1] << 8);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
      const uint32_t d = p[2 * i + 2] | (p[2 * i + 3] << 8);
      if (d >= 0xDC00 && d < 0xE000) {
        c = 0x10000 + ((c - 0xD800) << 10) + (d - 0xDC00);
        ++i;
      }
    }
    AppendUtf8(out, c);
  }
}

// Walks the non-empty components of a key path.
template <typename Fn>
bool ForEachComponent(std::string_view path, Fn&& fn) {
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('\\', i);
    if (j == std::string_view::npos) j = path.size();
    if (j > i && !fn(path.substr(i, j - i))) return false;
    i = j + 1;
  }
  return true;
}

}  // namespace

size_t FoldedHash::operator()(std::string_view s) const {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < s.size(); ++i) {
    h ^= FoldedAt(s, i);
    h *= 1099511628211ull;
  }
  return static_cast<size_t>(h);
}

bool FoldedEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldedAt(a, i) != FoldedAt(b, i)) return false;
  return true;
}

std::string Utf16ValueText(const std::vector<uint8_t>& bytes) {
  size_t units = 0;
  while (2 * units + 1 < bytes.size() && (bytes[2 * units] | bytes[2 * units + 1]) != 0) ++units;
  std::string out;
  Utf16ToUtf8(bytes.data(), units, out);
  return out;
}

// ---- Tree -----------------------------------------------------------------------------------

RegTree::RegTree() : nodes_(1) {}

RegTree::KeyId RegTree::Child(KeyId key, std::string_view name) const {
  auto it = childIndex_.find(NameRef{key, name});
  return it == childIndex_.end() ? kNoKey : it->second;
}

bool RegTree::ValidKeyName(std::string_view name) {
  return !name.empty() && name.find_first_of("\n\\") == std::string_view::npos;
}

bool RegTree::ValidKeyPath(std::string_view path) {
  return ForEachComponent(path, [](std::string_view part) { return ValidKeyName(part); });
}

std::string RegTree::NormalPath(std::string_view path) {
  std::string out;
  ForEachComponent(path, [&out](std::string_view part) {
    if (!out.empty()) out += '\\';
    out.append(part);
    return true;
  });
  return out;
}

std::string RegTree::PathOf(KeyId key) const {
  std::vector<KeyId> chain;
  for (KeyId k = key; k != kRoot && k != kNoKey; k = nodes_[k].Parent) chain.push_back(k);
  std::string out;
  for (auto k = chain.rbegin(); k != chain.rend(); ++k) {
    if (!out.empty()) out += '\\';
    out += nodes_[*k].Name;
  }
  return out;
}

RegTree::KeyId RegTree::ChildOrNew(KeyId key, std::string_view name) {
  KeyId found = Child(key, name);
  if (found != kNoKey) return found;
  if (!ValidKeyName(name)) return kNoKey;
  const KeyId id = static_cast<KeyId>(nodes_.size());
  nodes_.emplace_back();
  nodes_.back().Name = std::string(name);
  nodes_.back().Parent = key;
  nodes_[key].Children.push_back(id);
  childIndex_.emplace(OwnedName{key, std::string(name)}, id);
  return id;
}

RegTree::KeyId RegTree::Find(std::string_view path) const {
  KeyId k = kRoot;
  ForEachComponent(path, [&](std::string_view part) {
    k = Child(k, part);
    return k != kNoKey;
  });
  return k;
}

RegTree::KeyId RegTree::Create(std::string_view path) {
  KeyId k = kRoot;
  ForEachComponent(path, [&](std::string_view part) {
    k = ChildOrNew(k, part);
    return k != kNoKey;
  });
  return k;
}

const RegValue* RegTree::FindValue(KeyId key, std::string_view name) const {
  auto it = valueIndex_.find(NameRef{key, name});
  return it == valueIndex_.end() ? nullptr : &nodes_[key].Values[it->second].Value;
}

void RegTree::SetValue(KeyId key, std::string_view name, RegValue value) {
  Node& n = nodes_[key];
  auto it = valueIndex_.find(NameRef{key, name});
  if (it != valueIndex_.end()) {
    n.Values[it->second].Value = std::move(value);
    return;
  }
  valueIndex_.emplace(OwnedName{key, std::string(name)}, static_cast<uint32_t>(n.Values.size()));
  n.Values.push_back(Slot{std::string(name), std::move(value), true});
  ++n.LiveValues;
}

bool RegTree::DeleteValue(KeyId key, std::string_view name) {
  Node& n = nodes_[key];
  auto it = valueIndex_.find(NameRef{key, name});
  if (it == valueIndex_.end()) return false;
  Slot& s = n.Values[it->second];
  valueIndex_.erase(it);
  s.Live = false;
  s.Name.clear();
  s.Value = RegValue{};
  --n.LiveValues;
  // Deleted slots keep the order cheap to keep; they are squeezed out once they dominate.
  if (n.Values.size() > 16 && n.Values.size() > 2 * n.LiveValues) CompactValues(key);
  return true;
}

void RegTree::CompactValues(KeyId key) {
  Node& n = nodes_[key];
  std::vector<Slot> live;
  live.reserve(n.LiveValues);
  for (Slot& s : n.Values)
    if (s.Live) live.push_back(std::move(s));
  n.Values = std::move(live);
  for (uint32_t i = 0; i < n.Values.size(); ++i)
    valueIndex_.find(NameRef{key, n.Values[i].Name})->second = i;
}

bool RegTree::RemoveKey(KeyId key) {
  if (key == kRoot || key >= nodes_.size() || nodes_[key].Parent == kNoKey) return false;
  const KeyId parentId = nodes_[key].Parent;
  Node& parent = nodes_[parentId];
  childIndex_.erase(childIndex_.find(NameRef{parentId, nodes_[key].Name}));
  parent.Children.erase(std::find(parent.Children.begin(), parent.Children.end(), key));
  // The removed keys stay as empty entries of the table; their numbers are never reused.
  std::vector<KeyId> stack{key};
  while (!stack.empty()) {
    const KeyId id = stack.back();
    stack.pop_back();
    Node& n = nodes_[id];
    for (KeyId c : n.Children) {
      childIndex_.erase(childIndex_.find(NameRef{id, nodes_[c].Name}));
      stack.push_back(c);
    }
    for (const Slot& s : n.Values)
      if (s.Live) valueIndex_.erase(valueIndex_.find(NameRef{id, s.Name}));
    n = Node{};
  }
  return true;
}

bool RegTree::operator==(const RegTree& other) const {
  return SameBelow(kRoot, other, kRoot);
}

bool RegTree::SameBelow(KeyId key, const RegTree& other, KeyId otherKey) const {
  if (key == kRoot && otherKey == kRoot && foreign_.size() != other.foreign_.size()) return false;
  if (key == kRoot && otherKey == kRoot)
    for (size_t i = 0; i < foreign_.size(); ++i)
      if (foreign_[i].Lines != other.foreign_[i].Lines) return false;
  std::vector<std::pair<KeyId, KeyId>> stack{{key, otherKey}};
  bool top = true;
  while (!stack.empty()) {
    auto [a, b] = stack.back();
    stack.pop_back();
    const Node& x = nodes_[a];
    const Node& y = other.nodes_[b];
    if ((!top && x.Name != y.Name) || x.Children.size() != y.Children.size() ||
        x.LiveValues != y.LiveValues)
      return false;
    top = false;
    auto i = x.Values.begin();
    auto j = y.Values.begin();
    while (true) {
      while (i != x.Values.end() && !i->Live) ++i;
      while (j != y.Values.end() && !j->Live) ++j;
      if (i == x.Values.end() || j == y.Values.end()) {
        if (i != x.Values.end() || j != y.Values.end()) return false;
        break;
      }
      if (i->Name != j->Name || !(i->Value == j->Value)) return false;
      ++i, ++j;
    }
    for (size_t c = 0; c < x.Children.size(); ++c) stack.emplace_back(x.Children[c], y.Children[c]);
  }
  return true;
}

// ---- Parsing --------------------------------------------------------------------------------

namespace {

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return TrimRight(s);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The first line that is not blank is "REGEDIT4".
bool IsAnsiHeader(std::string_view text) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return false;
  const size_t end = text.find('\n', start);
  std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return Trim(line) == kAnsiHeader;
}

class Parser {
 public:
  Parser(std::string_view text, RegTree& tree) : text_(text), tree_(tree) {}

  // A whole file: byte-order mark or header tell the form.
  RegParseResult Run() {
    RegParseResult r = Lines();
    r.Form = form_;
    r.Header = headerSeen_;
    return r;
  }

  // Sections of change blocks in a known form, without header.
  RegParseResult RunChanges(RegTextForm form) {
    form_ = form;
    headerSeen_ = true;
    bool halfUnit = false;
    Decode(halfUnit);
    RegParseResult r = Sections();
    if (r.Ok() && halfUnit) r = RegParseResult{std::max(lineNo_, 1), true};
    r.Form = form_;
    return r;
  }

 private:
  // The text as UTF-8 in text_, for the form set.
  void Decode(bool& halfUnit) {
    if (form_ == RegTextForm::Utf16) {
      Utf16ToUtf8(reinterpret_cast<const unsigned char*>(text_.data()), text_.size() / 2, decoded_);
      halfUnit = text_.size() % 2 != 0;
      text_ = decoded_;
    } else if (form_ == RegTextForm::Ansi) {
      decoded_ = Windows1252ToUtf8(text_);
      text_ = decoded_;
    }
  }

  RegParseResult Lines() {
    bool halfUnit = false;  // a UTF-16 text of an odd length was cut inside its last character
    if (text_.substr(0, 2) == "\xFF\xFE") {
      form_ = RegTextForm::Utf16;
      text_.remove_prefix(2);
    } else if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
      text_.remove_prefix(3);
    } else if (IsAnsiHeader(text_)) {
      form_ = RegTextForm::Ansi;
    }
    Decode(halfUnit);
    RegParseResult r = Sections();
    if (r.Ok() && halfUnit) return RegParseResult{std::max(lineNo_, 1), true};
    return r;
  }

  RegParseResult Sections() {
    while (NextLine()) {
      std::string_view line = Trim(line_);
      if (line.empty()) continue;
      if (!headerSeen_) {
        if (line != (form_ == RegTextForm::Ansi ? kAnsiHeader : kHeader)) return Bad();
        headerSeen_ = true;
        continue;
      }
      if (line.front() == ';') continue;
      if (line.front() == '[') {
        FlushForeign();
        if (!Section(line)) return Bad();
        continue;
      }
      if (inForeign_) {
        foreign_.append(line_);
        foreign_ += '\n';
        continue;
      }
      if (current_ == RegTree::kNoKey && !discard_) return Bad();
      if (!ValueLine(line)) return Bad();
    }
    FlushForeign();
    // A file of nothing but blanks holds no settings; anything else needs the header.
    if (headerSeen_ || text_.find_first_not_of(" \t\r\n") == std::string_view::npos) return {};
    return RegParseResult{std::max(lineNo_, 1), false};
  }

  RegParseResult Bad() const { return RegParseResult{lineNo_, cut_}; }

  bool NextLine() {
    if (pos_ >= text_.size()) return false;
    size_t end = text_.find('\n', pos_);
    lastLineEnded_ = end != std::string_view::npos;
    if (!lastLineEnded_) end = text_.size();
    line_ = text_.substr(pos_, end - pos_);
    if (!line_.empty() && line_.back() == '\r') line_.remove_suffix(1);
    pos_ = end + 1;
    ++lineNo_;
    return true;
  }

  void FlushForeign() {
    if (!inForeign_) return;
    tree_.AddForeignSection(lastKey_, std::move(foreign_));
    foreign_.clear();
    inForeign_ = false;
  }

  // A section line: a key of HKEY_CURRENT_USER to fill, one to delete ("[-...]"), or a section
  // of another hive to keep. False when it is none of them.
  bool Section(std::string_view line) {
    current_ = RegTree::kNoKey;
    discard_ = false;
    if (line.size() < 2 || line.back() != ']') return false;
    std::string_view path = line.substr(1, line.size() - 2);
    const bool remove = !path.empty() && path.front() == '-';
    if (remove) path.remove_prefix(1);
    if (path.empty()) return false;
    // No empty components: "[HKEY_CURRENT_USER\\A]" is not a key path.
    if (path.find("\\\\") != std::string_view::npos || path.back() == '\\') return false;
    size_t slash = path.find('\\');
    const std::string_view hive = path.substr(0, slash);
    if (!FoldedEqual{}(hive, kRootName)) {
      for (std::string_view other : kOtherHives)
        if (FoldedEqual{}(hive, other)) {
          inForeign_ = true;
          foreign_.assign(line_);
          foreign_ += '\n';
          return true;
        }
      return false;
    }
    if (remove) {
      // The hive itself cannot be deleted; the lines that follow belong to no key.
      if (slash == std::string_view::npos) return false;
      const RegTree::KeyId k = tree_.Find(path.substr(slash + 1));
      if (k != RegTree::kNoKey) tree_.RemoveKey(k);
      discard_ = true;
      return true;
    }
    current_ =
        slash == std::string_view::npos ? RegTree::kRoot : tree_.Create(path.substr(slash + 1));
    if (current_ == RegTree::kNoKey) return false;
    lastKey_ = current_;
    return true;
  }

  // A quoted text starting at s[i] == '"'; i ends after the closing quote. Without escapes the
  // result points into s; otherwise into scratch. Unknown tells of an escape regedit does not
  // know, which stands in the result as it stood.
  static bool Quoted(std::string_view s, size_t& i, std::string& scratch, std::string_view& out,
                     bool* unknown = nullptr) {
    if (i >= s.size() || s[i] != '"') return false;
    const size_t start = ++i;
    size_t end = start;
    while (end < s.size() && s[end] != '"' && s[end] != '\\') ++end;
    if (end < s.size() && s[end] == '"') {
      out = s.substr(start, end - start);
      i = end + 1;
      return true;
    }
    scratch.assign(s.substr(start, end - start));
    i = end;
    while (i < s.size()) {
      char c = s[i++];
      if (c == '"') {
        out = scratch;
        return true;
      }
      if (c == '\\' && i < s.size()) {
        char e = s[i++];
        switch (e) {
          case '\\':
            scratch += '\\';
            break;
          case '"':
            scratch += '"';
            break;
          case 'n':
            scratch += '\n';
            break;
          case 'r':
            scratch += '\r';
            break;
          case '0':
            scratch += '\0';
            break;
          default:  // not an escape regedit knows: keep it as it stands
            scratch += '\\';
            scratch += e;
            if (unknown) *unknown = true;
        }
      } else {
        scratch += c;
      }
    }
    return false;
  }

  // True at the text's end without a line end: there the text may have been cut off.
  bool AtCutEnd() const { return pos_ >= text_.size() && !lastLineEnded_; }

  // Stores the value in the current key; values after a deleted key's line go nowhere.
  void Store(std::string_view name, RegValue value) {
    if (current_ != RegTree::kNoKey) tree_.SetValue(current_, name, std::move(value));
  }

  bool ValueLine(std::string_view line) {
    std::string_view name;
    size_t i = 0;
    if (line[0] == '@') {
      i = 1;
    } else if (!Quoted(line, i, nameScratch_, name)) {
      cut_ = AtCutEnd();
      return false;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] != '=') return Fail();
    ++i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string_view data = line.substr(i);

    if (data == "-") {
      if (current_ != RegTree::kNoKey) tree_.DeleteValue(current_, name);
      return true;
    }
    if (!data.empty() && data.front() == '"') {
      std::string_view s;
      size_t j = 0;
      bool unknown = false;
      if (!Quoted(data, j, valueScratch_, s, &unknown)) return Fail();
      if (!Trim(data.substr(j)).empty()) return false;
      RegValue v = RegValue::String(std::string(s));
      if (unknown) v.Spelled = std::string(data.substr(1, j - 2));
      Store(name, std::move(v));
      return true;
    }
    if (data.substr(0, 6) == "dword:") {
      std::string_view digits = Trim(data.substr(6));
      if (digits.empty() || digits.size() > 8) return Fail();
      uint32_t n = 0;
      for (char c : digits) {
        int d = HexDigit(c);
        if (d < 0) return false;
        n = (n << 4) | static_cast<uint32_t>(d);
      }
      // Fewer than eight digits at a cut end: the rest of the number may be missing.
      if (digits.size() < 8 && AtCutEnd()) return Fail();
      Store(name, RegValue::Integer(static_cast<int32_t>(n)));
      return true;
    }
    if (data.substr(0, 4) == "hex:") {
      std::vector<uint8_t> bytes;
      if (!HexList(data.substr(4), bytes)) return false;
      Store(name, RegValue::Binary(std::move(bytes)));
      return true;
    }
    if (data.substr(0, 4) == "hex(") {
      // "hex(2):", "hex(b):": the type's number in hexadecimal, then the bytes.
      const size_t close = data.find(')', 4);
      if (close == std::string_view::npos || close == 4 || close - 4 > 8) return Fail();
      uint32_t kind = 0;
      for (char c : data.substr(4, close - 4)) {
        const int d = HexDigit(c);
        if (d < 0) return false;
        kind = (kind << 4) | static_cast<uint32_t>(d);
      }
      if (data.substr(close + 1, 1) != ":") return Fail();
      std::vector<uint8_t> bytes;
      if (!HexList(data.substr(close + 2), bytes)) return false;
      Store(name, RegValue::Other(kind, std::move(bytes)));
      return true;
    }
    return Fail();
  }

  // Marks a cut when the failing line is the text's unfinished last line.
  bool Fail() {
    cut_ = AtCutEnd();
    return false;
  }

  // Byte pairs separated by commas; a trailing backslash continues on the next line. A list
  // that ends with a comma, or a continuation with no next line, was cut off.
  bool HexList(std::string_view rest, std::vector<uint8_t>& bytes) {
    bool wantByte = false;  // after a comma
    while (true) {
      rest = Trim(rest);
      const bool continues = !rest.empty() && rest.back() == '\\';
      if (continues) rest.remove_suffix(1);
      if (!HexTokens(rest, bytes, wantByte)) return Fail();
      if (continues) {
        if (!NextLine()) {
          cut_ = true;
          return false;
        }
        rest = line_;
        continue;
      }
      if (wantByte) {
        // A comma with no byte after it; at the end of the text the rest was cut off.
        cut_ = text_.find_first_not_of(" \t\r\n", std::min(pos_, text_.size())) ==
               std::string_view::npos;
        return false;
      }
      // No line end after the list: more bytes may have followed.
      if (AtCutEnd()) {
        cut_ = true;
        return false;
      }
      return true;
    }
  }

  // The byte pairs of one line's part of a hex list. wantByte carries a trailing comma over to
  // the next part.
  static bool HexTokens(std::string_view part, std::vector<uint8_t>& bytes, bool& wantByte) {
    part = Trim(part);
    if (part.empty()) return true;
    if (!bytes.empty() && !wantByte) return false;  // two parts with no comma between
    while (true) {
      size_t comma = part.find(',');
      std::string_view tok = Trim(part.substr(0, comma));
      if (tok.size() != 2) return false;
      int hi = HexDigit(tok[0]), lo = HexDigit(tok[1]);
      if (hi < 0 || lo < 0) return false;
      bytes.push_back(static_cast<uint8_t>(hi * 16 + lo));
      if (comma == std::string_view::npos) {
        wantByte = false;
        return true;
      }
      part = Trim(part.substr(comma + 1));
      if (part.empty()) {
        wantByte = true;
        return true;
      }
    }
  }

  std::string_view text_;
  std::string decoded_;  // a UTF-16 or Windows-1252 text as UTF-8
  RegTextForm form_ = RegTextForm::Utf8;
  RegTree& tree_;
  bool headerSeen_ = false;
  // The key the value lines go to; kNoKey after a deleted key's line (discard_) or a section
  // of another hive.
  RegTree::KeyId current_ = RegTree::kNoKey;
  bool discard_ = false;
  // The last key of HKEY_CURRENT_USER that had a section: another hive's section follows it.
  RegTree::KeyId lastKey_ = RegTree::kNoKey;
  bool inForeign_ = false;
  std::string foreign_;
  size_t pos_ = 0;
  int lineNo_ = 0;
  bool lastLineEnded_ = true;
  bool cut_ = false;
  std::string_view line_;
  std::string nameScratch_;
  std::string valueScratch_;
};

}  // namespace

RegParseResult ParseRegistryText(std::string_view text, RegTree& tree) {
  return Parser(text, tree).Run();
}

RegParseResult ParseRegistryChanges(std::string_view text, RegTextForm form, RegTree& tree) {
  return Parser(text, tree).RunChanges(form);
}

RegTextForm RegTextFormOf(std::string_view text) {
  if (text.substr(0, 2) == "\xFF\xFE") return RegTextForm::Utf16;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") return RegTextForm::Utf8;
  return IsAnsiHeader(text) ? RegTextForm::Ansi : RegTextForm::Utf8;
}

// ---- Writing --------------------------------------------------------------------------------

namespace {

// The bytes a quoted text writes as an escape.
constexpr auto kNeedsEscape = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : {'\\', '"', '\n', '\r', '\0'}) t[c] = true;
  return t;
}();
bool NeedsEscape(char c) {
  return kNeedsEscape[static_cast<unsigned char>(c)];
}

void AppendEscaped(std::string& out, std::string_view s) {
  out += '"';
  // Most texts need no escape at all: they go in as runs, not byte by byte.
  size_t i = 0;
  while (true) {
    size_t j = i;
    while (j < s.size() && !NeedsEscape(s[j])) ++j;
    out.append(s.substr(i, j - i));
    if (j == s.size()) break;
    switch (s[j]) {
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
      default:  // '\0'
        out += "\\0";
    }
    i = j + 1;
  }
  out += '"';
}

// "xx," of every byte, stored four bytes at a time.
constexpr auto kHexPairs = [] {
  constexpr char kHex[] = "0123456789abcdef";
  std::array<std::array<char, 4>, 256> t{};
  for (size_t b = 0; b < 256; ++b) t[b] = {kHex[b >> 4], kHex[b & 15], ',', 0};
  return t;
}();

// The bytes of a hex list after its "hex:" or "hex(n):", wrapped as regedit wraps them: after
// the comma that brings the line to kHexLineLimit characters; lineLen is the length of the
// line so far. This is the bulk of a file that holds many binary values, so it goes a line at
// a time.
void AppendHexList(std::string& out, size_t lineLen, const std::vector<uint8_t>& bytes) {
  char line[kHexLineLimit + 16];
  size_t i = 0;
  while (i < bytes.size()) {
    // The bytes with a comma on this line before it wraps.
    const size_t fit = lineLen + 3 >= kHexLineLimit ? 1 : (kHexLineLimit - lineLen + 2) / 3;
    const bool last = bytes.size() - i <= fit;
    const size_t count = last ? bytes.size() - i : fit;
    size_t n = 0;
    for (size_t k = 0; k < count; ++k, n += 3)
      std::memcpy(line + n, kHexPairs[bytes[i + k]].data(), 4);
    i += count;
    if (last) {
      out.append(line, n - 1);  // no comma after the last byte
      return;
    }
    std::memcpy(line + n, "\\\n  ", 4);
    out.append(line, n + 4);
    lineLen = 2;
  }
}

void AppendValue(std::string& out, std::string_view name, const RegValue& v) {
  size_t lineStart = out.size();
  if (name.empty()) {
    out += '@';
  } else {
    AppendEscaped(out, name);
  }
  out += '=';
  char buf[24];
  switch (v.Type) {
    case RegValueType::Integer:
      std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<uint32_t>(v.Int));
      out += buf;
      break;
    case RegValueType::String:
      if (v.Spelled.empty()) {
        AppendEscaped(out, v.Str);
      } else {
        out += '"';
        out += v.Spelled;
        out += '"';
      }
      break;
    case RegValueType::Binary:
      out += "hex:";
      AppendHexList(out, out.size() - lineStart, v.Bin);
      break;
    case RegValueType::Other:
      std::snprintf(buf, sizeof buf, "hex(%x):", v.Kind);
      out += buf;
      AppendHexList(out, out.size() - lineStart, v.Bin);
      break;
  }
  out += '\n';
}

}  // namespace

bool WriteRegistryText(const RegTree& tree, std::string& out, size_t limit) {
  out.assign(kHeader);
  out += "\n\n";
  // Depth first with an explicit stack: every key, parents before children, each under its
  // full path as regedit exports it.
  struct Frame {
    RegTree::KeyId Key;
    size_t NextChild;
    size_t PathLength;  // of the parent's path
  };
  std::string path(kRootName);
  std::vector<Frame> stack{{RegTree::kRoot, 0, path.size()}};
  const auto& foreign = tree.ForeignSections();
  // Other hives' sections after the key they followed; most files have none.
  auto writeForeign = [&](RegTree::KeyId after) {
    for (const RegTree::ForeignSection& f : foreign)
      if (f.After == after) {
        out += f.Lines;
        out += '\n';
      }
  };
  auto writeSection = [&](RegTree::KeyId key) {
    out += '[';
    out += path;
    out += "]\n";
    tree.ForEachValue(
        key, [&](const std::string& name, const RegValue& v) { AppendValue(out, name, v); });
    out += '\n';
  };
  if (!foreign.empty()) writeForeign(RegTree::kNoKey);
  if (tree.HasValues(RegTree::kRoot)) writeSection(RegTree::kRoot);
  if (!foreign.empty()) writeForeign(RegTree::kRoot);
  while (!stack.empty()) {
    if (out.size() > limit) return false;
    Frame& f = stack.back();
    const auto& children = tree.SubKeys(f.Key);
    if (f.NextChild == children.size()) {
      path.resize(f.PathLength);
      stack.pop_back();
      continue;
    }
    RegTree::KeyId child = children[f.NextChild++];
    size_t parentLength = path.size();
    path += '\\';
    path += tree.KeyName(child);
    writeSection(child);
    if (!foreign.empty()) writeForeign(child);
    stack.push_back(Frame{child, 0, parentLength});
  }
  // Those whose key is gone come last.
  for (const RegTree::ForeignSection& f : foreign)
    if (f.After != RegTree::kNoKey && tree.Removed(f.After)) {
      out += f.Lines;
      out += '\n';
    }
  return out.size() <= limit;
}

namespace {

// The code point of the UTF-8 sequence at s[i] (i moves past it); false for bytes that are no
// UTF-8. A surrogate's three-byte form counts, as Utf16ToUtf8 writes it for a lone one.
bool NextCodePoint(std::string_view s, size_t& i, uint32_t& c) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = at(i);
  size_t len;
  uint32_t min;
  if (b < 0x80) {
    c = b;
    ++i;
    return true;
  } else if (b >= 0xC2 && b < 0xE0) {
    len = 2, c = b & 0x1F, min = 0x80;
  } else if (b >= 0xE0 && b < 0xF0) {
    len = 3, c = b & 0x0F, min = 0x800;
  } else if (b >= 0xF0 && b < 0xF5) {
    len = 4, c = b & 0x07, min = 0x10000;
  } else {
    return false;
  }
  if (s.size() - i < len) return false;
  for (size_t k = 1; k < len; ++k) {
    if ((at(i + k) & 0xC0) != 0x80) return false;
    c = (c << 6) | (at(i + k) & 0x3F);
  }
  if (c < min || c > 0x10FFFF) return false;
  i += len;
  return true;
}

}  // namespace

namespace {

// UTF-8 as UTF-16LE with CR LF, appended to out; false as RegistryTextAsUtf16.
bool AppendUtf16(std::string_view utf8, std::string& out, size_t limit) {
  out.reserve(std::min(limit, out.size() + 2 * utf8.size() + utf8.size() / 8 + 2));
  const auto unit = [&out](uint32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  };
  bool afterHighSurrogate = false;
  for (size_t i = 0; i < utf8.size();) {
    if (out.size() > limit) return false;
    uint32_t c;
    if (!NextCodePoint(utf8, i, c)) return false;
    const bool high = c >= 0xD800 && c < 0xDC00;
    // Two lone halves in a row would come back as one character.
    if (afterHighSurrogate && c >= 0xDC00 && c < 0xE000) return false;
    afterHighSurrogate = high;
    if (c == '\n') {
      unit('\r');
      unit('\n');
    } else if (c < 0x10000) {
      unit(c);
    } else {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return out.size() <= limit;
}

// The byte of a code point in Windows-1252; the five bytes the code page leaves unassigned read
// as the code points of their value, so they go back to the same bytes.
std::optional<uint8_t> AnsiByte(uint32_t c) {
  if (const std::optional<uint8_t> b = ToWindows1252(static_cast<char32_t>(c))) return b;
  for (uint8_t unassigned : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
    if (c == unassigned) return unassigned;
  return std::nullopt;
}

bool AppendAnsi(std::string_view utf8, std::string& out, size_t limit) {
  out.reserve(std::min(limit, out.size() + utf8.size() + utf8.size() / 16));
  for (size_t i = 0; i < utf8.size();) {
    if (out.size() > limit) return false;
    uint32_t c;
    if (!NextCodePoint(utf8, i, c)) return false;
    if (c == '\n') {
      out += "\r\n";
      continue;
    }
    const std::optional<uint8_t> b = AnsiByte(c);
    if (!b) return false;
    out += static_cast<char>(*b);
  }
  return out.size() <= limit;
}

}  // namespace

bool RegistryTextAsUtf16(std::string_view utf8, std::string& out, size_t limit) {
  return EncodeRegistryText(utf8, RegTextForm::Utf16, true, out, limit);
}

bool EncodeRegistryText(std::string_view utf8, RegTextForm form, bool whole, std::string& out,
                        size_t limit) {
  out.clear();
  switch (form) {
    case RegTextForm::Utf8:
      if (utf8.size() > limit) return false;
      out.assign(utf8);
      return true;
    case RegTextForm::Utf16:
      if (whole) out += "\xFF\xFE";
      return AppendUtf16(utf8, out, limit);
    case RegTextForm::Ansi:
      if (whole && utf8.substr(0, kHeader.size()) == kHeader) {
        out.assign(kAnsiHeader);
        utf8.remove_prefix(kHeader.size());
      }
      return AppendAnsi(utf8, out, limit);
  }
  return false;
}

// ---- Change blocks --------------------------------------------------------------------------

namespace {

constexpr auto kCrcTable = [] {
  std::array<uint32_t, 256> t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}();

uint32_t Crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (char b : bytes) c = kCrcTable[(c ^ static_cast<uint8_t>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The ASCII text in the form's bytes: UTF-16LE units, or the bytes themselves.
std::string AsciiInForm(std::string_view ascii, RegTextForm form) {
  if (form != RegTextForm::Utf16) return std::string(ascii);
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// The form's line end.
std::string LineEndInForm(RegTextForm form) {
  return AsciiInForm(form == RegTextForm::Utf8 ? "\n" : "\r\n", form);
}

}  // namespace

std::string RegistryChangeText(const std::vector<RegChange>& changes) {
  std::string out;
  const std::string* section = nullptr;  // the key whose line was written last
  for (const RegChange& c : changes) {
    // A blank line between sections, as regedit writes them.
    const bool newSection =
        c.What == RegChange::Kind::DeleteKey || !section || *section != c.KeyPath;
    if (newSection && !out.empty()) out += '\n';
    if (c.What == RegChange::Kind::DeleteKey) {
      out += "[-";
      out += kRootName;
      out += '\\';
      out += c.KeyPath;
      out += "]\n";
      section = nullptr;
      continue;
    }
    if (!section || *section != c.KeyPath) {
      out += '[';
      out += kRootName;
      if (!c.KeyPath.empty()) {
        out += '\\';
        out += c.KeyPath;
      }
      out += "]\n";
      section = &c.KeyPath;
    }
    if (c.What == RegChange::Kind::SetValue) {
      AppendValue(out, c.Name, c.Value);
    } else if (c.What == RegChange::Kind::DeleteValue) {
      if (c.Name.empty()) {
        out += '@';
      } else {
        AppendEscaped(out, c.Name);
      }
      out += "=-\n";
    }
  }
  out += '\n';
  return out;
}

bool EncodeChangeBlock(std::string_view utf8, RegTextForm form, std::string& out) {
  std::string body;
  if (!EncodeRegistryText(utf8, form, false, body, SIZE_MAX / 4)) return false;
  char mark[48];
  std::snprintf(mark, sizeof mark, "%.*s%zu %08x", static_cast<int>(kMarkPrefix.size()),
                kMarkPrefix.data(), body.size(), Crc32(body));
  out = AsciiInForm(mark, form);
  out += LineEndInForm(form);
  out += body;
  return true;
}

namespace {

// The mark line at bytes[at]: the block's length and check sum, and where the block starts.
bool ReadMark(std::string_view bytes, size_t at, RegTextForm form, size_t& length, uint32_t& crc,
              size_t& body) {
  const size_t unit = form == RegTextForm::Utf16 ? 2 : 1;
  // The ASCII characters of the line, up to its line feed; a mark is short.
  std::string line;
  size_t i = at;
  while (true) {
    if (i + unit > bytes.size() || line.size() > 40) return false;
    const char c = bytes[i];
    if (unit == 2 && bytes[i + 1] != '\0') return false;
    i += unit;
    if (c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.compare(0, kMarkPrefix.size(), kMarkPrefix) != 0) return false;
  const std::string_view rest = std::string_view(line).substr(kMarkPrefix.size());
  const size_t space = rest.find(' ');
  if (space == 0 || space == std::string_view::npos || space > 19 || rest.size() != space + 9)
    return false;
  length = 0;
  for (char c : rest.substr(0, space)) {
    if (c < '0' || c > '9') return false;
    length = length * 10 + static_cast<size_t>(c - '0');
  }
  crc = 0;
  for (char c : rest.substr(space + 1)) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    crc = (crc << 4) | static_cast<uint32_t>(d);
  }
  body = i;
  return true;
}

}  // namespace

namespace {

// The last place at or before pos where pattern starts on a character of the form; npos when
// there is none.
size_t FindLastOnCharacter(std::string_view text, std::string_view pattern, size_t pos,
                           size_t unit) {
  while (true) {
    const size_t found = text.rfind(pattern, pos);
    if (found == std::string_view::npos || found % unit == 0) return found;
    if (found == 0) return std::string_view::npos;
    pos = found - 1;
  }
}

size_t FindFirstOnCharacter(std::string_view text, std::string_view pattern, size_t pos,
                            size_t unit) {
  while (true) {
    const size_t found = text.find(pattern, pos);
    if (found == std::string_view::npos || found % unit == 0) return found;
    pos = found + 1;
  }
}

}  // namespace

RegBlockLayout LayoutOfBlocks(std::string_view bytes, RegTextForm form) {
  const size_t unit = form == RegTextForm::Utf16 ? 2 : 1;
  const std::string lineFeed = AsciiInForm("\n", form);
  const std::string mark = AsciiInForm(kMarkPrefix, form);
  const std::string markLine = lineFeed + mark;
  RegBlockLayout layout;

  // Zeros a power cut left where a block was to be; in UTF-16 the last zero may be the high
  // byte of a character.
  size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == '\0') --end;
  if (end % unit != 0 && end < bytes.size()) ++end;
  std::string_view content = bytes.substr(0, end);

  // An unfinished last line that starts as a comment is at best a mark cut short.
  const size_t lastFeed = FindLastOnCharacter(content, lineFeed, std::string_view::npos, unit);
  const size_t lastLine = lastFeed == std::string_view::npos ? 0 : lastFeed + lineFeed.size();
  if (lastLine < content.size() && content.substr(lastLine, unit) == AsciiInForm(";", form))
    content = content.substr(0, lastLine);

  layout.StartsWithBlock = content.substr(0, mark.size()) == mark;
  layout.ValidEnd = content.size();
  // Only the last block can be cut short: when its mark does not match what follows it, it
  // and everything after it are no part of the content.
  size_t last = FindLastOnCharacter(content, markLine, std::string_view::npos, unit);
  if (last != std::string_view::npos) {
    last += lineFeed.size();
  } else if (layout.StartsWithBlock) {
    last = 0;
  }
  if (last != std::string_view::npos) {
    size_t length = 0, body = 0;
    uint32_t crc = 0;
    bool whole =
        ReadMark(content, last, form, length, crc, body) && length <= content.size() - body;
    if (whole && Crc32(content.substr(body, length)) != crc) {
      RegTree scratch;
      whole = ParseRegistryChanges(content.substr(body), form, scratch).Ok();
    }
    if (!whole) layout.ValidEnd = last;
  }
  layout.FirstBlock = layout.ValidEnd;
  if (layout.StartsWithBlock) {
    layout.FirstBlock = 0;
  } else if (last != std::string_view::npos) {
    const size_t first = FindFirstOnCharacter(content, markLine, 0, unit);
    if (first != std::string_view::npos) layout.FirstBlock = first + lineFeed.size();
  }
  return layout;
}

}  // namespace nb
