// skingen: draws the built-in skin, the dialog texture, the status icons, the collection's
// dialog pictures, the example skin library's artwork and the programs' icons, and writes them
// with the skin tables into a resources folder.
//
//   skingen [--preview DIR] RESOURCES_DIR
//
// The output is committed; running the program again gives the same bytes.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QStringList>

#include <cstdio>
#include <string>
#include <vector>

#include "dialog_art.h"
#include "draw_util.h"
#include "image_codecs.h"
#include "program_icons.h"
#include "region_script.h"
#include "skin_art.h"
#include "skin_tables.h"
#include "status_icons.h"

namespace {

using namespace skingen;

// Creates the parent folders first. Both a failed open and a short write print the path and return
// false. Callers collect the results with &=, so one failure does not stop the other writes.
bool WriteFile(const QString& path, const std::vector<uint8_t>& data) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      f.write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size())) !=
          static_cast<qint64>(data.size())) {
    std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

// The text goes out byte for byte; the file is not opened in text mode, so line endings are not
// translated.
bool WriteFile(const QString& path, const std::string& text) {
  return WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// After conversion to RGB32, the top byte is masked off, leaving the 0x00RRGGBB pixels EncodeBmp24
// expects.
RgbImage ToRgb(const QImage& image) {
  const QImage src = image.convertToFormat(QImage::Format_RGB32);
  RgbImage out{src.width(), src.height(), {}};
  out.pixels.reserve(static_cast<size_t>(src.width()) * src.height());
  for (int y = 0; y < src.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    for (int x = 0; x < src.width(); ++x) out.pixels.push_back(row[x] & 0xFFFFFF);
  }
  return out;
}

// Expects kSkinWidth * kSkinHeight indices. kMaskNone is white; other keys get hue (i * 47) mod
// 360, so neighbouring keys differ. Their brightness comes from bits 16–23 of the palette entry.
// Example: key 3 has hue 141.
QImage MaskPreview(const std::vector<uint8_t>& mask, const std::vector<uint32_t>& palette) {
  QImage img(kSkinWidth, kSkinHeight, QImage::Format_RGB32);
  for (int y = 0; y < kSkinHeight; ++y) {
    for (int x = 0; x < kSkinWidth; ++x) {
      const uint8_t i = mask[static_cast<size_t>(y) * kSkinWidth + x];
      // Spread the keys over the hues so neighbours can be told apart.
      img.setPixel(x, y,
                   i == kMaskNone
                       ? 0xFFFFFFFF
                       : QColor::fromHsv((i * 47) % 360, 160, 60 + (palette[i] >> 16) % 180).rgb());
    }
  }
  return img;
}

// What the game shows with a puzzle under way, for judging the artwork.
QImage GamePreview(const SkinTables& t, const SkinImages& art) {
  // Paints on a copy, so the artwork itself is unchanged.
  QImage out = art.normal.copy();
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  // Takes an area of the extended picture and draws it into the target rectangle; used for given
  // cells, the LCD glyphs and the other copied areas below.
  auto copy = [&](const SmallRect& src, const SmallRect& dst) {
    p.drawImage(QRect(dst.x, dst.y, dst.w, dst.h), art.extended, QRect(src.x, src.y, src.w, src.h));
  };
  // Colour table entries hold red in the low byte, the reverse of 0x00RRGGBB.
  auto color = [&](int i) {
    const uint32_t c = t.colors[i];
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  };
  // One digit per field in field order, where '0' is an empty field.
  const char* puzzle =
      "040007000006900400002006075790300020003000600010005034180700200004009800000400090";
  const int selected = 20;
  for (int f = 0; f < element::kFieldCount; ++f) {
    const SmallRect& r = t.elements[element::kField + f];
    const SmallRect& tr = t.fieldText[f];
    const bool given = puzzle[f] != '0';
    // The selected field is filled with colour 4. Its inside, 2 pixels in, is then redrawn from
    // the extended or the normal picture, leaving a 2-pixel frame of that colour.
    if (f == selected) {
      p.setPen(Qt::NoPen);
      p.setBrush(color(4));
      p.drawRoundedRect(QRect(r.x, r.y, r.w, r.h), 1, 1);
      const SmallRect in{int16_t(r.x + 2), int16_t(r.y + 2), int16_t(r.w - 4), int16_t(r.h - 4)};
      p.drawImage(QRect(in.x, in.y, in.w, in.h), given ? art.extended : art.normal,
                  QRect(in.x, in.y, in.w, in.h));
    } else if (given) {
      copy(r, r);
    }
    const QRectF box(tr.x, tr.y, tr.w, tr.h);
    if (given) {
      p.fillPath(CenteredGlyphs(Face::SansBold, 32, QString(QChar(puzzle[f])), box.center()),
                 color(2));
    } else if (f == 2 || f == 30) {
      p.fillPath(CenteredGlyphs(Face::SansBold, 32, f == 2 ? "8" : "5", box.center()), color(3));
    } else if (f % 4 == 1) {
      for (int d = 1; d <= 9; ++d) {
        if ((f + d) % 3 == 0) continue;
        // Digit d sits at row (d - 1) / 3 and column (d - 1) % 3, centred in thirds of the box; 5
        // lands in the middle.
        const int rr = (d - 1) / 3, cc = (d - 1) % 3;
        const QPointF at(box.left() + box.width() * (2 * cc + 1) / 6,
                         box.top() + box.height() * (2 * rr + 1) / 6);
        p.fillPath(CenteredGlyphs(Face::SansBold, 13, QString::number(d), at), color(1));
      }
    }
  }
  // The display reads "0:12:34,5 042".
  const int glyphAt[lcd::kPositionCount] = {
      0, lcd::kGlyphColon, 1, 2, lcd::kGlyphColon, 3, 4, lcd::kGlyphComma, 5, 0, 4, 2};
  // Each display position gets the glyph listed for it in glyphAt.
  for (int i = 0; i < lcd::kPositionCount; ++i) copy(t.lcdGlyphs[glyphAt[i]], t.lcdPositions[i]);
  // Copies a few indicator and element areas from the extended picture onto their own or other
  // slots, so the preview shows that look.
  copy(t.indicators[indicator::kColumnPicture], t.indicators[4]);
  copy(t.indicators[indicator::kRowPicture], t.indicators[9 + 2]);
  copy(t.indicators[indicator::kBlockPicture], t.indicators[18 + 6]);
  for (int e : {27, 28, 31, 36 + 3, 36 + 4, 126}) copy(t.elements[e], t.elements[e]);
  copy(t.elements[9 + 4], t.elements[9 + 4]);
  return out;
}

// Paints the skin once and encodes the three bitmaps both branches share. The built-in skin goes
// into numbered resource files; the other goes into named files plus a region script. All writes
// are tried; the result is false if any failed.
bool WriteSkin(const QString& dir, const SkinTables& t, const Theme& theme, bool builtIn,
               const QString& preview) {
  const SkinImages art = PaintSkin(t, theme);
  const std::vector<uint8_t> mask = MaskIndices(t);
  const std::vector<uint32_t> palette = MaskPalette(t);
  const auto bmpNormal = EncodeBmp24(ToRgb(art.normal));
  const auto bmpExtended = EncodeBmp24(ToRgb(art.extended));
  const auto bmpMask = EncodeBmpRle8(kSkinWidth, kSkinHeight, mask, palette);
  bool ok = true;
  if (builtIn) {
    // The program's resources are found by the number in their file name.
    auto bitmap = [&dir](uint32_t id) { return dir + QStringLiteral("/bitmaps/%1.bmp").arg(id); };
    auto rcdata = [&dir](uint32_t id) { return dir + QStringLiteral("/rcdata/%1.bin").arg(id); };
    ok &= WriteFile(bitmap(skinres::kNormState), bmpNormal);
    ok &= WriteFile(bitmap(skinres::kExtState), bmpExtended);
    ok &= WriteFile(bitmap(skinres::kActionMask), bmpMask);
    ok &= WriteFile(rcdata(skinres::kColorKeys), ColorKeysData(t));
    ok &= WriteFile(rcdata(skinres::kElementRects), ElementRectsData(t));
    ok &= WriteFile(rcdata(skinres::kFieldTextRects), FieldTextRectsData(t));
    ok &= WriteFile(rcdata(skinres::kLcdLayout), LcdLayoutData(t));
    ok &= WriteFile(rcdata(skinres::kIndicators), IndicatorsData(t));
    ok &= WriteFile(rcdata(skinres::kWndMaskAdd), PolygonListData(t.addPolygons));
  } else {
    const QString ex = dir + "/skins/example/";
    ok &= WriteFile(ex + "normal.bmp", bmpNormal);
    ok &= WriteFile(ex + "extended.bmp", bmpExtended);
    ok &= WriteFile(ex + "mask.bmp", bmpMask);
    ok &= WriteFile(ex + "colorkeys.bin", ColorKeysData(t));
    ok &= WriteFile(ex + "elementrects.bin", ElementRectsData(t));
    ok &= WriteFile(ex + "fieldtextrects.bin", FieldTextRectsData(t));
    ok &= WriteFile(ex + "lcdlayout.bin", LcdLayoutData(t));
    ok &= WriteFile(ex + "indicators.bin", IndicatorsData(t));
    ok &= WriteFile(ex + "regions.rc", RegionScript(t.addPolygons, t.subPolygons));
  }
  if (!preview.isEmpty()) {
    // The preview prefix depends only on builtIn, not on the theme.
    const QString name = builtIn ? "builtin" : "night";
    QDir().mkpath(preview);
    art.normal.save(preview + "/" + name + "-normal.png");
    art.extended.save(preview + "/" + name + "-extended.png");
    MaskPreview(mask, palette).save(preview + "/" + name + "-mask.png");
    GamePreview(t, art).save(preview + "/" + name + "-game.png");
  }
  return ok;
}

// Labels drawn the way the dialogs draw them: a black shadow and the text two pixels up and
// left of it.
void ShadowedLabel(QPainter& p, const QRect& shadow, const QString& text, const QColor& colour,
                   int pixelSize, Qt::Alignment align) {
  // Uses an installed font through QFont, not the outline text of the drawing helpers, so these
  // previews depend on the fonts on the machine.
  QFont f(QStringLiteral("Liberation Serif"));
  f.setPixelSize(pixelSize);
  f.setBold(true);
  f.setItalic(true);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(shadow, align | Qt::AlignTop, text);
  p.setPen(colour);
  p.drawText(shadow.translated(-2, -2), align | Qt::AlignTop, text);
}

// The two picture dialogs as they look in use, the switches and the LEDs enlarged.
void DialogPreviews(const QString& dir, const std::vector<DialogPicture>& pictures,
                    const QImage& texture) {
  // Linear search by id; an id not in the list gives a null image.
  auto picture = [&](uint32_t id) {
    for (const DialogPicture& d : pictures)
      if (d.id == id) return d.image;
    return QImage();
  };
  {
    QImage hall = picture(121).copy();
    QPainter p(&hall);
    p.setRenderHint(QPainter::TextAntialiasing);
    ShadowedLabel(p, kHallOfFameTitleShadow, "Sudoku Nr. 17", QColor(102, 255, 0), 21,
                  Qt::AlignHCenter);
    QString names, times, counts;
    const char* who[] = {"Anna", "Bernd", "Chris", "Dora"};
    for (int i = 0; i < 10; ++i) {
      // Ten lines each. The first four hold a name with 30, 28, 26 and 24 leader dots, minutes 04,
      // 07, 10 and 13, and counts 96, 103, 110 and 117; the rest are blank rows with 44 dots.
      names += QString(i < 4 ? who[i] : "") + " " + QString(i < 4 ? 30 - 2 * i : 44, '.') + ":\n";
      times += i < 4 ? QString("0:%1:12.4\n").arg(4 + 3 * i, 2, 10, QChar('0')) : "0:00:00.0\n";
      counts += i < 4 ? QString("[%1]\n").arg(96 + 7 * i) : "[000]\n";
    }
    ShadowedLabel(p, kHallOfFameNamesShadow, names, QColor(255, 210, 0), 27, Qt::AlignRight);
    ShadowedLabel(p, kHallOfFameTimesShadow, times, QColor(255, 210, 0), 27, Qt::AlignLeft);
    ShadowedLabel(p, kHallOfFameCountsShadow, counts, QColor(255, 210, 0), 27, Qt::AlignLeft);
    p.drawImage(kHallOfFameSwitch.topLeft(), picture(125));
    p.end();
    hall.save(dir + "/dialog-halloffame.png");
  }
  {
    QImage end = picture(122).copy();
    QPainter p(&end);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::yellow);
    p.drawText(kEndGameNameEdit.adjusted(2, 0, 0, 0), Qt::AlignVCenter, "Kelvora");
    p.drawImage(kEndGameSwitch.topLeft(), picture(124));
    p.end();
    end.save(dir + "/dialog-endgame.png");
  }
  {
    // Switches off and on in both colourings, then the LEDs on the dialog texture, all x3.
    QImage strip(4 * 100 * 3, 50 * 3 + 35 * 3, QImage::Format_RGB32);
    // Makes a 1200 × 255 strip: four 300-wide cells of switches enlarged to 276 × 126, with the
    // LEDs in a row from y = 160.
    QPainter p(&strip);
    p.drawTiledPixmap(strip.rect(), QPixmap::fromImage(texture));
    for (int i = 0; i < 4; ++i)
      p.drawImage(QRect(i * 300 + 6, 12, 92 * 3, 42 * 3), picture(123 + i));
    for (int i = 0; i < 4; ++i) {
      QImage led = picture(127 + i).convertToFormat(QImage::Format_ARGB32);
      // The bottom-left pixel is taken as the matte, and every pixel of that exact colour becomes
      // transparent so the texture shows through.
      const QRgb key = led.pixel(0, led.height() - 1);
      for (int y = 0; y < led.height(); ++y)
        for (int x = 0; x < led.width(); ++x)
          if (led.pixel(x, y) == key) led.setPixel(x, y, 0);
      p.drawImage(QRect(i * 90 + 20, 160, 75, 75), led);
    }
    p.end();
    strip.save(dir + "/dialog-controls.png");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults to the offscreen platform so no display is needed; a value already set is respected.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments().mid(1);
  QString preview;
  // --preview is recognised only as the first argument and needs a directory after it.
  if (args.size() >= 2 && args[0] == "--preview") {
    preview = args[1];
    args = args.mid(2);
  }
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: skingen [--preview DIR] RESOURCES_DIR\n");
    return 2;
  }
  const QString out = args[0];
  QString missing;
  // Every painter below draws text from the loaded fonts, so nothing is written unless all files
  // were read.
  if (!LoadFonts(&missing)) {
    std::fprintf(stderr, "skingen: font file missing: %s (fonts-lato, fonts-liberation2)\n",
                 qPrintable(missing));
    return 1;
  }

  // The built-in skin uses the wood theme and the example skin the night theme; ok collects every
  // failure without stopping.
  bool ok = WriteSkin(out, BuiltInTables(), WoodTheme(), true, preview);
  ok &= WriteSkin(out, NightTables(), NightTheme(), false, preview);

  const QImage texture = PaintDialogTexture();
  ok &= WriteFile(out + "/bitmaps/120.bmp", EncodeBmp24(ToRgb(texture)));

  const std::vector<DialogPicture> pictures = PaintDialogPictures(WoodTheme(), DialogTextureMean());
  for (const DialogPicture& d : pictures)
    ok &= WriteFile(out + QString("/bitmaps/%1.bmp").arg(d.id), EncodeBmp24(ToRgb(d.image)));
  if (!preview.isEmpty()) DialogPreviews(preview, pictures, texture);

  for (const StatusIcon& icon : PaintStatusIcons(DialogTextureMean())) {
    ok &= WriteFile(out + "/icons/" + icon.fileName,
                    EncodeAnimatedGif(kIconSize, kIconSize, icon.frames));
    if (!preview.isEmpty()) {
      // All frames side by side, enlarged, on the dialog texture.
      const int n = static_cast<int>(icon.frames.size());
      // One 104-pixel cell per frame, with the frame enlarged to 88 pixels.
      QImage strip(n * 26 * 4, 26 * 4, QImage::Format_RGB32);
      QPainter p(&strip);
      p.drawTiledPixmap(strip.rect(), QPixmap::fromImage(texture));
      for (int i = 0; i < n; ++i) {
        p.drawImage(QRect(i * 104 + 8, 8, 88, 88), FrameImage(icon.frames[i]));
      }
      p.end();
      strip.save(preview + "/icon-" + QString(icon.fileName).replace(".gif", ".png"));
    }
  }
  // Program icons are saved as PNG through Qt, not through the codecs.
  for (const ProgramIcon& icon : PaintProgramIcons()) {
    const QString path = out + "/icons/" + QString::fromStdString(icon.fileName);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!icon.image.save(path, "PNG")) {
      std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
      ok = false;
    }
  }
  if (!preview.isEmpty()) {
    QImage tiled(384, 256, QImage::Format_RGB32);
    QPainter p(&tiled);
    p.drawTiledPixmap(tiled.rect(), QPixmap::fromImage(texture));
    p.end();
    tiled.save(preview + "/texture.png");
  }
  // Runs while the application object still exists, before it is destroyed at the end of main.
  ReleaseFonts();
  return ok ? 0 : 1;
}
