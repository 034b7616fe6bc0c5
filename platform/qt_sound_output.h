// The sound module's output: plays on the default audio output through Qt Multimedia; a new
// sound replaces one still playing. The program reaches it only through ModuleSoundOutput.
#pragma once

#include <QObject>

#include "platform/sound.h"

class QAudioSink;
class QBuffer;

namespace nb {

class QtSoundOutput : public QObject, public SoundOutput {
  Q_OBJECT

 public:
  explicit QtSoundOutput(QObject* parent = nullptr);
  ~QtSoundOutput() override;
  void PlayAsync(const PcmSound& sound, std::function<void()> onFailure) override;
  void Beep() override;

 private:
  void Stop();

  QAudioSink* sink_ = nullptr;
  QBuffer* buffer_ = nullptr;
};

}  // namespace nb
