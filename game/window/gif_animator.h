// TGifAnimator: an animated picture of a few small GIF frames, shown one at a time or played
// by their delays. Shown over a fixed backdrop, each frame is drawn once over what lies
// beneath it and afterwards copied as one opaque picture, so a frame change repaints the
// picture's own rectangle and nothing under it; while the picture is hidden no timer runs.
#pragma once

#include <QBasicTimer>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <vector>

namespace nb {

class TGifAnimator : public QWidget {
  Q_OBJECT

 public:
  explicit TGifAnimator(QWidget* parent = nullptr);

  // Reads every frame of the file and shows the first; false when it holds none.
  bool LoadFrames(const QString& file);
  int FrameCount() const { return static_cast<int>(frames_.size()); }
  // How long the current frame stays while playing, in milliseconds.
  int FrameDelay() const;
  int CurrentFrame() const { return current_; }
  // Shows that frame; one out of range is ignored.
  void SetFrame(int frame);
  // Plays the frames in a loop from the current one; stopping keeps the frame shown.
  void SetAnimating(bool on);
  bool Animating() const { return animating_; }
  // A timer runs only while the picture plays and can be seen.
  bool Ticking() const { return timer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  struct Frame {
    QPixmap Picture;
    int Delay = 0;
  };
  void TakeBackdrop();
  void DropBackdrop();
  void UpdateTimer();

  std::vector<Frame> frames_;
  // The frames drawn over what lies beneath the picture, while that is known.
  std::vector<QPixmap> opaque_;
  int current_ = 0;
  int timerDelay_ = 0;
  bool animating_ = false;
  bool takingBackdrop_ = false;
  // Between a show and a hide event of the picture or of its window.
  bool shown_ = false;
  QBasicTimer timer_;
};

}  // namespace nb
