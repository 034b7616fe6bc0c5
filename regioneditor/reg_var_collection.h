// Named Boolean and Integer variables kept as 32-bit integer values in the settings store,
// under "\Software\<Author>\<AppName>[\<Version>]". General: it knows nothing of the editor.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace mw {

class RegVarCollException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TRegVarCollection {
 public:
  explicit TRegVarCollection(nb::SettingsStore& store) : store_(store) {}

  const std::string& Author() const { return author_; }
  const std::string& AppName() const { return appName_; }
  const std::string& Version() const { return version_; }
  // Each writer opens the key at once when Author and AppName are both set.
  void SetAuthor(const std::string& v);
  void SetAppName(const std::string& v);
  void SetVersion(const std::string& v);

  bool AutoCreateName = false;
  std::vector<std::string> BooleanVars;
  std::vector<std::string> IntegerVars;
  std::vector<std::string> StringVars;
  std::vector<std::string> BinaryVars;

  // The variable key, created when missing. Empty when Author or AppName is empty and
  // RaiseIfIncomplete is off.
  std::string OpenVarKey(bool raiseIfIncomplete);
  // Position of Name (letter case ignored); appended first with AutoCreateName, else -1.
  int32_t VarIndex(std::vector<std::string>& list, const std::string& name);

  bool BoolVarByIndex(int32_t index);
  void SetBoolVarByIndex(int32_t index, bool value);
  int32_t IntVarByIndex(int32_t index);
  void SetIntVarByIndex(int32_t index, int32_t value);

  // Any failure gives Default.
  bool ReadBoolVar(const std::string& name, bool defaultValue);
  int32_t ReadIntVar(const std::string& name, int32_t defaultValue);
  // The default is clamped too.
  int32_t ReadIntVarInRange(const std::string& name, int32_t defaultValue, int32_t min,
                            int32_t max);
  // Failures are passed on.
  void WriteBoolVar(const std::string& name, bool value);
  void WriteIntVar(const std::string& name, int32_t value);

  std::string KeyPath() const;

 private:
  int32_t ReadValue(const std::vector<std::string>& list, int32_t index);
  void WriteValue(const std::vector<std::string>& list, int32_t index, int32_t value);

  nb::SettingsStore& store_;
  std::string author_;
  std::string appName_;
  std::string version_;
};

}  // namespace mw
