// A skin with a layout of its own, made the way the skin author's guide in
// resources/skins/example/README.txt describes it: the tables written as number blocks in the
// resource script, the pictures as BMP files, the outline as a region script included after
// skin_ids.h, compiled with windres and linked with ld. The game loads it from its folder; the
// moved elements are drawn and hit where the tables put them.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <QTextStream>
#include <QWindow>

#include <array>
#include <memory>
#include <ostream>

#include "foundation/play/elements.h"
#include "foundation/play/state_word.h"
#include "game/window/numbra_windows.h"
#include "game/window/qt_engine_platform.h"
#include "game/window/skin_resources.h"
#include "platform/error_box.h"
#include "tests/game/window/window_test_support.h"

// Rectangles in failure messages as x, y, width x height.
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height();
}

namespace nb {
namespace {

using testing::TempSettings;

constexpr int kWidth = 840, kHeight = 640;  // not the example's 1012 x 695
const QString kSkinFile = "NbSkinEigen.dll";

struct Rect16 {
  int x, y, w, h;
  QRect Q() const { return QRect(x, y, w, h); }
};

// The own skin's tables, in the terms of the guide.
struct OwnSkin {
  std::array<int, kElementCount> keys{};
  std::array<Rect16, kElementCount> elements{};
  std::array<Rect16, kCellCount> fieldText{};
  std::array<Rect16, 12> lcdPositions{};
  std::array<Rect16, 14> lcdGlyphs{};
  std::array<QRgb, 5> colors{};
  std::array<Rect16, 30> indicators{};
};

// Menu buttons in a column on the left, the board on the right, the three keypads side by side
// under the menu, the save points in a row under the board.
OwnSkin OwnLayout() {
  OwnSkin s;
  for (int e = 0; e < kElementCount; ++e) s.keys[e] = 128 - e;
  for (int e = 0; e < 27; ++e) {
    const int g = e / 9, k = e % 9;
    s.elements[e] = {10 + 82 * g + 26 * (k % 3), 300 + 26 * (k / 3), 24, 24};
  }
  for (int k = 0; k < 9; ++k) {
    s.elements[element::kSavePoint + k] = {270 + 60 * k, 596, 40, 30};
    s.elements[element::kMenuButton + k] = {10, 40 + 28 * k, 120, 24};
  }
  for (int f = 0; f < kCellCount; ++f) {
    const int r = f / 9, c = f % 9;
    const Rect16 field{270 + 60 * c + 4 * (c / 3), 40 + 60 * r + 4 * (r / 3), 56, 56};
    s.elements[element::kField + f] = field;
    // Towards the top left, so the derived rule (6 in, 46 x 46) would be told apart; 42 high
    // gives candidates in the heavy font.
    s.fieldText[f] = {field.x + 2, field.y + 2, 42, 42};
  }
  s.elements[element::kClose] = {810, 6, 20, 20};
  s.elements[element::kMinimize] = {784, 6, 20, 20};
  s.elements[element::kMoveBar] = {450, 6, 200, 20};

  int x = 10;
  for (int p = 0; p < 12; ++p) {
    const int w = (p == 1 || p == 4 || p == 7) ? 4 : 12;
    if (p == 9) x += 6;
    s.lcdPositions[p] = {x, 400, w, 20};
    x += w;
  }
  // In the extended picture: "0".."9" and "-" 12 wide, then ":", "," and the blank 4 wide.
  for (int g = 0; g < 11; ++g) s.lcdGlyphs[g] = {10 + 12 * g, 500, 12, 20};
  for (int g = 11; g < 14; ++g) s.lcdGlyphs[g] = {142 + 4 * (g - 11), 500, 4, 20};
  // Red, green and blue all differ, so a wrong byte order shows.
  s.colors = {qRgb(0x10, 0x20, 0x30), qRgb(0x00, 0x80, 0x40), qRgb(0xC0, 0x00, 0xA0),
              qRgb(0xE0, 0x10, 0x30), qRgb(0x20, 0xE0, 0xF0)};
  for (int k = 0; k < 9; ++k) {
    s.indicators[k] = {10 + 7 * k, 430, 5, 60};
    s.indicators[9 + k] = {80, 430 + 7 * k, 60, 5};
    s.indicators[18 + k] = {150 + 20 * (k % 3), 430 + 20 * (k / 3), 18, 18};
  }
  s.indicators[27] = s.indicators[0];
  s.indicators[28] = s.indicators[9];
  s.indicators[29] = s.indicators[18];
  return s;
}

const QRgb kBackground = qRgb(0x60, 0x60, 0x60);
const QRgb kNormal = qRgb(0xD0, 0xD0, 0xC8);
const QRgb kExtended = qRgb(0x30, 0x50, 0x90);
QRgb GlyphColour(int glyph) {
  return qRgb(16 * glyph, 200, 90);
}
// A hole cut out of the window, away from every element.
const QRect kHole(150, 100, 90, 100);

// The three pictures: every element a plain patch, the keys in the mask's red.
void WritePictures(const OwnSkin& s, const QString& dir) {
  QImage normal(kWidth, kHeight, QImage::Format_RGB32), extended = normal, mask = normal;
  normal.fill(kBackground);
  extended.fill(kBackground);
  mask.fill(qRgb(255, 255, 255));
  for (int e = 0; e < kElementCount; ++e) {
    const QRect r = s.elements[e].Q();
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        normal.setPixel(x, y, kNormal);
        extended.setPixel(x, y, kExtended);
        mask.setPixel(x, y, qRgb(s.keys[e], 0, 0));
      }
  }
  for (int g = 0; g < 14; ++g) {
    const QRect r = s.lcdGlyphs[g].Q();
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) extended.setPixel(x, y, GlyphColour(g));
  }
  ASSERT_TRUE(normal.save(dir + "/normal.bmp"));
  ASSERT_TRUE(extended.save(dir + "/extended.bmp"));
  ASSERT_TRUE(mask.save(dir + "/mask.bmp"));
}

// One line of four words per rectangle.
template <size_t N>
void WriteRectLines(QTextStream& rc, const std::array<Rect16, N>& rects) {
  for (const Rect16& r : rects)
    rc << "  " << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ",\n";
}

template <size_t N>
void WriteRects(QTextStream& rc, const char* name, const std::array<Rect16, N>& rects) {
  rc << name << " RCDATA\n{\n";
  WriteRectLines(rc, rects);
  rc << "}\n";
}

// The resource script; with RegionsFirst the region script comes before the header, the slip
// the guide warns about.
void WriteScript(const OwnSkin& s, const QString& dir, bool regionsFirst) {
  QFile regions(dir + "/regions.rc");
  ASSERT_TRUE(regions.open(QIODevice::WriteOnly));
  QTextStream rg(&regions);
  rg << "rc_Skin_WndMaskAdd RCDATA\n{\n0,0,\n"
     << kWidth << ",0,\n"
     << kWidth << "," << kHeight << ",\n0," << kHeight << ",\n65535,\n}\n";
  const QRect h = kHole;
  rg << "rc_Skin_WndMaskSub RCDATA\n{\n"
     << h.left() << "," << h.top() << ",\n"
     << h.left() + h.width() << "," << h.top() << ",\n"
     << h.left() + h.width() << "," << h.top() + h.height() << ",\n"
     << h.left() << "," << h.top() + h.height() << ",\n65535,\n}\n";
  rg.flush();

  QFile file(dir + "/NbSkinEigen.rc");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  QTextStream rc(&file);
  if (regionsFirst) rc << "#include \"regions.rc\"\n";
  rc << "#include \"skin_ids.h\"\n";
  rc << "STRINGTABLE\nBEGIN\n  rc_Skin_Name \"Eigen\"\nEND\n";
  rc << "rc_Skin_ColorKeys RCDATA\n{\n";
  for (int k : s.keys) rc << "  " << k << ",\n";
  rc << "}\n";
  WriteRects(rc, "rc_Skin_ElementRects", s.elements);
  WriteRects(rc, "rc_Skin_FieldTextRects", s.fieldText);
  rc << "rc_Skin_LcdLayout RCDATA\n{\n";
  WriteRectLines(rc, s.lcdPositions);
  WriteRectLines(rc, s.lcdGlyphs);
  // The colours as 32-bit words 0x00BBGGRR.
  for (QRgb c : s.colors)
    rc << "  0x"
       << QString::number(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16, 16).rightJustified(8, '0')
       << "L,\n";
  rc << "}\n";
  WriteRects(rc, "rc_Skin_Indicators", s.indicators);
  rc << "rc_Skin_NormState BITMAP \"normal.bmp\"\n"
        "rc_Skin_ExtState BITMAP \"extended.bmp\"\n"
        "rc_Skin_ActionMask BITMAP \"mask.bmp\"\n";
  if (!regionsFirst) rc << "#include \"regions.rc\"\n";
}

bool Run(const QString& program, const QStringList& args, const QString& dir,
         QString* out = nullptr) {
  QProcess p;
  p.setWorkingDirectory(dir);
  p.start(program, args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return false;
  }
  if (out) *out = QString::fromUtf8(p.readAllStandardOutput());
  return true;
}

// Compiles the skin in Source and links it into Dest/NbSkinEigen.dll, as the guide says.
bool BuildLibrary(const QString& source, const QString& dest) {
  return Run(NB_WINDRES,
             {"--preprocessor=" NB_CPP, "--include-dir=" NB_SKIN_IDS_DIR, "-i", "NbSkinEigen.rc",
              "-O", "coff", "-o", "skin.o"},
             source) &&
         Run(NB_LD, {"--dll", "-e", "0", "-s", "-o", dest + "/" + kSkinFile, "skin.o"}, source);
}

// The guide's check of a built library: its resources as windres lists them.
QStringList Listing(const QString& dll) {
  QString out;
  if (!Run(NB_WINDRES, {"-i", dll, "-O", "rc"}, QFileInfo(dll).path(), &out)) return {};
  QStringList lines;
  for (const QString& line : out.split('\n'))
    if (line.contains("RCDATA") || line.contains("RT_BITMAP")) lines << line.trimmed();
  return lines;
}

class OwnLayoutSkin : public ::testing::Test {
 protected:
  OwnLayoutSkin() {
    testing::QtApp();
    SetErrorBoxHook([this](const QString& text) { errors.push_back(text.toStdString()); });
  }
  ~OwnLayoutSkin() override { SetErrorBoxHook(nullptr); }

  void MakeSkin(bool regionsFirst = false) {
    WritePictures(skin, source.path());
    WriteScript(skin, source.path(), regionsFirst);
    ASSERT_TRUE(BuildLibrary(source.path(), settings.Path()));
    settings.registry.WriteRegString("LastSkinDLL", kSkinFile.toStdString());
  }
  void StartGame() {
    form = std::make_unique<TSudokuMainForm>(
        testing::TestFormContext(settings, platform, [this] { ++beeps; }));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get())) << "the window was not shown";
  }
  void Click(QPoint at) {
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
  }
  // The window as it shows.
  QImage Screen() { return form->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  const OwnSkin skin = OwnLayout();
  QTemporaryDir source;
  TempSettings settings;
  QtEnginePlatform platform;
  std::unique_ptr<TSudokuMainForm> form;
  std::vector<std::string> errors;
  int beeps = 0;
};

TEST_F(OwnLayoutSkin, TheGuidesTablesLoadWithThePicturesSize) {
  ASSERT_NO_FATAL_FAILURE(MakeSkin());
  EXPECT_EQ(Listing(settings.Path() + "/" + kSkinFile),
            (QStringList{"100 2 /* RT_BITMAP */", "101 2 /* RT_BITMAP */", "102 2 /* RT_BITMAP */",
                         "100 RCDATA", "101 RCDATA", "102 RCDATA", "103 RCDATA", "104 RCDATA",
                         "105 RCDATA", "106 RCDATA"}));
  ASSERT_NO_FATAL_FAILURE(StartGame());
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(form->Skin().SkinName, "Eigen");
  EXPECT_EQ(form->size(), QSize(kWidth, kHeight));
  EXPECT_EQ(form->pos(), QPoint((1280 - kWidth) / 2, (1024 - kHeight) / 2));
  EXPECT_EQ(form->mask(), QRegion(0, 0, kWidth, kHeight) - QRegion(kHole));

  const SkinLayout& l = form->Skin().Layout;
  for (int e = 0; e < kElementCount; ++e) {
    EXPECT_EQ(l.SkinColorKeys[e], skin.keys[e]) << "element " << e;
    EXPECT_EQ(ToQRect(l.ElementRects[e]), skin.elements[e].Q()) << "element " << e;
  }
  for (int f = 0; f < kCellCount; ++f)
    EXPECT_EQ(ToQRect(l.FieldTextRects[f]), skin.fieldText[f].Q()) << "field " << f;
  for (int p = 0; p < 12; ++p)
    EXPECT_EQ(ToQRect(l.LcdLayout.Positions[p]), skin.lcdPositions[p].Q());
  for (int g = 0; g < 14; ++g) EXPECT_EQ(ToQRect(l.LcdLayout.Glyphs[g]), skin.lcdGlyphs[g].Q());
  EXPECT_EQ(ToQRect(l.IndicatorArea), QRect(10, 430, 198, 61));
}

// Each moved element, hit at its own corners and centre and drawn there in the state the game
// keeps for it; at the place the example skin gives it, it is not hit.
struct MovedElement {
  int element;
  TElementKind kind;
  int value;
};

const MovedElement kMoved[] = {
    {element::kRemoveDigit + 4, ekRemoveDigit, 5},
    {element::kAddDigit + 4, ekAddDigit, 5},
    {element::kSetDigit + 4, ekSetDigit, 5},
    {element::kSavePoint + 3, ekSavePoint, 3},
    {element::kMenuButton + MenuButton::Samples, ekMenuButton, MenuButton::Samples},
    {element::kMenuButton + MenuButton::Start, ekMenuButton, MenuButton::Start},
    {element::kField, ekField, 0},
    {element::kField + 80, ekField, 80},
    {element::kClose, ekWindowButton, 0},
    {element::kMoveBar, ekWindowButton, 2},
};

// Where the example skin "Nacht" puts an element (its table in the guide).
QPoint ExampleCentre(int e) {
  if (e < 27)
    return QPoint(45 + 48 * (e % 9 % 3), 100 + 207 * (e / 9) + 48 * (e % 9 / 3)) + QPoint(20, 20);
  if (e < 36) return QPoint(831 + 48 * ((e - 27) % 3), 514 + 48 * ((e - 27) / 3)) + QPoint(20, 20);
  if (e < 45) return QPoint(811 + 61 * ((e - 36) % 3), 251 + 72 * ((e - 36) / 3)) + QPoint(27, 32);
  if (e < 126) {
    const int r = (e - 45) / 9, c = (e - 45) % 9;
    return QPoint(225 + 60 * c + 10 * (c / 3), 93 + 60 * r + 11 * (r / 3)) + QPoint(30, 30);
  }
  return e == element::kMoveBar ? QPoint(126, 19) : QPoint(8 + 25 * (e - 126), 8) + QPoint(11, 11);
}

TEST_F(OwnLayoutSkin, MovedElementsAreDrawnAndHitWhereTheTableSays) {
  ASSERT_NO_FATAL_FAILURE(MakeSkin());
  ASSERT_NO_FATAL_FAILURE(StartGame());
  const QImage screen = Screen();
  for (const MovedElement& m : kMoved) {
    const QRect r = skin.elements[m.element].Q();
    for (QPoint p : {r.topLeft(), r.center(), r.bottomRight()}) {
      TElementKind kind = ekNone;
      int32_t value = -1;
      EXPECT_EQ(form->Skin().HitTestElement(p.x(), p.y(), kind, value), m.element) << m.element;
      EXPECT_EQ(kind, m.kind) << m.element;
      EXPECT_EQ(value, m.value) << m.element;
    }
    TElementKind kind = ekNone;
    int32_t value = -1;
    EXPECT_NE(form->Skin().HitTestElement(r.left() - 1, r.top(), kind, value), m.element);
    const QPoint old = ExampleCentre(m.element);
    EXPECT_NE(form->Skin().HitTestElement(old.x(), old.y(), kind, value), m.element) << m.element;

    const QRgb drawn = form->Skin().ElementStates[m.element] ? kExtended : kNormal;
    EXPECT_EQ(screen.pixel(r.topLeft()), drawn) << m.element;
    EXPECT_EQ(screen.pixel(r.bottomRight()), drawn) << m.element;
    EXPECT_EQ(screen.pixel(r.left() - 1, r.top()), kBackground) << m.element;
  }
  // Without a puzzle Start is disabled, drawn from the extended picture at its own place.
  EXPECT_EQ(screen.pixel(skin.elements[element::kMenuButton + MenuButton::Start].Q().center()),
            kExtended);
}

// The bounding box of the pixels inside Area that are drawn in Colour: nearer to it than to the
// field pictures and the other text colours (the text is smoothed at its edges).
QRect Ink(const QImage& image, QRect area, QRgb colour, const std::array<QRgb, 5>& colours) {
  auto distance = [](QRgb a, QRgb b) {
    const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
  };
  const QRgb others[] = {kNormal, kExtended, colours[1], colours[2], colours[3], colours[4]};
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      bool nearest = true;
      for (QRgb o : others)
        if (o != colour && distance(p, o) <= distance(p, colour)) nearest = false;
      if (nearest) box |= QRect(x, y, 1, 1);
    }
  return box;
}

// Playing on the moved board: clicks reach the moved buttons and fields, and the digits are drawn
// in the skin's colours inside the skin's own text rectangles.
TEST_F(OwnLayoutSkin, PlayingOnTheMovedBoardUsesTheSkinsColours) {
  ASSERT_NO_FATAL_FAILURE(MakeSkin());
  ASSERT_NO_FATAL_FAILURE(StartGame());
  Click(skin.elements[element::kMenuButton + MenuButton::Samples].Q().center());
  ASSERT_TRUE(form->Controller().TestStateBit(StateBit::PuzzleLoaded))
      << "the moved Samples button was not hit";
  // Built-in puzzle 1 starts with field 0 empty, field 1 a given 4, field 2 empty.
  constexpr int kEmpty = 2, kGiven = 1;
  Click(skin.elements[element::kField + kEmpty].Q().center());
  ASSERT_EQ(settings.g.SelIndex, kEmpty);
  QTest::keyClick(form.get(), Qt::Key_5);
  ASSERT_EQ(settings.g.Board.Cells[kEmpty], 1 << 5);

  const QImage screen = Screen();
  const QRect field = skin.elements[element::kField + kEmpty].Q();
  // The selection's frame, 2 pixels of colour 4 inside the field's rectangle.
  EXPECT_EQ(screen.pixel(field.left() + 1, field.center().y()), skin.colors[4]);
  EXPECT_EQ(screen.pixel(field.left() + 2, field.center().y()), kNormal);
  // The entered digit in colour 3, centred in its own text rectangle.
  const QRect text = skin.fieldText[kEmpty].Q();
  const QRect digit = Ink(screen, field, skin.colors[3], skin.colors);
  ASSERT_FALSE(digit.isEmpty()) << "no pixel of colour 3 in the field";
  EXPECT_TRUE(text.contains(digit)) << ::testing::PrintToString(digit);
  EXPECT_LE(std::abs(digit.center().x() - text.center().x()), 3);
  // The given digit in colour 2 on the extended picture.
  const QRect given = skin.elements[element::kField + kGiven].Q();
  EXPECT_EQ(screen.pixel(given.bottomRight()), kExtended);
  const QRect givenInk = Ink(screen, given, skin.colors[2], skin.colors);
  EXPECT_FALSE(givenInk.isEmpty());
  EXPECT_TRUE(skin.fieldText[kGiven].Q().contains(givenInk));
  // Candidates in colour 1.
  Click(skin.elements[element::kField].Q().center());
  Click(skin.elements[element::kAddDigit + 2].Q().center());
  Click(skin.elements[element::kAddDigit + 6].Q().center());
  ASSERT_EQ(settings.g.Board.Cells[0], (1 << 3) | (1 << 7));
  const QImage after = Screen();
  const QRect candidates =
      Ink(after, skin.elements[element::kField].Q(), skin.colors[1], skin.colors);
  EXPECT_FALSE(candidates.isEmpty());
  EXPECT_TRUE(skin.fieldText[0].Q().contains(candidates));
  // The step counter at its moved positions 9 to 11, from the moved glyphs: "00n".
  const int steps = settings.g.StepCount;
  ASSERT_TRUE(steps >= 1 && steps <= 9) << steps;
  EXPECT_EQ(after.pixel(skin.lcdPositions[9].Q().center()), GlyphColour(0));
  EXPECT_EQ(after.pixel(skin.lcdPositions[10].Q().center()), GlyphColour(0));
  EXPECT_EQ(after.pixel(skin.lcdPositions[11].Q().center()), GlyphColour(steps));
}

// The slip the guide warns about: the region script before the header. The library builds, the
// listing shows the outline under its name instead of 105 and 106, and the window is a plain
// rectangle, with no message.
TEST_F(OwnLayoutSkin, RegionsBeforeTheHeaderGiveAPlainRectangle) {
  ASSERT_NO_FATAL_FAILURE(MakeSkin(true));
  const QStringList listing = Listing(settings.Path() + "/" + kSkinFile);
  EXPECT_TRUE(listing.contains("\"RC_SKIN_WNDMASKADD\" RCDATA"))
      << listing.join('\n').toStdString();
  EXPECT_FALSE(listing.contains("105 RCDATA"));
  ASSERT_NO_FATAL_FAILURE(StartGame());
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(form->Skin().SkinName, "Eigen");
  EXPECT_EQ(form->mask(), QRegion(0, 0, kWidth, kHeight));
}

}  // namespace
}  // namespace nb
