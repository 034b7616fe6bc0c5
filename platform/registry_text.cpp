#include "platform/registry_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>

namespace nb {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRootName = "HKEY_CURRENT_USER";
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
  std::vector<std::pair<KeyId, KeyId>> stack{{kRoot, kRoot}};
  while (!stack.empty()) {
    auto [a, b] = stack.back();
    stack.pop_back();
    const Node& x = nodes_[a];
    const Node& y = other.nodes_[b];
    if (x.Name != y.Name || x.Children.size() != y.Children.size() || x.LiveValues != y.LiveValues)
      return false;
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

class Parser {
 public:
  Parser(std::string_view text, RegTree& tree) : text_(text), tree_(tree) {}

  RegParseResult Run() {
    RegParseResult r = Lines();
    r.Form = form_;
    return r;
  }

 private:
  RegParseResult Lines() {
    bool halfUnit = false;  // a UTF-16 text of an odd length was cut inside its last character
    if (text_.substr(0, 2) == "\xFF\xFE") {
      form_ = RegTextForm::Utf16;
      text_.remove_prefix(2);
      Utf16ToUtf8(reinterpret_cast<const unsigned char*>(text_.data()), text_.size() / 2, decoded_);
      halfUnit = text_.size() % 2 != 0;
      text_ = decoded_;
    } else if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
      text_.remove_prefix(3);
    }
    RegParseResult r = Sections();
    if (r.Ok() && halfUnit) return RegParseResult{std::max(lineNo_, 1), true};
    return r;
  }

  RegParseResult Sections() {
    bool headerSeen = false;
    RegTree::KeyId current = RegTree::kNoKey;
    while (NextLine()) {
      std::string_view line = Trim(line_);
      if (line.empty()) continue;
      if (!headerSeen) {
        if (line != kHeader) return Bad();
        headerSeen = true;
        continue;
      }
      if (line.front() == ';') continue;
      if (line.front() == '[') {
        current = Section(line);
        if (current == RegTree::kNoKey) return Bad();
        continue;
      }
      if (current == RegTree::kNoKey || !ValueLine(line, current)) return Bad();
    }
    // A file of nothing but blanks holds no settings; anything else needs the header.
    if (headerSeen || text_.find_first_not_of(" \t\r\n") == std::string_view::npos) return {};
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

  RegTree::KeyId Section(std::string_view line) {
    if (line.size() < 2 || line.back() != ']') return RegTree::kNoKey;
    std::string_view path = line.substr(1, line.size() - 2);
    if (path.empty() || path.front() == '-') return RegTree::kNoKey;
    // No empty components: "[HKEY_CURRENT_USER\\A]" is not a key path.
    if (path.find("\\\\") != std::string_view::npos || path.back() == '\\') return RegTree::kNoKey;
    size_t slash = path.find('\\');
    if (!FoldedEqual{}(path.substr(0, slash), kRootName)) return RegTree::kNoKey;
    if (slash == std::string_view::npos) return RegTree::kRoot;
    return tree_.Create(path.substr(slash + 1));
  }

  // A quoted text starting at s[i] == '"'; i ends after the closing quote. Without escapes the
  // result points into s; otherwise into scratch.
  static bool Quoted(std::string_view s, size_t& i, std::string& scratch, std::string_view& out) {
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
        }
      } else {
        scratch += c;
      }
    }
    return false;
  }

  // True at the text's end without a line end: there the text may have been cut off.
  bool AtCutEnd() const { return pos_ >= text_.size() && !lastLineEnded_; }

  bool ValueLine(std::string_view line, RegTree::KeyId key) {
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

    if (!data.empty() && data.front() == '"') {
      std::string_view s;
      size_t j = 0;
      if (!Quoted(data, j, valueScratch_, s)) return Fail();
      if (!Trim(data.substr(j)).empty()) return false;
      tree_.SetValue(key, name, RegValue::String(std::string(s)));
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
      tree_.SetValue(key, name, RegValue::Integer(static_cast<int32_t>(n)));
      return true;
    }
    if (data.substr(0, 4) == "hex:") {
      std::vector<uint8_t> bytes;
      if (!HexList(data.substr(4), bytes)) return false;
      tree_.SetValue(key, name, RegValue::Binary(std::move(bytes)));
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
      tree_.SetValue(key, name, RegValue::Other(kind, std::move(bytes)));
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
  std::string decoded_;  // a UTF-16 text as UTF-8
  RegTextForm form_ = RegTextForm::Utf8;
  RegTree& tree_;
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
      AppendEscaped(out, v.Str);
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
  auto writeSection = [&](RegTree::KeyId key) {
    out += '[';
    out += path;
    out += "]\n";
    tree.ForEachValue(
        key, [&](const std::string& name, const RegValue& v) { AppendValue(out, name, v); });
    out += '\n';
  };
  if (tree.HasValues(RegTree::kRoot)) writeSection(RegTree::kRoot);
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
    stack.push_back(Frame{child, 0, parentLength});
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

bool RegistryTextAsUtf16(std::string_view utf8, std::string& out, size_t limit) {
  out.clear();
  out.reserve(std::min(limit, 2 * utf8.size() + utf8.size() / 8 + 2));
  out += "\xFF\xFE";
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

}  // namespace nb
