// The settings store's tree of keys and typed values, and its text form: the regedit export
// format ("Windows Registry Editor Version 5.00"), in UTF-8 as the store writes it or in
// UTF-16LE as regedit does. Plain C++, so the fuzz target links it alone.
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

  static RegValue Integer(int32_t v) { return RegValue{RegValueType::Integer, v, {}, {}, 0}; }
  static RegValue String(std::string v) {
    return RegValue{RegValueType::String, 0, std::move(v), {}, 0};
  }
  static RegValue Binary(std::vector<uint8_t> v) {
    return RegValue{RegValueType::Binary, 0, {}, std::move(v), 0};
  }
  static RegValue Other(uint32_t kind, std::vector<uint8_t> bytes) {
    return RegValue{RegValueType::Other, 0, {}, std::move(bytes), kind};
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

  const std::string& KeyName(KeyId key) const { return nodes_[key].Name; }
  const std::vector<KeyId>& SubKeys(KeyId key) const { return nodes_[key].Children; }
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

  // The same keys, values and names in the same order.
  bool operator==(const RegTree& other) const;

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
};

// How the text is encoded: UTF-8 with line feeds, as the store writes it (a byte-order mark
// and CR LF are read as well), or UTF-16LE with its byte-order mark and CR LF, as regedit
// writes it.
enum class RegTextForm { Utf8, Utf16 };

struct RegParseResult {
  // 0 when the text parsed; otherwise the number of the first line that did not.
  int BadLine = 0;
  // The text ends inside a value: cut off, not merely mistyped.
  bool EndsInsideValue = false;
  RegTextForm Form = RegTextForm::Utf8;
  bool Ok() const { return BadLine == 0; }
};

// Parses the text into tree (which should be empty). Time grows with the text's length.
RegParseResult ParseRegistryText(std::string_view text, RegTree& tree);

// The tree as regedit would export it, in UTF-8. False, with out unspecified, as soon as the
// text would grow past limit bytes.
bool WriteRegistryText(const RegTree& tree, std::string& out, size_t limit);

// The text WriteRegistryText wrote in regedit's own form: UTF-16LE with a byte-order mark and
// CR LF. False when it holds bytes that are no UTF-8 (a string of other bytes has no UTF-16
// form) or the result would grow past limit bytes; out is then unspecified.
bool RegistryTextAsUtf16(std::string_view utf8, std::string& out, size_t limit);

}  // namespace nb
