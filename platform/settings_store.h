// The per-user settings store that stands in for HKEY_CURRENT_USER: typed values (32-bit
// integers, strings, binary blocks) in keys and sub-keys, kept in one file in the regedit
// export text format. Every change is one locked read-modify-write that replaces the file
// atomically, so two programs or two copies never lose each other's values.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nb {

enum class RegValueType { Integer, String, Binary };

// A read or write error of the store; the message is the German text shown to the user.
class RegistryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SettingsStore {
 public:
  // Path of the store file; empty uses $XDG_CONFIG_HOME/Kelvora/registry.reg
  // (~/.config/Kelvora/registry.reg when the variable is unset).
  explicit SettingsStore(std::string filePath = {});
  const std::string& FilePath() const { return path_; }
  static std::string DefaultFilePath();

  // Key paths are full paths below HKEY_CURRENT_USER such as "\Software\Kelvora\Sudoku\2.0";
  // the leading backslash is optional and letter case is ignored, as in the registry.
  bool KeyExists(const std::string& key) const;
  // Creates the key and its missing parents; False when the store cannot be written.
  bool CreateKey(const std::string& key);
  bool ValueExists(const std::string& key, const std::string& name) const;
  std::optional<RegValueType> ValueType(const std::string& key, const std::string& name) const;

  // Reads throw RegistryError for a value of another type; nullopt when key or value is missing.
  std::optional<int32_t> ReadInteger(const std::string& key, const std::string& name) const;
  std::optional<std::string> ReadString(const std::string& key, const std::string& name) const;
  std::optional<std::vector<uint8_t>> ReadBinary(const std::string& key,
                                                 const std::string& name) const;

  // Writes create the key with its parents; a failed write throws RegistryError.
  void WriteInteger(const std::string& key, const std::string& name, int32_t value);
  void WriteString(const std::string& key, const std::string& name, const std::string& value);
  void WriteBinary(const std::string& key, const std::string& name,
                   const std::vector<uint8_t>& value);

  std::vector<std::string> SubKeyNames(const std::string& key) const;
  std::vector<std::string> ValueNames(const std::string& key) const;
  // Deletes the key with everything below it; False when it did not exist or could not be
  // deleted.
  bool DeleteKey(const std::string& key);
  // Deletes the key only when it has neither sub-keys nor values, in one locked step, so a
  // value another program adds meanwhile is never deleted with it. True when it was deleted.
  bool DeleteKeyIfEmpty(const std::string& key);

  // True once the file was found unreadable: the store then stays read-only for the run.
  bool ReadOnly() const;

  // Where the store reports a file it cannot read (once per store); the text is German.
  // Default: standard error. The application shows it in a message box.
  using ProblemReporter = std::function<void(const std::string& message)>;
  static void SetProblemReporter(ProblemReporter reporter);

  // Called after the new file has been written and synced and before it replaces the old one;
  // tests use it to simulate a crash at the worst moment.
  using BeforeReplaceHook = void (*)(const std::string& tempPath);
  static void SetBeforeReplaceHook(BeforeReplaceHook hook);

 private:
  struct Tree;
  enum class Edit { Failed, Unchanged, Changed };
  bool Load(Tree& tree) const;
  bool Modify(const std::function<Edit(Tree&)>& edit);
  void ReportProblem(const std::string& message) const;

  std::string path_;
  mutable bool readOnly_ = false;
  mutable bool reported_ = false;
};

}  // namespace nb
