// Sound: a WAVE file parsed from memory, played asynchronously through Qt Multimedia, with the
// system beep wherever that is not possible.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace nb {

class ResourceModule;

struct PcmSound {
  uint16_t Channels = 0;
  uint32_t SampleRate = 0;
  uint16_t BitsPerSample = 0;
  std::vector<uint8_t> Samples;  // interleaved, little-endian
};

// A RIFF WAVE file with uncompressed PCM (8, 16 or 32 bits); nullopt for anything else or for
// a file whose chunks do not fit in it.
std::optional<PcmSound> ParseWav(std::span<const uint8_t> file);

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;
  // Starts the sound and returns at once. OnFailure runs on the UI thread when the sound
  // cannot be played, right away or later while it plays.
  virtual void PlayAsync(const PcmSound& sound, std::function<void()> onFailure) = 0;
  // The system's simple beep.
  virtual void Beep() = 0;
};

// Plays through the sound module beside the program, which holds Qt Multimedia and the audio
// libraries behind it. The module is loaded when the first sound plays, so a start-up never
// waits for those libraries; without it every sound fails, and a failed sound beeps.
class ModuleSoundOutput : public SoundOutput {
 public:
  // Empty: DefaultModulePath().
  explicit ModuleSoundOutput(std::string modulePath = {});
  ~ModuleSoundOutput() override;
  void PlayAsync(const PcmSound& sound, std::function<void()> onFailure) override;
  void Beep() override;

  // The module in the program's folder.
  static std::string DefaultModulePath();
  bool ModuleLoaded() const { return output_ != nullptr; }

 private:
  std::string path_;
  bool tried_ = false;
  std::unique_ptr<SoundOutput> output_;
};

// The function the sound module exports under this name: a new output on the default device
// (the caller owns it), or null.
using CreateSoundOutputFn = SoundOutput* (*)();
inline constexpr char kCreateSoundOutputSymbol[] = "NumbraCreateSoundOutput";
inline constexpr char kSoundModuleName[] = "numbra-sound.so";

// The sound of a solved game: the program's WAVE resource, located once at start-up and kept
// for the whole run.
class SolvedSound {
 public:
  static constexpr uint32_t kResourceId = 1000;

  explicit SolvedSound(SoundOutput& output) : output_(output) {}
  // A missing or unplayable resource leaves the sound empty; nothing is reported.
  void Locate(const ResourceModule& program);
  void SetSoundData(std::optional<std::vector<uint8_t>> wav);
  bool HasSoundData() const { return hasData_; }
  // Plays the sound asynchronously, or beeps when there is none or it cannot be played.
  void PlaySolvedSound();

 private:
  SoundOutput& output_;
  bool hasData_ = false;
  std::optional<PcmSound> pcm_;
};

}  // namespace nb
