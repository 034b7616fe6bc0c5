// The built-in skin as the game loads it: where its elements are and how they look, for the
// tests that drive the real program on an X server and look at its window.
#pragma once

#include <QImage>
#include <string>

#include "engine/game_state.h"
#include "foundation/nb_registry.h"
#include "foundation/option_settings.h"
#include "foundation/program_module.h"
#include "game/window/main_skin.h"
#include "game/window/skin_resources.h"
#include "platform/settings_store.h"

namespace nb::test {

struct BuiltInSkin {
  SkinLayout Layout;
  QImage Normal;
  QImage Extended;
};

// Loads the built-in skin beside a store at scratchStore that is never written.
inline BuiltInSkin LoadBuiltInSkin(const std::string& scratchStore) {
  class NullSkinHost : public SkinHost {
   public:
    QSize ScreenSize() const override { return {1280, 1024}; }
    QString ProgramDir() const override { return {}; }
    void SetWindowGeometry(const QRect&) override {}
    void SetWindowShape(const QRegion&) override {}
    void ShowErrorBox(const std::exception&) override {}
    void TerminateApplication() override {}
    void AboutSkinCaptionChanged(const QString&) override {}
    void SavePointMenuItemChanged(int, const QString&, bool) override {}
  };
  SettingsStore store(scratchStore);
  GameState g;
  OptionSettings options;
  NbRegistry registry(store);
  NullSkinHost host;
  MainSkin main(g, options, host, registry, ProgramModule());
  main.LoadSkinFromModule(&ProgramModule());
  return {main.Layout, main.ImageNormState, main.ImageExtState};
}

}  // namespace nb::test
