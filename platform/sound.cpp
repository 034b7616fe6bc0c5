#include "platform/sound.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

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

QtSoundOutput::QtSoundOutput(QObject* parent) : QObject(parent) {}

QtSoundOutput::~QtSoundOutput() {
  Stop();
}

void QtSoundOutput::Stop() {
  if (sink_) {
    sink_->disconnect(this);
    sink_->stop();
    sink_->deleteLater();
    sink_ = nullptr;
  }
  if (buffer_) {
    buffer_->close();
    buffer_->deleteLater();
    buffer_ = nullptr;
  }
}

void QtSoundOutput::PlayAsync(const PcmSound& sound, std::function<void()> onFailure) {
  Stop();
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  QAudioFormat format;
  format.setSampleRate(static_cast<int>(sound.SampleRate));
  format.setChannelCount(sound.Channels);
  format.setSampleFormat(sound.BitsPerSample == 8    ? QAudioFormat::UInt8
                         : sound.BitsPerSample == 16 ? QAudioFormat::Int16
                                                     : QAudioFormat::Int32);
  if (device.isNull() || !device.isFormatSupported(format)) {
    onFailure();
    return;
  }
  // The buffer reads from its own copy, so the sound plays on whatever the caller does.
  auto* buffer = new QBuffer(this);
  buffer->setData(reinterpret_cast<const char*>(sound.Samples.data()),
                  static_cast<qsizetype>(sound.Samples.size()));
  buffer->open(QIODevice::ReadOnly);
  auto* sink = new QAudioSink(device, format, this);
  buffer_ = buffer;
  sink_ = sink;
  connect(sink, &QAudioSink::stateChanged, this, [this, sink, onFailure](QAudio::State state) {
    if (sink != sink_) return;
    if (state == QAudio::IdleState) {
      // All data played.
      Stop();
    } else if (state == QAudio::StoppedState && sink->error() != QAudio::NoError &&
               sink->error() != QAudio::UnderrunError) {
      Stop();
      onFailure();
    }
  });
  sink->start(buffer);
  if (sink_ == sink && sink->error() != QAudio::NoError && sink->error() != QAudio::UnderrunError) {
    Stop();
    onFailure();
  }
}

void QtSoundOutput::Beep() {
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
