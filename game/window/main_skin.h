// The skin of the main window: the loaded pictures and tables, the painting of the 129
// elements into the composed picture MainImage, the clock display's character cells, the
// completion indicators and the hit test. It works without a visible window; what it needs of
// the window goes through SkinHost.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

#include <array>
#include <bitset>
#include <cstdint>
#include <exception>
#include <string>

#include "engine/game_state.h"
#include "engine/types.h"
#include "foundation/option_settings.h"
#include "foundation/play/complete_units.h"
#include "foundation/play/elements.h"
#include "foundation/play/play_interfaces.h"
#include "game/window/skin_layout.h"
#include "game/window/skin_loader.h"

namespace nb {

class NbRegistry;
class ResourceModule;
class TImage;

// The font of the digits on the fields: "Arial" is Liberation Sans, "Arial Black" Lato Black;
// a size in points S is a character height of S * 96 / 72 pixels on every screen.
QFont SkinFont(bool black, int32_t points);

// What the skin needs of the window that shows it.
class SkinHost {
 public:
  virtual ~SkinHost() = default;
  virtual QSize ScreenSize() const = 0;
  // The folder the skin libraries are looked for in.
  virtual QString ProgramDir() const = 0;
  virtual void SetWindowGeometry(const QRect& r) = 0;
  // Never empty.
  virtual void SetWindowShape(const QRegion& shape) = 0;
  // The application's error box, given the failure itself so that it keeps its rule.
  virtual void ShowErrorBox(const std::exception& error) = 0;
  // No skin at all could be loaded: the program ends.
  virtual void TerminateApplication() = 0;
  // The help menu's "About skin" item.
  virtual void AboutSkinCaptionChanged(const QString& caption) = 0;
  // Item N (0..8) of the save points' set/recall submenu.
  virtual void SavePointMenuItemChanged(int n, const QString& caption, bool checked) = 0;
};

// The play logic draws its elements, the display and the indicators on it directly.
class MainSkin : public PlayCanvas {
 public:
  MainSkin(const GameState& g, const OptionSettings& options, SkinHost& host, NbRegistry& registry,
           const ResourceModule& program);

  // The composed, visible picture and the three skin bitmaps.
  QImage MainImage;
  QImage ImageNormState;
  QImage ImageExtState;
  QImage ImageActionMask;
  QString SkinName;
  QString SkinRightsNote;
  SkinLayout Layout;
  // The elements drawn in their extended state; a new skin shows each in the state it had.
  std::bitset<kElementCount> ElementStates;
  // The complete columns, rows and blocks the indicators show.
  CompleteUnits LastCompleteSets;

  // The window's shape as last set.
  const QRegion& Shape() const { return shape_; }
  // How often the indicators were composed (each composition is one copy to MainImage).
  int IndicatorCompositions() const { return indicatorCompositions_; }

  // The picture shows on View, which is told of every part drawn anew.
  void ShowOn(TImage& view);

  // ---- Loading ----
  // LoadSkinLibrary with the setting "LastSkinDLL".
  void LoadLastSkin();
  std::string ReadLastSkinName();
  // Name: a file in the program's folder, "" for the built-in skin. True when that skin was
  // loaded; on any failure the error box shows the reason and the built-in skin is loaded.
  // "LastSkinDLL" is written in every case.
  bool LoadSkinLibrary(std::string name);
  // Reads the whole skin, then sizes, centres and shapes the window and repaints the whole
  // picture: every element, the display's characters drawn so far and the indicators; raises a
  // TextIdError for a missing or malformed resource, changing nothing.
  void LoadSkinFromModule(const ResourceModule* module);
  void ApplySkin(LoadedSkin skin);

  // ---- Painting ----
  void PaintElement(int32_t index, bool extended) override;
  void RepaintAllElements();
  void DrawLcdChar(int32_t pos, char ch) override;
  // Composes the indicators again only when Units differ from what they show.
  void DrawCompletionIndicators(const CompleteUnits& units) override;
  void ApplicationActivate() { PaintElement(element::kMoveBar, false); }
  void ApplicationDeactivate() { PaintElement(element::kMoveBar, true); }

  // ---- Hit testing ----
  // Color: red in the lowest byte. The lowest element whose key is its red component, or -1.
  int32_t SkinKeyToElement(uint32_t color) const;
  // The element under the client point (X, Y), or -1 with ekNone and Value -1.
  int32_t HitTestElement(int x, int y, TElementKind& kind, int32_t& value) const;

 private:
  static constexpr int kLcdPositions = lcd::kPositionCount;

  void DrawFieldText(QPainter& p, int field, bool extended);
  void ComposeIndicators(const CompleteUnits& units);
  // The LCD cells under R are drawn again at their next DrawLcdChar.
  void ForgetLcdCellsUnder(const QRect& r);
  void PictureChanged(const QRect& r);

  static constexpr int kLcdUnknown = -3;

  const GameState& g_;
  const OptionSettings& options_;
  SkinHost& host_;
  TImage* view_ = nullptr;
  NbRegistry& registry_;
  const ResourceModule& program_;
  QRegion shape_;
  int indicatorCompositions_ = 0;
  // The glyph each LCD cell shows: the clock sets all its digits every second, and only the
  // cells that change are drawn and repainted.
  std::array<int, kLcdPositions> lcdShown_;
  // The character each display position shows; 0 where bitmap 100 still shows through.
  std::array<char, kLcdPositions> lcdChars_{};
};

}  // namespace nb
