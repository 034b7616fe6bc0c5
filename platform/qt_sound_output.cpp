#include "platform/qt_sound_output.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

namespace nb {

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

}  // namespace nb

extern "C" __attribute__((visibility("default"))) nb::SoundOutput* NumbraCreateSoundOutput() {
  return new nb::QtSoundOutput();
}
