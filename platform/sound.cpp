#include "platform/sound.h"

#include <QApplication>

#include <dlfcn.h>

#include "base/le_bytes.h"
#include "platform/resource_module.h"

namespace nb {

namespace {

using le::Get16;
using le::Get32;
bool Tag(std::span<const uint8_t> d, size_t at, const char (&tag)[5]) {
  return d[at] == tag[0] && d[at + 1] == tag[1] && d[at + 2] == tag[2] && d[at + 3] == tag[3];
}

}  // namespace

std::optional<PcmSound> ParseWav(std::span<const uint8_t> file) {
  if (file.size() < 12 || !Tag(file, 0, "RIFF") || !Tag(file, 8, "WAVE")) return std::nullopt;
  // The RIFF size may not promise more than the file holds.
  uint64_t riffEnd = 8ull + Get32(file, 4);
  if (riffEnd > file.size()) return std::nullopt;

  PcmSound sound;
  bool haveFormat = false, haveData = false;
  size_t pos = 12;
  while (pos + 8 <= riffEnd) {
    uint32_t size = Get32(file, pos + 4);
    size_t body = pos + 8;
    if (size > riffEnd - body) return std::nullopt;
    if (Tag(file, pos, "fmt ")) {
      if (size < 16) return std::nullopt;
      uint16_t formatTag = Get16(file, body);
      sound.Channels = Get16(file, body + 2);
      sound.SampleRate = Get32(file, body + 4);
      uint16_t blockAlign = Get16(file, body + 12);
      sound.BitsPerSample = Get16(file, body + 14);
      if (formatTag != 1 || sound.Channels == 0 || sound.Channels > 8 || sound.SampleRate == 0 ||
          sound.SampleRate > 384000 ||
          (sound.BitsPerSample != 8 && sound.BitsPerSample != 16 && sound.BitsPerSample != 32) ||
          blockAlign != sound.Channels * sound.BitsPerSample / 8)
        return std::nullopt;
      haveFormat = true;
    } else if (Tag(file, pos, "data")) {
      sound.Samples.assign(file.begin() + body, file.begin() + body + size);
      haveData = true;
    }
    pos = body + size + (size & 1);
  }
  if (!haveFormat || !haveData) return std::nullopt;
  size_t frame = sound.Channels * sound.BitsPerSample / 8u;
  sound.Samples.resize(sound.Samples.size() / frame * frame);
  return sound;
}

ModuleSoundOutput::ModuleSoundOutput(std::string modulePath)
    : path_(modulePath.empty() ? DefaultModulePath() : std::move(modulePath)) {}

// The module stays loaded: objects it made may still wait in the event loop to be deleted.
ModuleSoundOutput::~ModuleSoundOutput() = default;

std::string ModuleSoundOutput::DefaultModulePath() {
  return (QCoreApplication::applicationDirPath() + QLatin1Char('/') +
          QLatin1String(kSoundModuleName))
      .toStdString();
}

void ModuleSoundOutput::PlayAsync(const PcmSound& sound, std::function<void()> onFailure) {
  if (!tried_) {
    tried_ = true;
    if (void* module = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      const auto create =
          reinterpret_cast<CreateSoundOutputFn>(::dlsym(module, kCreateSoundOutputSymbol));
      if (create) output_.reset(create());
    }
  }
  if (!output_) {
    onFailure();
    return;
  }
  output_->PlayAsync(sound, std::move(onFailure));
}

void ModuleSoundOutput::Beep() {
  QApplication::beep();
}

void SolvedSound::Locate(const ResourceModule& program) {
  SetSoundData(program.LoadRCData(kResourceId));
}

void SolvedSound::SetSoundData(std::optional<std::vector<uint8_t>> wav) {
  hasData_ = wav.has_value();
  pcm_.reset();
  if (wav) pcm_ = ParseWav(*wav);
}

void SolvedSound::PlaySolvedSound() {
  if (!pcm_) {
    output_.Beep();
    return;
  }
  SoundOutput& out = output_;
  output_.PlayAsync(*pcm_, [&out] { out.Beep(); });
}

}  // namespace nb
