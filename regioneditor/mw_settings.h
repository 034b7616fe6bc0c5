// The main window's settings through the settings component: read at its first activation,
// written when it is destroyed.
#pragma once

#include "regioneditor/reg_var_collection.h"

namespace nb {
class SettingsStore;
}

namespace mw {

class TMainForm;

class MainFormSettings {
 public:
  MainFormSettings(TMainForm& owner, nb::SettingsStore& store);

  // The first time only: the window's place, the picture window's bitmap and the controls;
  // each control follows its value as a change by the user would.
  void ReadOnce();
  // Only once they were read.
  void WriteIfRead();

 private:
  void Read();
  void Write();

  TMainForm& owner_;
  TRegVarCollection regVars_;
  bool activated_ = false;
};

}  // namespace mw
