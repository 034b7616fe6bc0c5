// Skin loading: the built-in skin's tables, skin libraries from the program's folder, broken
// libraries and their German errors with the fall-back, and the resource routines.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include <cctype>
#include <ostream>

#include "foundation/play/text_id_error.h"
#include "foundation/texts.h"
#include "game/window/main_skin.h"
#include "game/window/skin_resources.h"
#include "platform/polygon_mask.h"
#include "tests/game/window/window_test_support.h"
#include "tests/support/text_id_print.h"

namespace nb {
namespace {

using testing::BuiltInOutline;
using testing::DibOf;
using testing::FakeSkinHost;
using testing::SkinParts;
using testing::TempSettings;
using testing::Words;

class SkinLoading : public ::testing::Test {
 protected:
  SkinLoading() {
    testing::QtApp();
    host.programDir = settings.Path();
  }
  GameState& g() { return settings.g; }
  TRect Rect(int x, int y, int w, int h) { return TRect{x, y, x + w, y + h}; }

  TempSettings settings;
  FakeSkinHost host;
  MainSkin skin{settings.g, settings.options, host, settings.registry, ProgramModule()};
};

TEST_F(SkinLoading, BuiltInSkinFollowsItsTables) {
  EXPECT_TRUE(skin.LoadSkinLibrary(""));
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(skin.SkinName, "Standard-Skin");
  EXPECT_EQ(skin.SkinRightsNote.toStdString(), LoadStr(TextId::BuiltInSkinNote));
  EXPECT_EQ(host.aboutSkin, "&Über Skin: Standard-Skin");
  EXPECT_EQ(host.geometry, QRect(6, 36, 1012, 695));
  EXPECT_EQ(skin.MainImage.size(), QSize(1012, 695));
  EXPECT_EQ(settings.LastSkin(), "");

  for (int e = 0; e < kElementCount; ++e) {
    int key = e < 36 ? e : e < 45 ? 50 + (e - 36) : e < 126 ? 100 + (e - 45) : 200 + (e - 126);
    EXPECT_EQ(skin.Layout.SkinColorKeys[e], key) << "element " << e;
  }
  for (int e = 0; e < 27; ++e) {
    const int grp = e / 9, k = e % 9;
    EXPECT_EQ(skin.Layout.ElementRects[e],
              Rect(45 + 48 * (k % 3), 100 + 207 * grp + 48 * (k / 3), 40, 40));
  }
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(skin.Layout.ElementRects[27 + k],
              Rect(831 + 48 * (k % 3), 514 + 48 * (k / 3), 40, 40));
    EXPECT_EQ(skin.Layout.ElementRects[36 + k],
              Rect(811 + 61 * (k % 3), 251 + 72 * (k / 3), 54, 65));
  }
  for (int f = 0; f < kCellCount; ++f) {
    const int r = f / 9, c = f % 9;
    const TRect field = Rect(225 + 60 * c + 10 * (c / 3), 93 + 60 * r + 11 * (r / 3), 60, 60);
    EXPECT_EQ(skin.Layout.ElementRects[45 + f], field);
    EXPECT_EQ(skin.Layout.FieldTextRects[f], Rect(field.Left + 6, field.Top + 6, 50, 50));
  }
  EXPECT_EQ(skin.Layout.ElementRects[126], Rect(8, 8, 23, 23));
  EXPECT_EQ(skin.Layout.ElementRects[127], Rect(33, 8, 23, 23));
  EXPECT_EQ(skin.Layout.ElementRects[128], Rect(62, 8, 128, 23));

  const int lcdX[12] = {823, 838, 841, 856, 871, 874, 889, 904, 907, 930, 945, 960};
  for (int p = 0; p < 12; ++p) {
    const int w = (p == 1 || p == 4 || p == 7) ? 3 : 15;
    EXPECT_EQ(skin.Layout.LcdLayout.Positions[p], Rect(lcdX[p], 211, w, 25));
  }
  for (int d = 0; d < 10; ++d)
    EXPECT_EQ(skin.Layout.LcdLayout.Glyphs[d], Rect(820 + 15 * d, 211, 15, 25));
  EXPECT_EQ(skin.Layout.LcdLayout.Glyphs[10], Rect(970, 211, 15, 25));
  EXPECT_EQ(skin.Layout.LcdLayout.Glyphs[11], Rect(985, 211, 3, 25));
  EXPECT_EQ(skin.Layout.LcdLayout.Glyphs[12], Rect(988, 211, 3, 25));
  EXPECT_EQ(skin.Layout.LcdLayout.Glyphs[13], Rect(991, 211, 3, 25));
  // Red in the lowest byte.
  const std::array<uint32_t, 5> colors = {0x85B8BD, 0xFF0000, 0x0000CC, 0x0090FF, 0x0000FF};
  EXPECT_EQ(skin.Layout.LcdLayout.Colors, colors);

  // The indicator places are kept relative to their bounding box; the pictures stay.
  const TRect area = Rect(841, 65, 116, 116);
  EXPECT_EQ(skin.Layout.IndicatorArea, area);
  auto local = [&](int x, int y, int w, int h) { return Rect(x - area.Left, y - area.Top, w, h); };
  for (int k = 0; k < 9; ++k) {
    EXPECT_EQ(skin.Layout.IndicatorRects[k], local(852 + 8 * (k % 3) + 36 * (k / 3), 65, 6, 116));
    EXPECT_EQ(skin.Layout.IndicatorRects[9 + k],
              local(841, 76 + 8 * (k % 3) + 36 * (k / 3), 116, 6));
    EXPECT_EQ(skin.Layout.IndicatorRects[18 + k],
              local(847 + 36 * (k % 3), 71 + 36 * (k / 3), 32, 32));
  }
  EXPECT_EQ(skin.Layout.IndicatorRects[27], Rect(833, 65, 6, 116));
  EXPECT_EQ(skin.Layout.IndicatorRects[28], Rect(841, 57, 116, 6));
  EXPECT_EQ(skin.Layout.IndicatorRects[29], Rect(847, 71, 32, 32));

  EXPECT_EQ(host.shape, QRegion(BuiltInOutline(), Qt::WindingFill));
  EXPECT_TRUE(host.shape.contains(QPoint(500, 300)));
  EXPECT_FALSE(host.shape.contains(QPoint(0, 0)));
  EXPECT_FALSE(host.shape.contains(QPoint(280, 10)));  // a notch in the top edge
}

TEST_F(SkinLoading, ExampleSkinBesideTheProgram) {
  host.programDir = QCoreApplication::applicationDirPath();
  ASSERT_TRUE(QFile::exists(host.programDir + "/NbSkinNacht.dll"));
  EXPECT_TRUE(skin.LoadSkinLibrary("NbSkinNacht.dll"));
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(skin.SkinName, "Nacht");
  EXPECT_EQ(host.aboutSkin, "&Über Skin: Nacht");
  EXPECT_EQ(settings.LastSkin(), "NbSkinNacht.dll");
  EXPECT_FALSE(skin.MainImage.isNull());
  EXPECT_FALSE(host.shape.isEmpty());
}

TEST_F(SkinLoading, ALibraryBuiltFromTheBuiltInResourcesLoads) {
  SkinParts::FromBuiltIn().Write(settings.Path(), "NbSkinProbe.dll");
  EXPECT_TRUE(skin.LoadSkinLibrary("NbSkinProbe.dll"));
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(skin.SkinName, "Probe");
  EXPECT_EQ(skin.SkinRightsNote, "Probe-Vermerk");
  EXPECT_EQ(settings.LastSkin(), "NbSkinProbe.dll");
  EXPECT_EQ(host.geometry, QRect(6, 36, 1012, 695));
}

// Each case damages one thing; the box shows the text, the built-in skin follows and
// "LastSkinDLL" becomes empty.
// A list of Points points in Polygons closed polygons (points on a line, so the shape is cheap).
std::vector<uint8_t> LongPolygonList(size_t points, size_t polygons) {
  std::vector<int> words;
  for (size_t i = 0; i < points; ++i) {
    words.push_back(static_cast<int>(i % 1000));
    words.push_back(static_cast<int>(i % 1000));
    if ((i + 1) % (points / polygons) == 0) words.push_back(-1);
  }
  if (words.back() != -1) words.push_back(-1);
  return Words(words);
}

struct BrokenSkin {
  const char* what;
  TextId text;
  void (*damage)(SkinParts&);
  const char* fileName = "NbSkinProbe.dll";  // the name asked for
};

const BrokenSkin kBrokenSkins[] = {
    {"no string 100", TextId::SkinNameError, [](SkinParts& s) { s.name.reset(); }},
    {"empty string 100", TextId::SkinNameError, [](SkinParts& s) { s.name = u""; }},
    {"RCDATA 104 of 239 bytes", TextId::SkinDataError,
     [](SkinParts& s) { s.rcdata[104].resize(239); }},
    {"RCDATA 100 missing", TextId::SkinDataError, [](SkinParts& s) { s.rcdata.erase(100); }},
    {"RCDATA 101 of 1033 bytes", TextId::SkinDataError,
     [](SkinParts& s) { s.rcdata[101].push_back(0); }},
    {"RCDATA 103 missing", TextId::SkinDataError, [](SkinParts& s) { s.rcdata.erase(103); }},
    {"a negative width in RCDATA 101", TextId::SkinDataError,
     [](SkinParts& s) { s.rcdata[101][4 + 8 * 50] = 0xF0, s.rcdata[101][5 + 8 * 50] = 0xFF; }},
    {"a negative height in RCDATA 104", TextId::SkinDataError,
     [](SkinParts& s) { s.rcdata[104][7] = 0x80; }},
    {"RCDATA 105 with more points than a window shape holds", TextId::SkinDataError,
     [](SkinParts& s) { s.rcdata[105] = LongPolygonList(kMaxMaskPoints + 1, 1); }},
    {"RCDATA 106 with more polygons than a window shape holds", TextId::SkinDataError,
     [](SkinParts& s) {
       s.rcdata[106] = LongPolygonList(3 * kMaxMaskPolygons + 3, kMaxMaskPolygons + 1);
     }},
    {"bitmap 101 missing", TextId::SkinBitmapError, [](SkinParts& s) { s.bitmaps.erase(101); }},
    {"bitmap 102 cut short", TextId::SkinBitmapError,
     [](SkinParts& s) { s.bitmaps[102].resize(60); }},
    {"bitmap 100 wider than 4096", TextId::SkinBitmapError,
     [](SkinParts& s) { s.bitmaps[100] = DibOf(QImage(4097, 1, QImage::Format_RGB32)); }},
    {"a missing file", TextId::SkinLibraryMissing, [](SkinParts&) {}, "NbSkinFehlt.dll"},
    {"a name with a folder", TextId::SkinLibraryMissing, [](SkinParts&) {}, "sub/NbSkinProbe.dll"},
    {"a name that climbs out", TextId::SkinLibraryMissing, [](SkinParts&) {}, "../NbSkinProbe.dll"},
    {"a name with a backslash", TextId::SkinLibraryMissing, [](SkinParts&) {},
     "C:\\Skins\\NbSkinProbe.dll"},
};

class BrokenSkins : public SkinLoading, public ::testing::WithParamInterface<BrokenSkin> {};

TEST_P(BrokenSkins, ShowTheirErrorAndFallBack) {
  const BrokenSkin& c = GetParam();
  QDir(settings.Path()).mkdir("sub");
  SkinParts parts = SkinParts::FromBuiltIn();
  SkinParts::FromBuiltIn().Write(settings.Path() + "/sub", "NbSkinProbe.dll");
  c.damage(parts);
  parts.Write(settings.Path(), "NbSkinProbe.dll");

  EXPECT_FALSE(skin.LoadSkinLibrary(c.fileName)) << c.what;
  ASSERT_EQ(host.errors.size(), 1u) << c.what;
  EXPECT_EQ(host.errors[0], LoadStr(c.text)) << c.what;
  EXPECT_EQ(skin.SkinName, "Standard-Skin");
  EXPECT_EQ(host.geometry, QRect(6, 36, 1012, 695));
  EXPECT_EQ(settings.LastSkin(), "");
  EXPECT_EQ(host.terminated, 0);
}

void PrintTo(const BrokenSkin& c, std::ostream* os) {
  *os << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenSkins, ::testing::ValuesIn(kBrokenSkins),
                         [](const ::testing::TestParamInfo<BrokenSkin>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

TEST_F(SkinLoading, AFailingSkinLeavesTheShownOneWhole) {
  SkinParts::FromBuiltIn().Write(settings.Path(), "NbSkinProbe.dll");
  ASSERT_TRUE(skin.LoadSkinLibrary("NbSkinProbe.dll"));
  const SkinLayout layout = skin.Layout;
  const QImage image = skin.MainImage;
  const int shapes = host.shapes;

  SkinParts parts = SkinParts::FromBuiltIn();
  parts.name = u"Kaputt";
  parts.bitmaps.erase(102);
  const auto broken = OpenPeResourceModule(parts.Build());
  ASSERT_TRUE(broken);
  try {
    skin.LoadSkinFromModule(broken.get());
    ADD_FAILURE() << "a skin without bitmap 102 loaded";
  } catch (const TextIdError& e) {
    EXPECT_EQ(e.what(), LoadStr(TextId::SkinBitmapError));
  }
  EXPECT_EQ(skin.SkinName, "Probe");
  EXPECT_EQ(host.aboutSkin, "&Über Skin: Probe");
  EXPECT_EQ(skin.Layout.ElementRects, layout.ElementRects);
  EXPECT_EQ(skin.MainImage, image);
  EXPECT_EQ(host.shapes, shapes);
}

TEST_F(SkinLoading, AFileThatIsNoModuleGives534) {
  QFile f(settings.Path() + "/NbSkinText.dll");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("MZ nothing of a library here");
  f.close();
  EXPECT_FALSE(skin.LoadSkinLibrary("NbSkinText.dll"));
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0],
            "Die DLL mit dem eingestellten Skin konnte nicht geladen werden. Es wird das "
            "Standard-Skin geladen.");
  EXPECT_EQ(skin.SkinName, "Standard-Skin");
}

TEST_F(SkinLoading, AFolderNamedLikeASkinIsNotFound) {
  QDir(settings.Path()).mkdir("NbSkinOrdner.dll");
  EXPECT_FALSE(skin.LoadSkinLibrary("NbSkinOrdner.dll"));
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0], LoadStr(TextId::SkinLibraryMissing));
}

TEST_F(SkinLoading, LastSkinNamesTheLibraryToLoad) {
  SkinParts::FromBuiltIn().Write(settings.Path(), "NbSkinProbe.dll");
  settings.registry.WriteRegString(reg::kLastSkinDLL, "NbSkinProbe.dll");
  skin.LoadLastSkin();
  EXPECT_EQ(skin.SkinName, "Probe");

  settings.registry.WriteRegString(reg::kLastSkinDLL, "NbSkinWeg.dll");
  skin.LoadLastSkin();
  EXPECT_EQ(skin.SkinName, "Standard-Skin");
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0], LoadStr(TextId::SkinLibraryMissing));
  EXPECT_EQ(settings.LastSkin(), "");
}

TEST_F(SkinLoading, ABrokenBuiltInSkinEndsTheProgram) {
  // A program module whose own skin lacks its name.
  class NoNameModule : public ResourceModule {
   public:
    std::optional<std::string> LoadString(uint32_t) const override { return std::nullopt; }
    std::optional<std::vector<uint8_t>> LoadRCData(uint32_t id) const override {
      return ProgramModule().LoadRCData(id);
    }
    std::optional<std::vector<uint8_t>> LoadBitmapDib(uint32_t id) const override {
      return ProgramModule().LoadBitmapDib(id);
    }
  } broken;
  MainSkin lost(settings.g, settings.options, host, settings.registry, broken);
  EXPECT_FALSE(lost.LoadSkinLibrary("NbSkinFehlt.dll"));
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0], LoadStr(TextId::SkinLibraryMissing));
  EXPECT_EQ(host.terminated, 1);
}

TEST_F(SkinLoading, OwnFieldTextRectsAreUsedOnlyWithTheirExactSize) {
  SkinParts parts = SkinParts::FromBuiltIn();
  parts.rcdata[102].resize(640);
  parts.Write(settings.Path(), "NbSkinProbe.dll");
  ASSERT_TRUE(skin.LoadSkinLibrary("NbSkinProbe.dll"));
  // Derived: field (225, 93)-(285, 153) gives (231, 99)-(281, 149).
  EXPECT_EQ(skin.Layout.FieldTextRects[0], (TRect{231, 99, 281, 149}));

  parts = SkinParts::FromBuiltIn();
  parts.rcdata[102] = Words({0, 0, 10, 20});
  parts.rcdata[102].resize(648);
  parts.Write(settings.Path(), "NbSkinProbe.dll");
  ASSERT_TRUE(skin.LoadSkinLibrary("NbSkinProbe.dll"));
  EXPECT_EQ(skin.Layout.FieldTextRects[0], (TRect{0, 0, 10, 20}));
  EXPECT_EQ(skin.Layout.FieldTextRects[1], (TRect{0, 0, 0, 0}));
}

TEST_F(SkinLoading, WithoutRightsNoteTheProgramsTextStands) {
  SkinParts parts = SkinParts::FromBuiltIn();
  parts.note.reset();
  parts.name = std::u16string(120, u'N');
  parts.Write(settings.Path(), "NbSkinProbe.dll");
  ASSERT_TRUE(skin.LoadSkinLibrary("NbSkinProbe.dll"));
  EXPECT_EQ(skin.SkinRightsNote, "(kein Copyright-Vermerk)");
  EXPECT_EQ(skin.SkinName, QString(99, 'N'));
}

TEST_F(SkinLoading, SmallBitmapIsCentredOnTheScreen) {
  SkinParts parts = SkinParts::FromBuiltIn();
  QImage small(800, 600, QImage::Format_RGB32);
  small.fill(Qt::darkGreen);
  for (uint32_t id : {100u, 101u, 102u}) parts.bitmaps[id] = DibOf(small);
  parts.rcdata.erase(105);
  parts.Write(settings.Path(), "NbSkinKlein.dll");
  ASSERT_TRUE(skin.LoadSkinLibrary("NbSkinKlein.dll"));
  EXPECT_EQ(host.geometry, QRect(112, 84, 800, 600));
  EXPECT_EQ(host.shape, QRegion(0, 0, 800, 600));
  EXPECT_EQ(skin.MainImage.size(), QSize(800, 600));

  // Centred again at every load.
  host.screen = QSize(1920, 1080);
  ASSERT_TRUE(skin.LoadSkinLibrary("NbSkinKlein.dll"));
  EXPECT_EQ(host.geometry, QRect(560, 240, 800, 600));
}

TEST_F(SkinLoading, WindowShapeFromThePolygonLists) {
  const QRegion whole(0, 0, 1012, 695);
  const std::vector<int> square = {100, 100, 200, 100, 200, 200, 100, 200, -1};
  struct Case {
    const char* what;
    std::optional<std::vector<int>> add, sub;
    QRegion expected;
  } cases[] = {
      {"no 105 but a 106", std::nullopt, square, whole.subtracted(QRegion(100, 100, 100, 100))},
      {"105 without an end marker", std::vector<int>{10, 10, 500, 10, 500, 500}, std::nullopt,
       whole},
      {"105 and 106", std::vector<int>{0, 0, 400, 0, 400, 400, 0, 400, -1}, square,
       QRegion(0, 0, 400, 400).subtracted(QRegion(100, 100, 100, 100))},
      {"105 ending inside a point", std::vector<int>{0, 0, 50, 0, 50, 50, -1, 7}, std::nullopt,
       QRegion(QPolygon({QPoint(0, 0), QPoint(50, 0), QPoint(50, 50)}), Qt::WindingFill)},
      {"an empty shape", std::vector<int>{10, 10, 20, 20, -1}, std::nullopt, whole},
      {"everything cut away", std::nullopt, std::vector<int>{0, 0, 1012, 0, 1012, 695, 0, 695, -1},
       whole},
  };
  for (const Case& c : cases) {
    SkinParts parts = SkinParts::FromBuiltIn();
    parts.rcdata.erase(105);
    if (c.add) parts.rcdata[105] = Words(*c.add);
    if (c.sub) parts.rcdata[106] = Words(*c.sub);
    parts.Write(settings.Path(), "NbSkinForm.dll");
    ASSERT_TRUE(skin.LoadSkinLibrary("NbSkinForm.dll")) << c.what;
    EXPECT_EQ(host.shape, c.expected) << c.what;
  }
}

TEST_F(SkinLoading, LoadingTwiceGivesTheSameWindow) {
  ASSERT_TRUE(skin.LoadSkinLibrary(""));
  const QImage first = skin.MainImage;
  const QRegion shape = host.shape;
  const auto rects = skin.Layout.ElementRects;
  ASSERT_TRUE(skin.LoadSkinLibrary(""));
  EXPECT_EQ(skin.MainImage, first);
  EXPECT_EQ(host.shape, shape);
  EXPECT_EQ(skin.Layout.ElementRects, rects);
}

TEST_F(SkinLoading, ElementStatesSurviveASkinChange) {
  ASSERT_TRUE(skin.LoadSkinLibrary(""));
  skin.PaintElement(40, true);
  SkinParts::FromBuiltIn().Write(settings.Path(), "NbSkinProbe.dll");
  ASSERT_TRUE(skin.LoadSkinLibrary("NbSkinProbe.dll"));
  EXPECT_TRUE(skin.ElementStates[40]);
  const QRect r = ToQRect(skin.Layout.ElementRects[40]);
  EXPECT_EQ(skin.MainImage.copy(r), skin.ImageExtState.copy(r));
}

// ---- Resource routines ----

constexpr int kListW = 50, kListH = 50;

TEST(PolygonList, Walking) {
  auto region = [](const std::vector<int>& w) {
    return RegionFromPolygonList(Words(w), kListW, kListH);
  };
  const QRegion tri(QPolygon({QPoint(0, 0), QPoint(40, 0), QPoint(0, 40)}), Qt::WindingFill);
  EXPECT_FALSE(region({}));
  EXPECT_FALSE(region({0, 0, 40, 0, 0, 40}));  // no end marker
  EXPECT_FALSE(region({-1}));                  // a polygon without points adds nothing
  EXPECT_FALSE(region({-1, -1}));
  EXPECT_EQ(region({0, 0, 40, 0, 0, 40, -1}), tri);
  EXPECT_EQ(region({-1, 0, 0, 40, 0, 0, 40, -1}), tri);
  // Words after the last marker are ignored, also an odd one.
  EXPECT_EQ(region({0, 0, 40, 0, 0, 40, -1, 5, 5, 9}), tri);
  EXPECT_EQ(region({0, 0, 40, 0, 0, 40, -1, 5}), tri);
  // A y of 0xFFFF is the coordinate -1, not a marker.
  EXPECT_EQ(region({0, -1, 40, -1, 0, 40, -1}),
            QRegion(QPolygon({QPoint(0, -1), QPoint(40, -1), QPoint(0, 40)}), Qt::WindingFill)
                .intersected(QRect(0, 0, kListW, kListH)));
  // Two polygons are united.
  EXPECT_EQ(region({0, 0, 10, 0, 10, 10, 0, 10, -1, 20, 0, 30, 0, 30, 10, 20, 10, -1}),
            QRegion(0, 0, 10, 10).united(QRegion(20, 0, 10, 10)));
  // The non-zero winding rule: a doubly wound square stays filled.
  EXPECT_EQ(region({0, 0, 10, 0, 10, 10, 0, 10, 0, 0, 10, 0, 10, 10, 0, 10, -1}),
            QRegion(0, 0, 10, 10));
  // An odd byte count leaves the last byte out.
  std::vector<uint8_t> odd = Words({0, 0, 40, 0, 0, 40, -1});
  odd.push_back(0x12);
  EXPECT_EQ(RegionFromPolygonList(odd, kListW, kListH), tri);
}

// Points as far out as 16 bits reach: the shape is built on the window's rows alone.
TEST(PolygonList, FarCoordinatesAreClippedToTheWindow) {
  const int w = 1012, h = 695;
  // The diagonal x = y: row y keeps the columns from y on.
  const auto shape =
      RegionFromPolygonList(Words({-30000, -30000, 30000, -30000, 30000, 30000, -1}), w, h);
  ASSERT_TRUE(shape);
  QRegion expected;
  for (int y = 0; y < h; ++y) expected += QRect(y, y, w - y, 1);
  EXPECT_EQ(*shape, expected);
  EXPECT_EQ(RegionFromPolygonList(
                Words({-32768, -32768, 32767, -32768, 32767, 32767, -32768, 32767, -1}), w, h),
            QRegion(0, 0, w, h));
}

TEST(PolygonList, MoreThanAWindowShapeHoldsIsSkinDataError) {
  struct Case {
    const char* what;
    size_t points, polygons;
    bool refused;
  } cases[] = {
      {"the most points", kMaxMaskPoints, 10, false},
      {"one point more", kMaxMaskPoints + 1, 11, true},  // 11 polygons of 9091 points
      {"the most polygons", kMaxMaskPolygons * 3, kMaxMaskPolygons, false},
      {"one polygon more", (kMaxMaskPolygons + 1) * 3, kMaxMaskPolygons + 1, true},
  };
  for (const Case& c : cases) {
    const auto list = LongPolygonList(c.points, c.polygons);
    if (!c.refused) {
      EXPECT_TRUE(RegionFromPolygonList(list, kListW, kListH)) << c.what;
      continue;
    }
    try {
      RegionFromPolygonList(list, kListW, kListH);
      ADD_FAILURE() << c.what << ": not refused";
    } catch (const TextIdError& e) {
      EXPECT_EQ(e.Id(), TextId::SkinDataError) << c.what;
    }
  }
  // Polygons of fewer than 3 points enclose nothing and do not count, as in the region editor.
  std::vector<uint8_t> list = LongPolygonList(kMaxMaskPolygons * 3, kMaxMaskPolygons);
  const std::vector<uint8_t> tiny = Words({5, 5, 9, 9, -1, 7, 7, -1});
  list.insert(list.end(), tiny.begin(), tiny.end());
  EXPECT_TRUE(RegionFromPolygonList(list, kListW, kListH)) << "the most polygons and two tiny ones";
}

TEST(RCData, SizesAndErrors) {
  testing::QtApp();
  const ResourceModule& p = ProgramModule();
  std::vector<uint8_t> data;
  EXPECT_EQ(LoadRCData(p, 100, 258, data), 258);
  EXPECT_EQ(data.size(), 258u);
  EXPECT_EQ(LoadRCData(p, 105, -1, data), 146);
  EXPECT_EQ(LoadRCData(p, 106, -1, data), -1);
  EXPECT_TRUE(data.empty());
  auto errorOf = [&](uint32_t id, int32_t size) {
    try {
      LoadRCData(p, id, size, data);
    } catch (const TextIdError& e) {
      return std::optional(e.Id());
    }
    return std::optional<TextId>();
  };
  EXPECT_EQ(errorOf(100, 257), TextId::SkinDataError);
  EXPECT_EQ(errorOf(106, 258), TextId::SkinDataError);
  EXPECT_EQ(errorOf(106, 0), TextId::SkinDataError);
}

TEST(Rects, SmallRectsAreSignExtended) {
  EXPECT_EQ(SmallRectToRect(SmallRect{-5, -10, 20, 30}), (TRect{-5, -10, 15, 20}));
  EXPECT_EQ(SmallRectToRect(SmallRect{32767, 0, 32767, 1}), (TRect{32767, 0, 65534, 1}));
  std::array<TRect, 2> out{};
  SmallRectsToRects(out, Words({1, 2, 3, 4, -2, -3, 0, 0}), 2);
  EXPECT_EQ(out[0], (TRect{1, 2, 4, 6}));
  EXPECT_EQ(out[1], (TRect{-2, -3, -2, -3}));
  SmallRectsToRects(out, {}, 0);  // nothing for no rectangles
  EXPECT_EQ(ToQRect(TRect{10, 20, 15, 30}), QRect(10, 20, 5, 10));
  EXPECT_EQ(ToQRect(TRect{10, 20, 15, 30}).right(), 14);
}

TEST(Grid, WrapCursor) {
  struct Case {
    int x, y, ex, ey;
  } cases[] = {
      {9, 8, 0, 0}, {-1, 0, 8, 8}, {3, 9, 4, 0}, {0, -1, 8, 8}, {4, 4, 4, 4},
      {9, 3, 0, 4}, {-1, 5, 8, 4}, {8, 9, 0, 0}, {5, -1, 4, 8}, {-1, -1, 8, 8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WrapCursor(c.x, c.y), QPoint(c.ex, c.ey)) << c.x << "," << c.y;
}

TEST(Arithmetic, MulDivRoundsHalvesAwayFromZero) {
  EXPECT_EQ(MulDiv(50, 1, 6), 8);
  EXPECT_EQ(MulDiv(50, 3, 6), 25);
  EXPECT_EQ(MulDiv(50, 5, 6), 42);
  EXPECT_EQ(MulDiv(50, 26, 100), 13);
  EXPECT_EQ(MulDiv(40, 26, 100), 10);
  EXPECT_EQ(MulDiv(13, 96, 72), 17);
  EXPECT_EQ(MulDiv(1, 1, 2), 1);
  EXPECT_EQ(MulDiv(-1, 1, 2), -1);
  EXPECT_EQ(MulDiv(3, 1, -2), -2);
  EXPECT_EQ(MulDiv(100000, 100000, 100000), 100000);
  EXPECT_EQ(MulDiv(5, 5, 0), -1);
}

}  // namespace
}  // namespace nb
