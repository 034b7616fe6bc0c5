/*
 * Draws the main window from a skin read out of a resource module (the program's own, or a library
 * file in its folder) and finds the element under a point. ApplySkin takes the normal, extended
 * and mask bitmaps and the layout. PaintElement copies each element's rectangle from the normal or
 * extended bitmap into MainImage, and DrawLcdChar copies glyphs from the extended bitmap into the
 * display cells. lcdShown_ caches each cell's glyph and is reset under anything drawn over it, and
 * every drawn rectangle reaches the view through PictureChanged.
 */
#include "game/window/main_skin.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include <exception>

#include "foundation/nb_registry.h"
#include "foundation/play/stored_layouts.h"
#include "foundation/play/text_id_error.h"
#include "foundation/texts.h"
#include "game/window/frame_controls.h"
#include "game/window/skin_resources.h"
#include "platform/pe_module.h"
#include "platform/resource_module.h"

namespace nb {

namespace {

// The indicator places: the columns', then the rows', then the blocks'.
constexpr int kUnitsPerKind = 9;

// The fields are kCellCount consecutive element indices starting at element::kField.
bool IsField(int index) {
  return index >= element::kField && index < element::kField + kCellCount;
}

// A skin library is named by its file name alone: anything that reaches another folder is not
// a skin of the program's folder.
bool IsPlainFileName(const std::string& name) {
  // Rejects forward and back slashes and any "..", so the name cannot leave the program's folder
  // once it is joined to ProgramDir.
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find("..") == std::string::npos;
}

}  // namespace

QFont SkinFont(bool black, int32_t points) {
  QFont font;
  font.setFamilies({black ? QStringLiteral("Lato") : QStringLiteral("Liberation Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setWeight(black ? QFont::Black : QFont::Normal);
  font.setStyle(QFont::StyleNormal);
  // Points become pixels at 96 per 72, so 12 points give 16 pixels; a result below 1 is raised to
  // 1, so a tiny field still gets a valid font.
  font.setPixelSize(std::max(1, MulDiv(points, 96, 72)));
  return font;
}

MainSkin::MainSkin(const GameState& g, const OptionSettings& options, SkinHost& host,
                   NbRegistry& registry, const ResourceModule& program)
    : g_(g), options_(options), host_(host), registry_(registry), program_(program) {
  // Every cell starts as unknown, so the first DrawLcdChar of each position always draws.
  lcdShown_.fill(kLcdUnknown);
}

// ---- Loading ----

void MainSkin::ShowOn(TImage& view) {
  view_ = &view;
  view.SetPicture(&MainImage);
}

void MainSkin::PictureChanged(const QRect& r) {
  if (view_) view_->PictureChanged(r);
}

void MainSkin::LoadLastSkin() {
  std::string name;
  try {
    name = ReadLastSkinName();
  } catch (const RegistryError& e) {
    // A stray value must not leave the window without a skin: the built-in one follows.
    host_.ShowErrorBox(e);
  }
  LoadSkinLibrary(name);
}

std::string MainSkin::ReadLastSkinName() {
  return registry_.ReadRegString(reg::kLastSkinDLL, "");
}

// Name is taken by value because it is cleared on failure; the empty name, meaning the built-in
// skin, is then written for the next start.
bool MainSkin::LoadSkinLibrary(std::string name) {
  bool result = true;
  try {
    if (name.empty()) {
      LoadSkinFromModule(&program_);
    } else {
      if (!IsPlainFileName(name)) throw TextIdError(TextId::SkinLibraryMissing);
      const QString path = host_.ProgramDir() + QLatin1Char('/') + QString::fromStdString(name);
      // A missing file and a module that cannot be opened raise different texts; both end in the
      // fallback below.
      if (!QFileInfo(path).isFile()) throw TextIdError(TextId::SkinLibraryMissing);
      std::unique_ptr<ResourceModule> module = OpenPeResourceModuleFile(path.toStdString());
      if (!module) throw TextIdError(TextId::SkinLibraryNotLoaded);
      // The library is read and released at once, whether that succeeded or not.
      LoadSkinFromModule(module.get());
    }
  } catch (const std::exception& e) {
    host_.ShowErrorBox(e);
    result = false;
    name.clear();
    // The built-in skin is the last fallback; if it fails as well there is no picture to show, and
    // the host ends the program.
    try {
      LoadSkinFromModule(&program_);
    } catch (const std::exception&) {
      host_.TerminateApplication();
    }
  }
  try {
    registry_.WriteRegString(reg::kLastSkinDLL, name);
  } catch (const RegistryError& e) {
    host_.ShowErrorBox(e);
  }
  return result;
}

void MainSkin::LoadSkinFromModule(const ResourceModule* module) {
  ApplySkin(LoadSkin(module));
}

void MainSkin::ApplySkin(LoadedSkin skin) {
  SkinName = std::move(skin.Name);
  SkinRightsNote = std::move(skin.RightsNote);
  host_.AboutSkinCaptionChanged(
      QString::fromStdString(FormatId(TextId::AboutSkinMenu, {SkinName.toStdString()})));
  ImageNormState = std::move(skin.NormState);
  ImageExtState = std::move(skin.ExtState);
  ImageActionMask = std::move(skin.ActionMask);

  const int w = ImageNormState.width(), h = ImageNormState.height();
  const QSize screen = host_.ScreenSize();
  // Centres the window on the screen: a 400-pixel-wide skin on a 1920-pixel screen is placed at x
  // = 760.
  host_.SetWindowGeometry(QRect((screen.width() - w) / 2, (screen.height() - h) / 2, w, h));
  // A detached copy, so drawing into MainImage never alters the normal-state bitmap that later
  // paints read from.
  MainImage = ImageNormState.copy();
  // The new picture shows none of the old glyphs, so every display cell must be drawn again.
  lcdShown_.fill(kLcdUnknown);
  Layout = skin.Layout;
  shape_ = std::move(skin.Shape);
  host_.SetWindowShape(shape_);

  // Each element is drawn in the state that ElementStates kept from the old skin.
  RepaintAllElements();
  // The display and the indicators show in the new skin what they showed in the old one, so
  // the window looks as a start with this skin would show the same game.
  for (int pos = 0; pos < kLcdPositions; ++pos)
    if (const char ch = lcdChars_[static_cast<size_t>(pos)]) DrawLcdChar(pos, ch);
  // Called directly, past the comparison in DrawCompletionIndicators: LastCompleteSets already
  // equals these units, so that comparison would skip them.
  if (LastCompleteSets != CompleteUnits{}) ComposeIndicators(LastCompleteSets);
  // The frame and everything else of bitmap 100 is new as well: the whole window repaints.
  PictureChanged(MainImage.rect());
}

// ---- Painting ----

void MainSkin::PaintElement(int32_t index, bool extended) {
  if (index < 0 || index >= kElementCount) return;
  ElementStates[static_cast<size_t>(index)] = extended;

  // The save point's menu item follows its state even when no picture is loaded. Extended means a
  // recall caption and a checked item, otherwise a store caption; the caption numbers from 1, so n
  // = 0 shows as 1.
  if (index >= element::kSavePoint && index < element::kSavePoint + kSavePointCount) {
    const int n = index - element::kSavePoint;
    host_.SavePointMenuItemChanged(
        n,
        QString::fromStdString(FormatId(
            extended ? TextId::RecallSavePointMenu : TextId::StoreSavePointMenu, {int64_t{n + 1}})),
        extended);
  }
  if (MainImage.isNull()) return;

  const QImage& source = extended ? ImageExtState : ImageNormState;
  const TRect whole = Layout.ElementRects[static_cast<size_t>(index)];
  TRect r = whole;
  QPainter p(&MainImage);
  // The selected field gets a frame: a rounded rectangle in the frame colour, then the bitmap
  // drawn only inside a rectangle 2 pixels smaller on each side, so 10..40 becomes 12..38.
  if (IsField(index) && index - element::kField == g_.SelIndex) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(SkinColorToRgb(Layout.LcdLayout.Colors[lcd::kColorFrame])));
    p.drawRoundedRect(ToQRect(r), 1, 1);
    r = TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2};
  }
  if (!r.IsEmpty()) p.drawImage(ToQRect(r), source, ToQRect(r));
  if (IsField(index)) DrawFieldText(p, index - element::kField, extended);
  p.end();
  // The element's bitmap may cover display cells, so those cells are drawn again at their next
  // DrawLcdChar.
  ForgetLcdCellsUnder(ToQRect(whole));
  PictureChanged(ToQRect(whole));
}

void MainSkin::ForgetLcdCellsUnder(const QRect& r) {
  for (int pos = 0; pos < kLcdPositions; ++pos)
    if (ToQRect(Layout.LcdLayout.Positions[static_cast<size_t>(pos)]).intersects(r))
      lcdShown_[static_cast<size_t>(pos)] = kLcdUnknown;
}

void MainSkin::DrawFieldText(QPainter& p, int field, bool extended) {
  const CellMask mask = g_.Board.Cells[static_cast<size_t>(field)];
  // Bit d of the mask stands for digit d, and bit 0 is not read. Digits not in the mask become
  // spaces, so bits 3 and 7 leave "  3   7  " with a count of 2.
  QString digits = QStringLiteral("123456789");
  int count = 0;
  for (int d = 1; d <= 9; ++d) {
    if (mask & (1u << d))
      ++count;
    else
      digits[d - 1] = QLatin1Char(' ');
  }
  if (count == 0) return;

  // One candidate on an unmarked field shows as one large digit; a marked field shows even a
  // single candidate in the small grid.
  const bool single = count == 1 && !g_.Board.Marked.Test(field);
  const TRect t = Layout.FieldTextRects[static_cast<size_t>(field)];
  const int w = t.Width(), h = t.Height();
  const int color =
      extended ? lcd::kColorGiven : (single ? lcd::kColorSingle : lcd::kColorCandidate);
  p.setPen(QColor(SkinColorToRgb(Layout.LcdLayout.Colors[static_cast<size_t>(color)])));
  p.setBrush(Qt::NoBrush);

  if (single) {
    // The single digit is half the text rectangle's height in points; a height that gives 0 draws
    // nothing.
    const int32_t points = MulDiv(h, 50, 100);
    if (points <= 0) return;
    p.setFont(SkinFont(true, points));
    for (QChar c : digits)
      if (c != QLatin1Char(' ')) p.drawText(ToQRect(t), Qt::AlignCenter, QString(c));
    return;
  }

  const int32_t points = MulDiv(h, 26, 100);
  if (points <= 0) return;
  // Candidates are about a quarter of the height, and from 11 points on they use the black font.
  const QFont font = SkinFont(points >= 11, points);
  p.setFont(font);
  const QFontMetrics fm(font);
  const int tw = fm.horizontalAdvance(QLatin1Char('0')), th = fm.height();
  const int hw = tw - tw / 2, hh = th - th / 2;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      const QChar ch = digits[3 * r + c];
      if (ch == QLatin1Char(' ')) continue;
      // With ShowInvNumBlock the rows are flipped, so 1 2 3 go to the bottom row and 7 8 9 to the
      // top.
      const int rr = options_.ShowInvNumBlock ? 2 - r : r;
      // Centres sit at 1/6, 3/6 and 5/6 of the rectangle: w = 60 gives x offsets of 10, 30 and 50;
      // y is drawn one pixel higher.
      const int x = t.Left + MulDiv(w, 2 * c + 1, 6);
      const int y = t.Top + MulDiv(h, 2 * rr + 1, 6) - 1;
      p.drawText(QRect(x - hw, y - hh, 2 * hw, 2 * hh), Qt::AlignCenter, QString(ch));
    }
  }
}

void MainSkin::RepaintAllElements() {
  for (int i = 0; i < kElementCount; ++i) PaintElement(i, ElementStates[static_cast<size_t>(i)]);
}

void MainSkin::DrawLcdChar(int32_t pos, char ch) {
  if (pos < 0 || pos >= kLcdPositions) return;
  constexpr int kNothing = -1, kBlank = -2;
  int glyph = kNothing;
  // Positions 1 and 4 take only a colon or a blank, position 7 only a comma or a blank, and the
  // others a digit or a minus; any other character is ignored and not remembered.
  if (pos == 1 || pos == 4) {
    if (ch == ':') glyph = lcd::kGlyphColon;
    if (ch == ' ') glyph = kBlank;
  } else if (pos == 7) {
    if (ch == ',') glyph = lcd::kGlyphComma;
    if (ch == ' ') glyph = kBlank;
  } else {
    if (ch >= '0' && ch <= '9') glyph = ch - '0';
    if (ch == '-') glyph = lcd::kGlyphMinus;
  }
  if (glyph == kNothing) return;
  // Remembered before the picture check, so ApplySkin can draw it into a picture loaded later.
  lcdChars_[static_cast<size_t>(pos)] = ch;
  if (MainImage.isNull()) return;
  if (lcdShown_[static_cast<size_t>(pos)] == glyph) return;

  const TRect p = Layout.LcdLayout.Positions[static_cast<size_t>(pos)];
  QPainter painter(&MainImage);
  if (glyph == kBlank) {
    painter.fillRect(ToQRect(p),
                     QColor(SkinColorToRgb(Layout.LcdLayout.Colors[lcd::kColorBackground])));
  } else {
    const TRect g = Layout.LcdLayout.Glyphs[static_cast<size_t>(glyph)];
    // A glyph rectangle whose size differs from the cell draws nothing, and lcdShown_ keeps its
    // old value.
    if (g.Width() != p.Width() || g.Height() != p.Height()) return;
    painter.drawImage(ToQRect(p), ImageExtState, ToQRect(g));
  }
  painter.end();
  lcdShown_[static_cast<size_t>(pos)] = glyph;
  PictureChanged(ToQRect(p));
}

void MainSkin::DrawCompletionIndicators(const CompleteUnits& units) {
  // Unchanged units cost nothing; LastCompleteSets is updated only after the composition.
  if (units == LastCompleteSets) return;
  ComposeIndicators(units);
  LastCompleteSets = units;
}

void MainSkin::ComposeIndicators(const CompleteUnits& units) {
  const QRect area = ToQRect(Layout.IndicatorArea);
  const QRect visible = area.intersected(MainImage.rect());
  if (!visible.isEmpty()) {
    // Composed off-screen and copied in one piece; only the part that lands on the picture is
    // composed, in coordinates relative to the indicator area.
    QImage tmp(visible.size(), QImage::Format_RGB32);
    tmp.fill(Qt::black);
    // Local is the visible part in indicator-area coordinates; with the painter translated by its
    // negative, tmp's pixel (0,0) is where that part starts.
    const QRect local = visible.translated(-area.topLeft());
    QPainter tp(&tmp);
    tp.translate(-local.topLeft());
    tp.drawImage(local, ImageNormState, visible);
    // Bit k of each set is unit k (0..8); its place is IndicatorRects[kind * 9 + k], and the
    // picture copied into it is that kind's single picture in the extended bitmap.
    const uint16_t sets[3] = {units.Cols, units.Rows, units.Blocks};
    for (int kind = 0; kind < 3; ++kind) {
      const QRect picture =
          ToQRect(Layout.IndicatorRects[static_cast<size_t>(indicator::kColumnPicture + kind)]);
      for (int k = 0; k < kUnitsPerKind; ++k) {
        if (!(sets[kind] & (1u << k))) continue;
        const QRect place =
            ToQRect(Layout.IndicatorRects[static_cast<size_t>(kind * kUnitsPerKind + k)]);
        if (!place.isEmpty() && !picture.isEmpty()) tp.drawImage(place, ImageExtState, picture);
      }
    }
    tp.end();
    // Only the 27 places reach the window: a skin may lay its indicators around the board or
    // anything else, and what lies between them belongs to the elements there.
    QRegion places;
    for (int i = 0; i < indicator::kPlaceCount; ++i)
      places += ToQRect(Layout.IndicatorRects[static_cast<size_t>(i)]).translated(area.topLeft());
    places &= visible;
    QPainter p(&MainImage);
    p.setClipRegion(places);
    p.drawImage(visible.topLeft(), tmp);
    p.end();
    ++indicatorCompositions_;
    for (const QRect& r : places) ForgetLcdCellsUnder(r);
    PictureChanged(places.boundingRect());
  }
}

// ---- Hit testing ----

int32_t MainSkin::SkinKeyToElement(uint32_t color) const {
  // Only the low byte counts; the loop returns the lowest element with that key, so among
  // duplicate keys the first one is hit.
  const uint16_t red = color & 0xFF;
  for (int i = 0; i < kElementCount; ++i)
    if (Layout.SkinColorKeys[static_cast<size_t>(i)] == red) return i;
  return -1;
}

int32_t MainSkin::HitTestElement(int x, int y, TElementKind& kind, int32_t& value) const {
  // A point outside the mask is tested as red 255, so it hits only an element keyed 255.
  uint32_t color = 0xFF;  // outside the mask: red 255
  if (ImageActionMask.valid(x, y)) color = static_cast<uint32_t>(qRed(ImageActionMask.pixel(x, y)));
  const int32_t e = SkinKeyToElement(color);
  kind = ekNone;
  value = -1;
  if (e < 0) return -1;
  if (e < element::kAddDigit) {
    kind = ekRemoveDigit;
    value = e + 1;
  } else if (e < element::kSetDigit) {
    kind = ekAddDigit;
    value = e - 8;
  } else if (e < element::kSavePoint) {
    kind = ekSetDigit;
    value = e - 17;
  } else if (e < element::kMenuButton) {
    kind = ekSavePoint;
    value = e - element::kSavePoint;
  } else if (e < element::kField) {
    kind = ekMenuButton;
    value = e - element::kMenuButton;
  } else if (e < element::kClose) {
    kind = ekField;
    value = e - element::kField;
  } else {
    kind = ekWindowButton;
    value = e - element::kClose;
  }
  return e;
}

}  // namespace nb
