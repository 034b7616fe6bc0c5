/*
 * Reads and writes the game's values under kSettingsKey through a SettingsStore. Reads clamp
 * integers and fall back to defaults, and inside a StartupReads scope a read error also gives the
 * default. Writes go either straight to the store or into the transaction that is open between
 * BeginBatch and CommitBatch, and SetWriteProtected silences them all. TRegistryEx works on any
 * key opened by its full path, and the delete-all command uses the write protection so that
 * nothing written later brings the settings back.
 */
#include "foundation/nb_registry.h"

#include <algorithm>
#include <cstring>

#include "foundation/texts.h"
#include "resources/text_ids.h"

namespace nb {

// A missing value returns def as given, without clamping it; only a stored value is clamped to
// lo..hi.
int32_t NbRegistry::ReadRegInteger(const std::string& name, int32_t def, int32_t lo, int32_t hi) {
  std::optional<int32_t> v;
  try {
    v = store_.ReadInteger(kSettingsKey, name);
  } catch (const RegistryError&) {
    if (!defaultOnReadError_) throw;
  }
  if (!v) return def;
  // Max first, then Min: with an empty range the upper end wins.
  return std::min(hi, std::max(lo, *v));
}

bool NbRegistry::ReadRegBool(const std::string& name, bool def) {
  // Because the range is 0..1, a stored 5 clamps to 1 and reads true, and a stored -3 clamps to 0
  // and reads false.
  return ReadRegInteger(name, def ? 1 : 0, 0, 1) != 0;
}

std::string NbRegistry::ReadRegString(const std::string& name, const std::string& def) {
  try {
    if (auto s = store_.ReadString(kSettingsKey, name)) return *s;
  } catch (const RegistryError&) {
    if (!defaultOnReadError_) throw;
  }
  return def;
}

bool NbRegistry::ReadRegBinary(const std::string& name, std::span<uint8_t> buf,
                               std::span<const uint8_t> def) {
  // The default goes in first, so a missing key or value, and a stored value shorter than buf,
  // leave default bytes behind. If def is shorter than buf, the bytes past it keep their earlier
  // content.
  if (def.data() != buf.data()) {
    size_t n = std::min(def.size(), buf.size());
    if (n) std::memmove(buf.data(), def.data(), n);
  }
  TRegistryEx r(store_);
  if (!r.OpenKey(kSettingsKey, false)) return false;
  try {
    return r.ReadBinaryExact(name, buf);
  } catch (const RegistryError&) {
    if (!defaultOnReadError_) throw;
    // Back to the default: a failed read may not leave half a value behind.
    if (def.data() != buf.data()) {
      size_t n = std::min(def.size(), buf.size());
      if (n) std::memmove(buf.data(), def.data(), n);
    }
    return false;
  }
}

void NbRegistry::WriteRegInteger(const std::string& name, int32_t value) {
  if (writeProtected_) return;
  // Inside a batch the write only joins the transaction and reaches the store when CommitBatch
  // runs.
  if (batch_) {
    batch_->WriteInteger(kSettingsKey, name, value);
  } else {
    store_.WriteInteger(kSettingsKey, name, value);
  }
}

void NbRegistry::WriteRegBool(const std::string& name, bool value) {
  WriteRegInteger(name, value ? 1 : 0);
}

void NbRegistry::WriteRegString(const std::string& name, const std::string& value) {
  if (writeProtected_) return;
  if (batch_) {
    batch_->WriteString(kSettingsKey, name, value);
  } else {
    store_.WriteString(kSettingsKey, name, value);
  }
}

void NbRegistry::WriteRegBinary(const std::string& name, std::span<const uint8_t> data) {
  if (writeProtected_) return;
  std::vector<uint8_t> bytes(data.begin(), data.end());
  if (batch_) {
    batch_->WriteBinary(kSettingsKey, name, bytes);
  } else {
    store_.WriteBinary(kSettingsKey, name, bytes);
  }
}

void NbRegistry::BeginBatch() {
  // A second BeginBatch keeps the open transaction, so the first CommitBatch ends them both.
  if (!batch_) batch_ = std::make_unique<SettingsStore::Transaction>(store_);
}

void NbRegistry::CommitBatch() {
  // batch_ is emptied before Commit runs, so the registry has left batch mode even when Commit
  // throws.
  std::unique_ptr<SettingsStore::Transaction> batch = std::move(batch_);
  // Nothing is stored after all settings were deleted, also of what waited before.
  if (batch && !writeProtected_) batch->Commit();
}

bool TRegistryEx::OpenKey(const std::string& key, bool canCreate) {
  // Closes first, so a failed open leaves no key open instead of the previous one.
  CloseKey();
  bool ok = canCreate ? store_.CreateKey(key) : store_.KeyExists(key);
  if (ok) {
    key_ = key;
    open_ = true;
  }
  return ok;
}

bool TRegistryEx::ValueExists(const std::string& name) const {
  return open_ && store_.ValueExists(key_, name);
}

bool TRegistryEx::ReadBinaryExact(const std::string& name, std::span<uint8_t> buf) const {
  if (!open_) return false;
  std::optional<std::vector<uint8_t>> data = store_.ReadBinary(key_, name);
  if (!data) return false;
  // A stored value longer than buf is an error, not a truncated read.
  if (data->size() > buf.size())
    throw RegistryError(FormatText("Ungültiger Datentyp für '%s'", {name}));
  if (!data->empty()) std::memcpy(buf.data(), data->data(), data->size());
  return data->size() == buf.size();
}

void TRegistryEx::WriteBinary(const std::string& name, std::span<const uint8_t> data) {
  if (!open_) throw RegistryError(FormatText("Fehler beim Setzen der Daten für '%s'", {name}));
  store_.WriteBinary(key_, name, std::vector<uint8_t>(data.begin(), data.end()));
}

bool DeleteKeyIfEmpty(SettingsStore& store, const std::string& key) {
  return store.DeleteKeyIfEmpty(key);
}

void Action_Files_UninstallExecute(NbRegistry& reg, const UninstallCallbacks& cb) {
  // Without a confirm callback, or with a No answer, nothing is deleted.
  if (!cb.ConfirmYesNo || !cb.ConfirmYesNo(TextId::ConfirmDeleteAllSettings)) return;
  // Set first, so no write of the following steps or of the shut-down brings a value back.
  reg.SetWriteProtected(true);
  if (cb.EndAutoMode) cb.EndAutoMode();
  if (cb.StopClock) cb.StopClock();
  // The parents are tried only after the settings key itself was deleted, and the company key only
  // after the product key went; each goes only if it is empty.
  if (reg.Store().DeleteKey(kSettingsKey)) {
    if (DeleteKeyIfEmpty(reg.Store(), reg::kProductKey))
      DeleteKeyIfEmpty(reg.Store(), reg::kCompanyKey);
  }
  if (cb.CloseMainWindow) cb.CloseMainWindow();
}

}  // namespace nb
