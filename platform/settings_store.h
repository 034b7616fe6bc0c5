// The per-user settings store that stands in for HKEY_CURRENT_USER: typed values (32-bit
// integers, strings, binary blocks) in keys and sub-keys, kept in one file in the regedit
// export text format. The parsed file is kept in memory; what another program appended is read
// on its own, and the file is parsed again only when another program has replaced it. Every
// change is made under the file's lock: appended as one change block with one write and one
// sync, or, once the blocks pass a share of the file, folded into a new file that replaces the
// old one atomically. So two programs or two copies never lose each other's values, and a
// write costs what it changes, not what the file holds.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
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

  // The steps of a write, each reported when it is done; tests stop a write after any of them.
  enum class WriteStep {
    TailCut,       // a block a killed writer left unfinished is cut off
    BlockWritten,  // the change block is in the file, not yet synced
    BlockSynced,   // the change block is on the disk: the write is done
    FileWritten,   // the whole new file is written and synced beside the old one
    FileReplaced,  // the new file has replaced the old one: the write is done
  };
  using WriteStepHook = void (*)(WriteStep step);
  static void SetWriteStepHook(WriteStepHook hook);
  // Called after every read of the file with the bytes read; tests count the store's passes
  // over it and what they read.
  using FileReadHook = void (*)(size_t bytes);
  static void SetFileReadHook(FileReadHook hook);

  // How long a write waits for a lock that another program holds before it gives up, and a
  // read before it goes on without the lock. Default: kLockTimeout.
  static constexpr std::chrono::milliseconds kLockTimeout{3000};
  static void SetLockTimeout(std::chrono::milliseconds timeout);

  // Far above anything the programs store; a larger file is not ours. A write that would make
  // the file larger fails, so the store never writes what it cannot read back. Tests lower it.
  static constexpr size_t kFileSizeLimit = 64 * 1024 * 1024;
  static void SetFileSizeLimit(size_t bytes);

  class Transaction;

 private:
  struct Snapshot;
  enum class OpKind { Set, DeleteValue, CreateKey, DeleteKey, DeleteKeyIfEmpty };
  struct Op {
    OpKind Kind;
    std::string Key;
    std::string Name;
    RegValue Value;
  };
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
  // The parsed file, brought up to the file's state first when the file has changed.
  const RegTree& Current() const;
  // Brings snap_ up to the file's state: reads what was appended since, or the whole file.
  // False when the file cannot be read (reported; the store is read-only then).
  bool Refresh() const;
  bool ReadAppended() const;
  void ReadWhole() const;
  // A value of the current tree; nullptr when the key or the value is missing.
  const RegValue* Lookup(const std::string& key, const std::string& name) const;
  // Applies the op to the tree; what it changed goes to changes (when given). False when it
  // changed nothing.
  static bool Apply(RegTree& tree, const Op& op, KeyCache& keys, std::vector<RegChange>* changes);
  // One locked change: the ops run in order on the file's current tree, and what they changed
  // is appended to the file or folded into a new one. On failure the file is as it was; the
  // result is then Failed with why set (German), or with announced set when the player has
  // been told already.
  Edit Modify(const std::vector<Op>& ops, std::string& why, bool& announced);
  // Writes the changes the tree already holds; false with why set when that failed.
  bool Store(const std::vector<RegChange>& changes, std::string& why);
  enum class Appended { Done, Refused, Failed };
  // Refused: the file cannot take a block (another file, more than one name): fold it.
  Appended Append(const std::string& block, std::string& why);
  enum class Folded { Done, TooLarge, Failed };
  Folded Fold(std::string& why);
  // Modify of one op for the single-value operations: a failure throws SetData for name.
  bool ModifyOrThrow(const std::string& name, Op op);
  void Write(const std::string& key, const std::string& name, RegValue value);
  void ReportProblem(const std::string& message) const;
  FileReadStatus ReadFile(std::string& text, FileIdentity& id, std::string& error) const;

  std::string path_;
  mutable std::unique_ptr<Snapshot> snap_;
  mutable bool readOnly_ = false;
  mutable bool reported_ = false;
  bool staleCleared_ = false;
};

// Many edits under one lock with one write and one sync. Reads inside see the file as it was at
// the transaction's first read, with the transaction's own edits; the store's file changes only
// at Commit, and a transaction destroyed without
// Commit changes nothing. Commit applies the edits to the file's content as it is then (another
// program's values written meanwhile stay), as the single writes do. After Commit the reads
// show what the store holds. Writing values costs no copy of the store's tree; a read of a
// key's names or a key's deletion makes the transaction a view of its own.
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

  // Writes all edits at once; nothing when there are none, or when they leave the file as it
  // is. A failure throws RegistryError (once) and leaves the file as it was. Edits after
  // Commit start a new batch.
  void Commit();
  // True while edits wait for Commit.
  bool Pending() const { return !ops_.empty(); }

 private:
  using Op = SettingsStore::Op;
  using OpKind = SettingsStore::OpKind;
  // The store's tree as the transaction first saw it: the file is looked at once, at the
  // first read, not at every value.
  const RegTree& Seen() const;
  // The value as the transaction sees it: its own last edit of it, or the store's.
  const RegValue* Find(const std::string& key, const std::string& name) const;
  // The transaction's own tree: the store's with the edits applied, made when first needed.
  const RegTree& View() const;
  void Record(Op op);
  static std::string PendingKey(const std::string& key, const std::string& name);
  [[noreturn]] static void ThrowCommitFailed(const std::vector<Op>& ops, const std::string& why,
                                             bool announced);

  SettingsStore& store_;
  std::vector<Op> ops_;
  // Until a view is made: the last Set or DeleteValue of each value, by key path and name.
  std::unordered_map<std::string, size_t, FoldedHash, FoldedEqual> pending_;
  mutable std::unique_ptr<RegTree> view_;
  mutable KeyCache keys_;
  mutable bool looked_ = false;  // the store's tree is up to the file's state
};

}  // namespace nb
