// The collection's dialog pictures as the program decodes them: their sizes, the room they leave
// for the dialogs' own controls, the switch colourings and the LEDs' transparent surround.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "dialog_art.h"
#include "platform/dib.h"
#include "resources/dialog_pictures.h"
#include "skin_test_util.h"

namespace {

const std::string kRes = NB_RESOURCES_DIR;
constexpr size_t kBmpFileHeader = 14;

// The committed file read the way the program reads a bitmap resource: the packed DIB behind
// the file header, through the program's own decoder.
std::optional<nb::DibImage> LoadPicture(uint32_t id) {
  const auto bytes = skintest::ReadBytes(kRes + "/bitmaps/" + std::to_string(id) + ".bmp");
  if (bytes.size() <= kBmpFileHeader) return std::nullopt;
  return nb::DecodeDib(std::span(bytes).subspan(kBmpFileHeader));
}

uint32_t Rgb(const QColor& c) {
  return 0xFF000000u | (uint32_t(c.red()) << 16) | (uint32_t(c.green()) << 8) | c.blue();
}
int Red(uint32_t p) {
  return (p >> 16) & 0xFF;
}
int Green(uint32_t p) {
  return (p >> 8) & 0xFF;
}
int Blue(uint32_t p) {
  return p & 0xFF;
}
int Luma(uint32_t p) {
  return (Red(p) * 299 + Green(p) * 587 + Blue(p) * 114) / 1000;
}

double MeanLuma(const nb::DibImage& img, const QRect& r) {
  double sum = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) sum += Luma(img.Pixel(x, y));
  return sum / (r.width() * r.height());
}

struct SizeCase {
  uint32_t id;
  int width, height;
};
void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << "bitmap " << c.id;
}

class DialogPictureSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(DialogPictureSize, DecodesAtItsSize) {
  const auto img = LoadPicture(GetParam().id);
  ASSERT_TRUE(img.has_value());
  EXPECT_EQ(img->Width, GetParam().width);
  EXPECT_EQ(img->Height, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(All, DialogPictureSize,
                         ::testing::Values(SizeCase{nb::kBitmapHallOfFame, 640, 520},
                                           SizeCase{nb::kBitmapEndGame, 500, 313},
                                           SizeCase{nb::kBitmapEndGameSwitchOff, 92, 42},
                                           SizeCase{nb::kBitmapEndGameSwitchOn, 92, 42},
                                           SizeCase{nb::kBitmapHallOfFameSwitchOff, 92, 42},
                                           SizeCase{nb::kBitmapHallOfFameSwitchOn, 92, 42},
                                           SizeCase{nb::kBitmapFirstLed + 0, 25, 25},
                                           SizeCase{nb::kBitmapFirstLed + 1, 25, 25},
                                           SizeCase{nb::kBitmapFirstLed + 2, 25, 25},
                                           SizeCase{nb::kBitmapFirstLed + 3, 25, 25}));

TEST(HallOfFamePicture, TextAreasAreDarkForTheYellowAndGreenLabels) {
  const auto img = LoadPicture(nb::kBitmapHallOfFame);
  ASSERT_TRUE(img.has_value());
  for (const QRect& shadow : {skingen::kHallOfFameTitleShadow, skingen::kHallOfFameNamesShadow,
                              skingen::kHallOfFameTimesShadow, skingen::kHallOfFameCountsShadow}) {
    // The text stands two pixels up and left of its shadow.
    const QRect area = shadow.united(shadow.translated(-2, -2));
    EXPECT_LT(MeanLuma(*img, area), 60) << area.x() << "," << area.y();
  }
  // The heading above is carved into lighter wood.
  EXPECT_GT(MeanLuma(*img, QRect(40, 20, 560, 70)), 70);
}

TEST(EndGamePicture, NameSlotHasTheEditsColourAndTheSwitchSitsInItsColour) {
  const auto img = LoadPicture(nb::kBitmapEndGame);
  ASSERT_TRUE(img.has_value());
  const QRect edit = skingen::kEndGameNameEdit;
  for (int y = edit.top(); y <= edit.bottom(); ++y)
    for (int x = edit.left(); x <= edit.right(); ++x)
      ASSERT_EQ(img->Pixel(x, y), Rgb(skingen::kEndGameNameBack)) << x << "," << y;
  // The well round the switch shows the switch colour just outside its picture.
  const QRect sw = skingen::kEndGameSwitch;
  EXPECT_EQ(img->Pixel(sw.left() - 1, sw.center().y()), Rgb(skingen::kEndGameSwitchColor));
  EXPECT_EQ(img->Pixel(sw.center().x(), sw.bottom() + 1), Rgb(skingen::kEndGameSwitchColor));
}

struct SwitchCase {
  uint32_t off, on;
  QColor colour;
};

TEST(OkSwitch, EachColouringStandsOnItsDialogsColourAndOnDiffersFromOff) {
  for (const SwitchCase& c :
       {SwitchCase{nb::kBitmapEndGameSwitchOff, nb::kBitmapEndGameSwitchOn,
                   skingen::kEndGameSwitchColor},
        SwitchCase{nb::kBitmapHallOfFameSwitchOff, nb::kBitmapHallOfFameSwitchOn,
                   skingen::kHallOfFameSwitchColor}}) {
    const auto off = LoadPicture(c.off), on = LoadPicture(c.on);
    ASSERT_TRUE(off.has_value() && on.has_value()) << c.off;
    for (const auto* img : {&*off, &*on}) {
      EXPECT_EQ(img->Pixel(0, 0), Rgb(c.colour)) << c.off;
      EXPECT_EQ(img->Pixel(img->Width - 1, img->Height - 1), Rgb(c.colour)) << c.off;
    }
    EXPECT_NE(off->Pixels, on->Pixels) << c.off;
  }
  // The hall of fame's well shows navy round its switch as well.
  const auto hall = LoadPicture(nb::kBitmapHallOfFame);
  ASSERT_TRUE(hall.has_value());
  const QRect sw = skingen::kHallOfFameSwitch;
  EXPECT_EQ(hall->Pixel(sw.right() + 1, sw.center().y()), Rgb(skingen::kHallOfFameSwitchColor));
}

TEST(EditorLeds, KeyedSurroundAndLitBrighterThanDarkInTheirHue) {
  uint32_t centre[nb::kLedCount];
  for (int i = 0; i < nb::kLedCount; ++i) {
    const auto img = LoadPicture(nb::kBitmapFirstLed + i);
    ASSERT_TRUE(img.has_value()) << i;
    // Transparent where the picture has the colour of its bottom-left pixel.
    const uint32_t key = img->Pixel(0, img->Height - 1);
    EXPECT_EQ(key, 0xFF000000u | nb::kLedTransparentColor) << i;
    EXPECT_EQ(img->Pixel(0, 0), key) << i;
    EXPECT_EQ(img->Pixel(24, 0), key) << i;
    int keyed = 0;
    for (uint32_t p : img->Pixels) keyed += p == key;
    // A round LED: the corners are clear, the disc is not.
    EXPECT_GT(keyed, 150) << i;
    EXPECT_LT(keyed, 260) << i;
    centre[i] = img->Pixel(12, 13);
    EXPECT_NE(centre[i], key) << i;
  }
  for (int led = 0; led < 2; ++led) {
    const uint32_t dark = centre[2 * led], lit = centre[2 * led + 1];
    EXPECT_GT(Luma(lit), Luma(dark) + 40) << "LED " << led;
  }
  EXPECT_GT(Red(centre[1]), Green(centre[1]) + 80);
  EXPECT_GT(Green(centre[3]), Red(centre[3]) + 80);
}

}  // namespace
