#include "platform/sound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/qt_test_app.h"

namespace nb {
namespace {

void Put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void PutTag(std::vector<uint8_t>& v, const char* tag) {
  v.insert(v.end(), tag, tag + 4);
}

struct WavLayout {
  uint16_t Format = 1;
  uint16_t Channels = 2;
  uint32_t Rate = 22050;
  uint16_t Bits = 16;
  uint32_t DataBytes = 16;
  bool WithFmt = true;
  bool WithData = true;
  std::string Extra;  // an odd-sized chunk before the data, to check padding
};

std::vector<uint8_t> MakeWav(const WavLayout& s) {
  std::vector<uint8_t> body;
  PutTag(body, "WAVE");
  if (s.WithFmt) {
    PutTag(body, "fmt ");
    Put32(body, 16);
    Put16(body, s.Format);
    Put16(body, s.Channels);
    Put32(body, s.Rate);
    Put32(body, s.Rate * s.Channels * s.Bits / 8);
    Put16(body, static_cast<uint16_t>(s.Channels * s.Bits / 8));
    Put16(body, s.Bits);
  }
  if (!s.Extra.empty()) {
    PutTag(body, "LIST");
    Put32(body, static_cast<uint32_t>(s.Extra.size()));
    body.insert(body.end(), s.Extra.begin(), s.Extra.end());
    if (s.Extra.size() % 2) body.push_back(0);
  }
  if (s.WithData) {
    PutTag(body, "data");
    Put32(body, s.DataBytes);
    for (uint32_t i = 0; i < s.DataBytes; ++i) body.push_back(static_cast<uint8_t>(i));
  }
  std::vector<uint8_t> file;
  PutTag(file, "RIFF");
  Put32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

TEST(ParseWav, ReadsPcmFormatAndSamples) {
  WavLayout layout;
  layout.Extra = "odd";
  auto pcm = ParseWav(MakeWav(layout));
  ASSERT_TRUE(pcm.has_value());
  EXPECT_EQ(pcm->Channels, 2);
  EXPECT_EQ(pcm->SampleRate, 22050u);
  EXPECT_EQ(pcm->BitsPerSample, 16);
  ASSERT_EQ(pcm->Samples.size(), 16u);
  EXPECT_EQ(pcm->Samples[5], 5);
}

struct BadWav {
  const char* Label;
  std::vector<uint8_t> File;
};
void PrintTo(const BadWav& c, std::ostream* os) {
  *os << c.Label;
}

std::vector<BadWav> BadWavs() {
  std::vector<BadWav> out;
  out.push_back({"Empty", {}});
  auto truncated = MakeWav({});
  truncated.resize(truncated.size() - 4);
  out.push_back({"Truncated", truncated});
  auto dataTooLong = MakeWav({});
  dataTooLong[dataTooLong.size() - 16 - 4] = 0xFF;  // data size beyond the file
  out.push_back({"DataBeyondEnd", dataTooLong});
  WavLayout s;
  s.Format = 3;
  out.push_back({"NotPcm", MakeWav(s)});
  s = {};
  s.WithFmt = false;
  out.push_back({"NoFormat", MakeWav(s)});
  s = {};
  s.WithData = false;
  out.push_back({"NoData", MakeWav(s)});
  s = {};
  s.Channels = 0;
  out.push_back({"NoChannels", MakeWav(s)});
  s = {};
  s.Bits = 12;
  out.push_back({"OddBits", MakeWav(s)});
  auto notRiff = MakeWav({});
  std::memcpy(notRiff.data(), "RIFX", 4);
  out.push_back({"NotRiff", notRiff});
  return out;
}

class ParseWavBadTest : public ::testing::TestWithParam<BadWav> {};

TEST_P(ParseWavBadTest, IsRejected) {
  EXPECT_FALSE(ParseWav(GetParam().File).has_value());
}

INSTANTIATE_TEST_SUITE_P(Files, ParseWavBadTest, ::testing::ValuesIn(BadWavs()),
                         [](const auto& info) { return std::string(info.param.Label); });

class FakeOutput : public SoundOutput {
 public:
  enum class Mode { Plays, FailsAtOnce, FailsLater };
  Mode mode = Mode::Plays;
  int Played = 0;
  int Beeps = 0;
  size_t LastSize = 0;
  std::function<void()> PendingFailure;

  void PlayAsync(const PcmSound& sound, std::function<void()> onFailure) override {
    ++Played;
    LastSize = sound.Samples.size();
    if (mode == Mode::FailsAtOnce) onFailure();
    if (mode == Mode::FailsLater) PendingFailure = onFailure;
  }
  void Beep() override { ++Beeps; }
};

TEST(SolvedSound, PlaysTheSoundFromMemory) {
  FakeOutput out;
  SolvedSound sound(out);
  sound.SetSoundData(MakeWav({}));
  EXPECT_TRUE(sound.HasSoundData());
  sound.PlaySolvedSound();
  EXPECT_EQ(out.Played, 1);
  EXPECT_EQ(out.LastSize, 16u);
  EXPECT_EQ(out.Beeps, 0);
}

TEST(SolvedSound, BeepsWithoutSound) {
  FakeOutput out;
  SolvedSound sound(out);
  sound.SetSoundData(std::nullopt);
  EXPECT_FALSE(sound.HasSoundData());
  sound.PlaySolvedSound();
  EXPECT_EQ(out.Played, 0);
  EXPECT_EQ(out.Beeps, 1);
}

TEST(SolvedSound, BeepsForAnUnplayableResource) {
  FakeOutput out;
  SolvedSound sound(out);
  sound.SetSoundData(std::vector<uint8_t>{'R', 'I', 'F', 'F'});
  sound.PlaySolvedSound();
  EXPECT_EQ(out.Played, 0);
  EXPECT_EQ(out.Beeps, 1);
}

TEST(SolvedSound, BeepsWhenPlaybackFailsAtOnceOrLater) {
  FakeOutput out;
  SolvedSound sound(out);
  sound.SetSoundData(MakeWav({}));
  out.mode = FakeOutput::Mode::FailsAtOnce;
  sound.PlaySolvedSound();
  EXPECT_EQ(out.Beeps, 1);

  out.mode = FakeOutput::Mode::FailsLater;
  sound.PlaySolvedSound();
  EXPECT_EQ(out.Beeps, 1);  // nothing yet: the call returned at once
  ASSERT_TRUE(out.PendingFailure);
  out.PendingFailure();
  EXPECT_EQ(out.Beeps, 2);
}

bool MultimediaLoaded() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("/libQt6Multimedia.so") != std::string::npos) return true;
  return false;
}

// The sound module comes in with the first sound, not before; without it the sound fails,
// and the failure beeps.
TEST(ModuleSoundOutput, LoadsTheSoundModuleWhenTheFirstSoundPlays) {
  test::QtApp();
  const auto pcm = ParseWav(MakeWav({}));
  ASSERT_TRUE(pcm.has_value());
  {
    ModuleSoundOutput missing(ModuleSoundOutput::DefaultModulePath() + ".missing");
    int failures = 0;
    missing.PlayAsync(*pcm, [&] { ++failures; });
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(missing.ModuleLoaded());
    missing.PlayAsync(*pcm, [&] { ++failures; });
    EXPECT_EQ(failures, 2);
  }
  ModuleSoundOutput output;
  EXPECT_FALSE(output.ModuleLoaded());
  EXPECT_FALSE(MultimediaLoaded());
  // Whether this machine has an audio device or not: the module plays or reports a failure.
  output.PlayAsync(*pcm, [] {});
  EXPECT_TRUE(output.ModuleLoaded()) << ModuleSoundOutput::DefaultModulePath();
  EXPECT_TRUE(MultimediaLoaded());
}

}  // namespace
}  // namespace nb
