// The game's settings helpers on the key "\Software\Kelvora\Sudoku\2.0": reads with defaults
// and clamping, writes that fall silent once the player has deleted all settings.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "base/scoped_value.h"
#include "foundation/option_settings.h"
#include "platform/settings_store.h"
#include "resources/text_ids.h"

namespace nb {

inline constexpr const char* kSettingsKey = "\\Software\\Kelvora\\Sudoku\\2.0";

struct RegIntegerValue {
  const char* Name;
  int32_t Default;
  int32_t Lo;
  int32_t Hi;
};

struct RegFlagValue {
  const char* Name;
  bool Default;
};

// Every value the game keeps under kSettingsKey. The window positions have defaults and
// ranges that depend on the window and the screen, so only their names are fixed here.
namespace reg {
inline constexpr RegIntegerValue kVelocity{"Velocity", 1, kVelocityMin, kVelocityMax};
inline constexpr RegIntegerValue kWarningLevel{"WarningLevel", warning::kNone, warning::kNone,
                                               warning::kAgainstSolution};
inline constexpr RegFlagValue kShowStateWnd{"ShowStateWnd", true};
inline constexpr RegFlagValue kDockingStateWnd{"DockingStateWnd", true};
inline constexpr RegFlagValue kRememberWndPos{"RememberWndPos", false};
inline constexpr RegFlagValue kGlobalShowHint{"GlobalShowHint", true};
inline constexpr RegFlagValue kShowInvNumBlock{"ShowInvNumBlock", true};
inline constexpr RegIntegerValue kOffsStateWndX{"OffsStateWndX", 0, -2000, 2000};
inline constexpr RegIntegerValue kOffsStateWndY{"OffsStateWndY", 0, -2000, 2000};
inline constexpr const char* kStateWndPosX = "StateWndPosX";
inline constexpr const char* kStateWndPosY = "StateWndPosY";
inline constexpr const char* kMainWndPosX = "MainWndPosX";
inline constexpr const char* kMainWndPosY = "MainWndPosY";
inline constexpr RegIntegerValue kLastAutoMode{"LastAutoMode", 0, 0, 2};
inline constexpr const char* kLastSkinDLL = "LastSkinDLL";  // default "": the built-in skin
inline constexpr const char* kSaveLastGame = "SaveLastGame";
inline constexpr size_t kSaveLastGameSize = 220;
inline constexpr const char* kMemory = "Memory";  // default: all bytes 0
inline constexpr size_t kMemorySize = 1872;
// Sub-keys, opened by their full paths. The own-puzzle list's "Samples" belongs to that list.
inline constexpr const char* kHallOfFameKey = "\\Software\\Kelvora\\Sudoku\\2.0\\Hall Of Fame";
inline constexpr size_t kHallOfFameValueSize = 240;
// The parents that the delete-all command removes when nothing else is left in them.
inline constexpr const char* kProductKey = "\\Software\\Kelvora\\Sudoku";
inline constexpr const char* kCompanyKey = "\\Software\\Kelvora";
}  // namespace reg

class NbRegistry {
 public:
  explicit NbRegistry(SettingsStore& store) : store_(store) {}
  SettingsStore& Store() { return store_; }

  // Reads throw RegistryError for a stored value of another type (see the store); a missing
  // key or value gives the default.
  int32_t ReadRegInteger(const std::string& name, int32_t def, int32_t lo, int32_t hi);
  bool ReadRegBool(const std::string& name, bool def);
  std::string ReadRegString(const std::string& name, const std::string& def);
  // Copies def into buf first (unless they are the same block); True only when the stored
  // value has exactly buf.size() bytes. A shorter stored value still fills the front of buf.
  bool ReadRegBinary(const std::string& name, std::span<uint8_t> buf, std::span<const uint8_t> def);

  int32_t ReadRegInteger(const RegIntegerValue& v) {
    return ReadRegInteger(v.Name, v.Default, v.Lo, v.Hi);
  }
  bool ReadRegBool(const RegFlagValue& v) { return ReadRegBool(v.Name, v.Default); }

  // Set once all settings were deleted: from then on the writes below do nothing.
  bool WriteProtected() const { return writeProtected_; }
  void SetWriteProtected(bool on) { writeProtected_ = on; }

  // Writes do nothing while write protected; a failed write throws RegistryError.
  void WriteRegInteger(const std::string& name, int32_t value);
  void WriteRegBool(const std::string& name, bool value);
  void WriteRegString(const std::string& name, const std::string& value);
  void WriteRegBinary(const std::string& name, std::span<const uint8_t> data);

  // From BeginBatch to CommitBatch the writes above wait in one transaction and reach the
  // store together, with one write (the end of a run: the last game and the window
  // positions). CommitBatch throws RegistryError when that write fails; a batch never
  // committed stores nothing.
  void BeginBatch();
  void CommitBatch();
  bool Batching() const { return batch_ != nullptr; }

 private:
  friend class StartupReads;

  SettingsStore& store_;
  std::unique_ptr<SettingsStore::Transaction> batch_;
  // Set by StartupReads.
  bool defaultOnReadError_ = false;
  bool writeProtected_ = false;
};

// At program start the options are read before any window can show an error: reads within the
// lifetime of this guard give a value of the wrong type its default instead of the read error.
class StartupReads {
 public:
  explicit StartupReads(NbRegistry& r) : defaults_(r.defaultOnReadError_, true) {}

 private:
  ScopedValue<bool> defaults_;
};

// The store's operations on one opened key, with the exact-size binary read and a binary
// write that the write protection does not stop (the hall of fame uses it on its own key).
class TRegistryEx {
 public:
  explicit TRegistryEx(SettingsStore& store) : store_(store) {}
  SettingsStore& Store() { return store_; }

  // Opens the key by its full path; with canCreate creates it and its missing parents.
  bool OpenKey(const std::string& key, bool canCreate);
  void CloseKey() { key_.clear(), open_ = false; }

  bool ValueExists(const std::string& name) const;
  // False when the value does not exist; else the value fills the front of buf and the result
  // is True exactly when it has buf.size() bytes. A value of another type or longer than buf
  // throws RegistryError.
  bool ReadBinaryExact(const std::string& name, std::span<uint8_t> buf) const;
  // Throws RegistryError when no key is open or the write fails.
  void WriteBinary(const std::string& name, std::span<const uint8_t> data);

 private:
  SettingsStore& store_;
  std::string key_;
  bool open_ = false;
};

// True only when the key existed without sub-keys and values and was deleted.
bool DeleteKeyIfEmpty(SettingsStore& store, const std::string& key);

// What the delete-all command needs of the main window.
struct UninstallCallbacks {
  std::function<bool(TextId text)> ConfirmYesNo;  // True when the player answers Yes
  std::function<void()> EndAutoMode;              // SetAutoMode(False)
  std::function<void()> StopClock;                // SetClockRunning(False)
  std::function<void()> CloseMainWindow;          // ends the program
};

// Deletes all settings after confirmation and closes the main window; every write after it
// (also at shut-down) falls silent.
void Action_Files_UninstallExecute(NbRegistry& reg, const UninstallCallbacks& cb);

}  // namespace nb
