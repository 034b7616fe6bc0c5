// The per-user settings store that stands in for HKEY_CURRENT_USER: typed values (32-bit
// integers, strings, binary blocks) in keys and sub-keys, kept in one file in the regedit
// export text format. The parsed file is kept in memory and parsed again only when another
// program has replaced the file. Every change is one locked read-modify-write that replaces
// the file atomically, so two programs or two copies never lose each other's values.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/registry_text.h"

namespace nb {

// A read or write error of the store; the message is the German text shown to the user.
// Announced: the player has already been told (once) that the store saves nothing for the
// rest of the run, so this failure needs no message box of its own.
class RegistryError : public std::runtime_error {
 public:
  explicit RegistryError(const std::string& message, bool announced = false)
      : std::runtime_error(message), announced_(announced) {}
  bool Announced() const { return announced_; }

 private:
  bool announced_;
};

// True for a failure the player has been told of already, which needs no message of its own.
inline bool AlreadyAnnounced(const std::exception& error) {
  const auto* r = dynamic_cast<const RegistryError*>(&error);
  return r && r->Announced();
}

class SettingsStore {
 public:
  // Path of the store file; empty uses $XDG_CONFIG_HOME/Kelvora/registry.reg
  // (~/.config/Kelvora/registry.reg when the variable is unset).
  explicit SettingsStore(std::string filePath = {});
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;
  const std::string& FilePath() const { return path_; }
  static std::string DefaultFilePath();

  // Key paths are full paths below HKEY_CURRENT_USER such as "\Software\Kelvora\Sudoku\2.0";
  // the leading backslash is optional and letter case is ignored, as in the registry.
  bool KeyExists(const std::string& key) const;
  // Creates the key and its missing parents; False when the store cannot be written. A key
  // that exists costs no lock and no read of the file.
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
  // False when the value did not exist or could not be deleted.
  bool DeleteValue(const std::string& key, const std::string& name);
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
  // Called before every read of the file; tests count the store's passes over it.
  using FileReadHook = void (*)();
  static void SetFileReadHook(FileReadHook hook);

  // How long a write waits for a lock that another program holds before it gives up, and a
  // read before it goes on without the lock. Default: kLockTimeout.
  static constexpr std::chrono::milliseconds kLockTimeout{3000};
  static void SetLockTimeout(std::chrono::milliseconds timeout);

  class Transaction;

 private:
  struct Snapshot;
  // The key of the last lookup by its path as written: a list is read and written value by
  // value under one key. Only found keys are kept, and a key stays found until one is removed.
  struct KeyCache {
    std::string Path;
    RegTree::KeyId Id = RegTree::kNoKey;
    RegTree::KeyId Find(const RegTree& tree, const std::string& path);
    RegTree::KeyId Create(RegTree& tree, const std::string& path);
    void Clear() { Id = RegTree::kNoKey; }
  };
  enum class Edit { Failed, Unchanged, Changed };
  // The parsed file, parsed again first when the file is no longer the one it came from.
  const RegTree& Current() const;
  // A value of the current tree; nullptr when the key or the value is missing.
  const RegValue* Lookup(const std::string& key, const std::string& name) const;
  // One locked read-modify-write: edit runs on the file's current tree, a changed tree
  // replaces the file. On failure the file is as it was; the result is then Failed with why
  // set (German), or with announced set when the player has been told already.
  Edit Modify(const std::function<Edit(RegTree&)>& edit, std::string& why, bool& announced);
  // Modify for the single-value operations: a failure throws SetData for name.
  bool ModifyOrThrow(const std::string& name, const std::function<Edit(RegTree&)>& edit);
  void Write(const std::string& key, const std::string& name, RegValue value);
  void ReportProblem(const std::string& message) const;
  FileReadStatus ReadFile(std::string& text, FileIdentity& id, std::string& error) const;

  std::string path_;
  mutable std::unique_ptr<Snapshot> snap_;
  // Numbers the states of the parsed tree: a new parse and every edit get the next one.
  mutable uint64_t lastVersion_ = 0;
  mutable bool readOnly_ = false;
  mutable bool reported_ = false;
};

// Many edits under one lock with one write and one sync. Reads inside see the transaction's
// own edits; the store's file changes only at Commit, and a transaction destroyed without
// Commit changes nothing. If the file changed meanwhile (another program, or a single write of
// the same store), Commit applies the edits to its new content, as the single writes do;
// otherwise the transaction's tree becomes the store's as it is. After Commit the reads show
// what the store holds.
class SettingsStore::Transaction {
 public:
  explicit Transaction(SettingsStore& store);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool KeyExists(const std::string& key) const;
  bool ValueExists(const std::string& key, const std::string& name) const;
  std::optional<RegValueType> ValueType(const std::string& key, const std::string& name) const;
  std::optional<int32_t> ReadInteger(const std::string& key, const std::string& name) const;
  std::optional<std::string> ReadString(const std::string& key, const std::string& name) const;
  std::optional<std::vector<uint8_t>> ReadBinary(const std::string& key,
                                                 const std::string& name) const;
  std::vector<std::string> SubKeyNames(const std::string& key) const;
  std::vector<std::string> ValueNames(const std::string& key) const;
  // The value with its type as it is stored, also one of a type the game does not use, so that
  // WriteValue can move it unchanged.
  std::optional<RegValue> ReadValue(const std::string& key, const std::string& name) const;

  // Edits of the transaction's tree; a key path the store cannot hold throws RegistryError.
  void WriteValue(const std::string& key, const std::string& name, RegValue value);
  void WriteInteger(const std::string& key, const std::string& name, int32_t value);
  void WriteString(const std::string& key, const std::string& name, const std::string& value);
  void WriteBinary(const std::string& key, const std::string& name,
                   const std::vector<uint8_t>& value);
  bool CreateKey(const std::string& key);
  bool DeleteValue(const std::string& key, const std::string& name);
  bool DeleteKey(const std::string& key);
  bool DeleteKeyIfEmpty(const std::string& key);

  // Writes all edits at once; nothing when there are none. A failure throws RegistryError
  // (once) and leaves the file as it was. Edits after Commit start a new batch.
  void Commit();

 private:
  enum class OpKind { Set, DeleteValue, CreateKey, DeleteKey, DeleteKeyIfEmpty };
  struct Op {
    OpKind Kind;
    std::string Key;
    std::string Name;
    RegValue Value;
  };
  static bool Apply(RegTree& tree, const Op& op, KeyCache& keys);
  bool Record(Op op);
  // The transaction's tree; after a commit first the store's tree again.
  RegTree& Work() const;
  const RegValue* Find(const std::string& key, const std::string& name) const;
  [[noreturn]] static void ThrowCommitFailed(const std::vector<Op>& ops, const std::string& why,
                                             bool announced);

  SettingsStore& store_;
  mutable RegTree work_;
  // The version of the store's tree that work_ started from.
  mutable uint64_t baseVersion_ = 0;
  // work_ is to be taken from the store again before its next use.
  mutable bool stale_ = false;
  mutable KeyCache keys_;
  std::vector<Op> ops_;
};

}  // namespace nb
