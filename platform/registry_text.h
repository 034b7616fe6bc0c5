// The settings store's tree of keys and typed values, and its text form: the regedit export
// format ("Windows Registry Editor Version 5.00"), in UTF-8 as the store writes it or in
// UTF-16LE as regedit does, and regedit's older form "REGEDIT4" in Windows-1252; and the change
// blocks the store appends to such a file. Plain C++, so the fuzz target links it alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nb {

// Other: a value the text spells "hex(n):", whatever n is (an expandable or multiple string,
// a 64-bit number, no type, or one of the three types in that spelling). It keeps its type
// number and bytes as they are, so writing the file again changes nothing of it.
enum class RegValueType { Integer, String, Binary, Other };

// The registry's numbers of the value types the store reads (REG_SZ and so on).
namespace reg_kind {
inline constexpr uint32_t kString = 1;
inline constexpr uint32_t kExpandString = 2;
inline constexpr uint32_t kBinary = 3;
inline constexpr uint32_t kDword = 4;
}  // namespace reg_kind

struct RegValue {
  RegValueType Type = RegValueType::Integer;
  int32_t Int = 0;
  std::string Str;
  std::vector<uint8_t> Bin;  // also the bytes of an Other
  uint32_t Kind = 0;         // the type number of an Other
  // A string read from a file with an escape regedit does not know ("\u"): its text between
  // the quotes as the file spelled it, written back so. Empty otherwise.
  std::string Spelled;

  static RegValue Integer(int32_t v) { return RegValue{RegValueType::Integer, v, {}, {}, 0, {}}; }
  static RegValue String(std::string v) {
    return RegValue{RegValueType::String, 0, std::move(v), {}, 0, {}};
  }
  static RegValue Binary(std::vector<uint8_t> v) {
    return RegValue{RegValueType::Binary, 0, {}, std::move(v), 0, {}};
  }
  static RegValue Other(uint32_t kind, std::vector<uint8_t> bytes) {
    return RegValue{RegValueType::Other, 0, {}, std::move(bytes), kind, {}};
  }
  bool operator==(const RegValue&) const = default;
};

// The text of a string value stored as bytes (REG_SZ or REG_EXPAND_SZ spelled "hex(n):"):
// UTF-16LE up to its first zero character, as UTF-8.
std::string Utf16ValueText(const std::vector<uint8_t>& bytes);

// Names compare without letter case, as in the registry: ASCII and the Latin-1 letters
// (umlauts) in UTF-8. Folding keeps the length, so equal names have equal sizes.
struct FoldedHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const;
};
struct FoldedEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

// Keys live in one flat table and refer to each other by number, so no operation (also not the
// destruction) recurses per key level: a key 20,000 levels deep is as harmless as a flat one.
class RegTree {
 public:
  using KeyId = uint32_t;
  static constexpr KeyId kRoot = 0;
  static constexpr KeyId kNoKey = UINT32_MAX;

  RegTree();

  // Full paths such as "\Software\Kelvora"; empty components are skipped.
  KeyId Find(std::string_view path) const;
  // kNoKey when a component is not a valid key name (see ValidKeyName).
  KeyId Create(std::string_view path);
  KeyId Child(KeyId key, std::string_view name) const;
  KeyId ChildOrNew(KeyId key, std::string_view name);
  // A key name holds no line feed: a section line of the text form could not carry it.
  static bool ValidKeyName(std::string_view name);
  // True when Create could make every key of the path.
  static bool ValidKeyPath(std::string_view path);
  // The path's non-empty components joined by single backslashes, without a leading one.
  static std::string NormalPath(std::string_view path);

  const std::string& KeyName(KeyId key) const { return nodes_[key].Name; }
  KeyId Parent(KeyId key) const { return nodes_[key].Parent; }
  const std::vector<KeyId>& SubKeys(KeyId key) const { return nodes_[key].Children; }
  // The key's full path as the tree spells it, without a leading backslash; "" for the root.
  std::string PathOf(KeyId key) const;
  bool HasValues(KeyId key) const { return nodes_[key].LiveValues > 0; }
  size_t ValueCount(KeyId key) const { return nodes_[key].LiveValues; }

  // Calls fn(name, value) for every value of the key, in the order of their first writing.
  template <typename Fn>
  void ForEachValue(KeyId key, Fn&& fn) const {
    for (const Slot& s : nodes_[key].Values)
      if (s.Live) fn(s.Name, s.Value);
  }

  const RegValue* FindValue(KeyId key, std::string_view name) const;
  // A value keeps the spelling of its name from its first writing.
  void SetValue(KeyId key, std::string_view name, RegValue value);
  bool DeleteValue(KeyId key, std::string_view name);
  // Removes the key with everything below it; the root stays.
  bool RemoveKey(KeyId key);

  // The same keys, values and names in the same order below the two keys (their own names
  // aside), and the same foreign sections when both are the roots.
  bool SameBelow(KeyId key, const RegTree& other, KeyId otherKey) const;
  // The same keys, values and names in the same order.
  bool operator==(const RegTree& other) const;

  // A section of another hive (HKEY_LOCAL_MACHINE, ...): its lines as they stand, the section
  // line first, each ended by a line feed. It is written after the section of the key After of
  // this tree (kNoKey: before every section), or at the end once that key is gone.
  struct ForeignSection {
    KeyId After = kNoKey;
    std::string Lines;
    bool operator==(const ForeignSection&) const = default;
  };
  const std::vector<ForeignSection>& ForeignSections() const { return foreign_; }
  void AddForeignSection(KeyId after, std::string lines) {
    foreign_.push_back(ForeignSection{after, std::move(lines)});
  }
  // True when the key is no longer in the tree (removed with a parent, say).
  bool Removed(KeyId key) const { return key != kRoot && nodes_[key].Parent == kNoKey; }

 private:
  struct Slot {
    std::string Name;
    RegValue Value;
    bool Live = true;
  };
  struct Node {
    std::string Name;
    KeyId Parent = kNoKey;
    std::vector<KeyId> Children;
    std::vector<Slot> Values;
    size_t LiveValues = 0;
  };
  // A sub-key's or value's name within its key; one index each for the whole tree.
  struct OwnedName {
    KeyId Owner;
    std::string Name;
  };
  struct NameRef {
    KeyId Owner;
    std::string_view Name;
  };
  struct OwnedNameHash {
    using is_transparent = void;
    size_t operator()(const NameRef& n) const {
      return FoldedHash{}(n.Name) ^ (static_cast<size_t>(n.Owner) * 0x9E3779B97F4A7C15ull);
    }
    size_t operator()(const OwnedName& n) const { return (*this)(NameRef{n.Owner, n.Name}); }
  };
  struct OwnedNameEqual {
    using is_transparent = void;
    static NameRef Ref(const NameRef& n) { return n; }
    static NameRef Ref(const OwnedName& n) { return NameRef{n.Owner, n.Name}; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      NameRef x = Ref(a), y = Ref(b);
      return x.Owner == y.Owner && FoldedEqual{}(x.Name, y.Name);
    }
  };
  void CompactValues(KeyId key);

  std::unordered_map<OwnedName, KeyId, OwnedNameHash, OwnedNameEqual> childIndex_;
  std::unordered_map<OwnedName, uint32_t, OwnedNameHash, OwnedNameEqual> valueIndex_;
  std::vector<Node> nodes_;
  std::vector<ForeignSection> foreign_;
};

// How the text is encoded: UTF-8 with line feeds, as the store writes it (a byte-order mark
// and CR LF are read as well); UTF-16LE with its byte-order mark and CR LF, as regedit writes
// it; or Windows-1252 with CR LF under the header "REGEDIT4", regedit's older form.
enum class RegTextForm { Utf8, Utf16, Ansi };

struct RegParseResult {
  // 0 when the text parsed; otherwise the number of the first line that did not.
  int BadLine = 0;
  // The text ends inside a value: cut off, not merely mistyped.
  bool EndsInsideValue = false;
  RegTextForm Form = RegTextForm::Utf8;
  // The text has its header line (a blank one has none).
  bool Header = false;
  bool Ok() const { return BadLine == 0; }
};

// The form of a file's bytes, told by its first bytes.
RegTextForm RegTextFormOf(std::string_view text);

// Parses the text into tree (which should be empty). Time grows with the text's length. Later
// sections set values again, "name"=- deletes a value and [-key] a key with everything below
// it, as regedit's import applies them in order.
RegParseResult ParseRegistryText(std::string_view text, RegTree& tree);

// Parses the sections of change blocks (no header, no byte-order mark; in the given form)
// into tree, applying them in order.
RegParseResult ParseRegistryChanges(std::string_view text, RegTextForm form, RegTree& tree);

// The tree as regedit would export it, in UTF-8. False, with out unspecified, as soon as the
// text would grow past limit bytes.
bool WriteRegistryText(const RegTree& tree, std::string& out, size_t limit);

// The text WriteRegistryText wrote in regedit's own form: UTF-16LE with a byte-order mark and
// CR LF. False when it holds bytes that are no UTF-8 (a string of other bytes has no UTF-16
// form) or the result would grow past limit bytes; out is then unspecified.
bool RegistryTextAsUtf16(std::string_view utf8, std::string& out, size_t limit);

// Text in UTF-8 with line feeds in the given form: for Ansi Windows-1252 with CR LF. Whole: the
// text WriteRegistryText wrote, which gets the form's byte-order mark and header ("REGEDIT4"
// for Ansi); otherwise a block's text, encoded as it is. False when the form cannot hold a
// character of it or the result would grow past limit bytes.
bool EncodeRegistryText(std::string_view utf8, RegTextForm form, bool whole, std::string& out,
                        size_t limit);

// ---- Change blocks ---------------------------------------------------------------------------
//
// A change the store makes is appended to the file as one block: a mark line
// ";change <bytes> <check>" with the length and the CRC-32 of the text that follows it, then
// sections that set and delete values and keys. A plain reader takes the mark for a comment and
// applies the sections in order. A block cut short (a writer killed while appending, a power
// cut) is told by its mark and is no part of the file's content.

struct RegChange {
  enum class Kind { SetValue, DeleteValue, CreateKey, DeleteKey };
  Kind What = Kind::SetValue;
  std::string KeyPath;  // below HKEY_CURRENT_USER, as RegTree::NormalPath gives it
  std::string Name;
  RegValue Value;
};

// The sections that make the changes, in UTF-8: one section line per run of changes to a key.
std::string RegistryChangeText(const std::vector<RegChange>& changes);

// The block of the change text in the file's form, its mark line first. False when the form
// cannot hold a character of it.
bool EncodeChangeBlock(std::string_view utf8, RegTextForm form, std::string& out);

struct RegBlockLayout {
  // Where the content ends: after it comes nothing, or a block cut short, or bytes of zeros
  // a power cut left. The next block is written here.
  size_t ValidEnd = 0;
  // Where the first block's mark line starts (ValidEnd when there is none).
  size_t FirstBlock = 0;
  // The bytes begin with a block's mark line.
  bool StartsWithBlock = false;
};

// Where the content of a file's bytes (or of the bytes appended to it since) ends. Only the last
// block can be cut short, so only it is checked: one with fewer bytes than its mark names is
// no part of the content, nor is anything after it. One with its bytes all there whose check
// sum differs was edited by hand and counts while it parses.
RegBlockLayout LayoutOfBlocks(std::string_view bytes, RegTextForm form);

}  // namespace nb
