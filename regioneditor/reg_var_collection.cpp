/*
 * Maps variable names to positions in the public name lists, and reads or writes their values as
 * integers under the key built from Author, AppName and Version. Each read or write goes from
 * VarIndex to the index check, then OpenVarKey, then the store. Every failure on the way becomes a
 * RegVarCollException. The Read wrappers turn any exception into the default, while the Write ones
 * let it through.
 */
#include "regioneditor/reg_var_collection.h"

#include <algorithm>
#include <cctype>

namespace mw {
namespace {

// Compares byte by byte after std::tolower, so "ShowCursor" matches "showcursor".
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Also catches the -1 that VarIndex returns for an unknown name.
void CheckIndex(const std::vector<std::string>& list, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(list.size()))
    throw RegVarCollException("Listindex außerhalb des Bereichs");
}

}  // namespace

void TRegVarCollection::SetAuthor(const std::string& v) {
  author_ = v;
  OpenVarKey(false);
}

void TRegVarCollection::SetAppName(const std::string& v) {
  appName_ = v;
  OpenVarKey(false);
}

void TRegVarCollection::SetVersion(const std::string& v) {
  version_ = v;
  OpenVarKey(false);
}

std::string TRegVarCollection::KeyPath() const {
  // Author "A" and AppName "B" with no Version give "\Software\A\B"; Version "1" gives
  // "\Software\A\B\1".
  std::string key = "\\Software\\" + author_ + "\\" + appName_;
  if (!version_.empty()) key += "\\" + version_;
  return key;
}

std::string TRegVarCollection::OpenVarKey(bool raiseIfIncomplete) {
  if (author_.empty() || appName_.empty()) {
    if (raiseIfIncomplete)
      throw RegVarCollException("Zum Anlegen des Schlüssels werden Author und AppName benötigt.");
    return {};
  }
  const std::string key = KeyPath();
  // The key is created only when it is missing, and a failed creation throws even when
  // raiseIfIncomplete is off.
  if (!store_.KeyExists(key) && !store_.CreateKey(key))
    throw RegVarCollException("Schlüssel konnte nicht angelegt werden.");
  return key;
}

int32_t TRegVarCollection::VarIndex(std::vector<std::string>& list, const std::string& name) {
  // A linear search where the first match wins, so a name already listed is not appended again.
  for (size_t i = 0; i < list.size(); ++i)
    if (SameName(list[i], name)) return static_cast<int32_t>(i);
  if (!AutoCreateName) return -1;
  list.push_back(name);
  return static_cast<int32_t>(list.size() - 1);
}

int32_t TRegVarCollection::ReadValue(const std::vector<std::string>& list, int32_t index) {
  CheckIndex(list, index);
  const std::string key = OpenVarKey(true);
  const std::string& name = list[static_cast<size_t>(index)];
  std::optional<int32_t> v;
  try {
    v = store_.ReadInteger(key, name);
  } catch (const nb::RegistryError&) {
    throw RegVarCollException("Ungültiger Datentyp für '" + name + "'");
  }
  // A type error from the store and a missing value both throw, each with its own message.
  if (!v) throw RegVarCollException("Fehler beim Holen der Daten für '" + name + "'");
  return *v;
}

void TRegVarCollection::WriteValue(const std::vector<std::string>& list, int32_t index,
                                   int32_t value) {
  CheckIndex(list, index);
  const std::string key = OpenVarKey(true);
  const std::string& name = list[static_cast<size_t>(index)];
  try {
    store_.WriteInteger(key, name, value);
  } catch (const nb::RegistryError&) {
    throw RegVarCollException("Fehler beim Setzen der Daten für '" + name + "'");
  }
}

bool TRegVarCollection::BoolVarByIndex(int32_t index) {
  // Any nonzero stored value reads as true.
  return ReadValue(BooleanVars, index) != 0;
}

void TRegVarCollection::SetBoolVarByIndex(int32_t index, bool value) {
  WriteValue(BooleanVars, index, value ? 1 : 0);
}

int32_t TRegVarCollection::IntVarByIndex(int32_t index) {
  return ReadValue(IntegerVars, index);
}

void TRegVarCollection::SetIntVarByIndex(int32_t index, int32_t value) {
  WriteValue(IntegerVars, index, value);
}

bool TRegVarCollection::ReadBoolVar(const std::string& name, bool defaultValue) {
  try {
    return BoolVarByIndex(VarIndex(BooleanVars, name));
  } catch (const std::exception&) {
    // Catches every std::exception, so a missing key or a store failure also yields the default.
    return defaultValue;
  }
}

int32_t TRegVarCollection::ReadIntVar(const std::string& name, int32_t defaultValue) {
  try {
    return IntVarByIndex(VarIndex(IntegerVars, name));
  } catch (const std::exception&) {
    return defaultValue;
  }
}

int32_t TRegVarCollection::ReadIntVarInRange(const std::string& name, int32_t defaultValue,
                                             int32_t min, int32_t max) {
  const int32_t v = ReadIntVar(name, defaultValue);
  // A stored 40 with range 1..32 gives 32; the default goes through the same clamp.
  return v < min ? min : (v > max ? max : v);
}

void TRegVarCollection::WriteBoolVar(const std::string& name, bool value) {
  // There is no try here, so write failures reach the caller.
  SetBoolVarByIndex(VarIndex(BooleanVars, name), value);
}

void TRegVarCollection::WriteIntVar(const std::string& name, int32_t value) {
  SetIntVarByIndex(VarIndex(IntegerVars, name), value);
}

}  // namespace mw
