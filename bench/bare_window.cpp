// The floor of the game's start-up: what a skinned Qt program of the game's kind does before
// its first frame, without the game's own work. It loads the libraries the game links and Qt's
// German translations, makes the form font the application's font (so the font list is read
// and the face opened as the game's forms do), reads the frames of four small GIF animations
// as the status bar does, decodes three 24-bit bitmaps of the main window's size (a skin's
// face in its two states and its controls' mask) with Qt's reader, and shows the game's two
// frameless windows: a shaped one of the main window's size, titled like it, painting the
// first picture, and below it a status bar with texts and an icon. It ends when it is closed.
// Usage: bare_window PICTURES (the folder the pictures are read from)
//        bare_window --write-pictures PICTURES (writes them there and ends)
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QTranslator>
#include <QWidget>

#include <cstdio>
#include <vector>

namespace {

constexpr QSize kMainSize(1012, 695);
constexpr QSize kStatusSize(681, 34);

// A GIF of one white pixel.
constexpr unsigned char kGif[] = {'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80,
                                  0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04,
                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01,
                                  0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

std::vector<QPixmap> GifFrames(const QString& file) {
  QImageReader reader(file);
  std::vector<QPixmap> frames;
  for (QImage image = reader.read(); !image.isNull(); image = reader.read())
    frames.push_back(QPixmap::fromImage(image));
  return frames;
}

void InstallGermanTranslations(QApplication& app) {
  const QLocale german(QLocale::German, QLocale::Germany);
  QLocale::setDefault(german);
  const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* catalogue : {"qtbase", "qtmultimedia"}) {
    auto* translator = new QTranslator(&app);
    if (translator->load(german, QString::fromLatin1(catalogue), QStringLiteral("_"), dir))
      QCoreApplication::installTranslator(translator);
  }
}

constexpr const char* kPictures[] = {"normal.bmp", "extended.bmp", "mask.bmp"};

int WritePictures(const QString& folder) {
  QFile gif(folder + QStringLiteral("/icon.gif"));
  if (!gif.open(QIODevice::WriteOnly) ||
      gif.write(reinterpret_cast<const char*>(kGif), sizeof kGif) != sizeof kGif || !gif.flush())
    return 1;
  QImage image(kMainSize, QImage::Format_RGB888);
  for (const char* name : kPictures) {
    // A gradient, so that no two rows are alike.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x ^ y) & 0xFF));
    if (!image.save(folder + QLatin1Char('/') + QLatin1String(name), "BMP")) return 1;
  }
  return 0;
}

// Qt's own BMP reader, without asking the image plugins first.
QImage Picture(const QString& folder, int i) {
  QImageReader reader(folder + QLatin1Char('/') + QLatin1String(kPictures[i]), "bmp");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

class MainWindow : public QWidget {
 public:
  explicit MainWindow(const QString& pictures)
      : normal_(Picture(pictures, 0)),
        extended_(Picture(pictures, 1)),
        mask_(Picture(pictures, 2)) {
    setWindowTitle(QStringLiteral("Sudoku"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(kMainSize);
    // An outline with cut corners, as a skin's polygon gives it.
    const int w = kMainSize.width(), h = kMainSize.height();
    setMask(QRegion(QPolygon(
        {{40, 0}, {w - 40, 0}, {w, 40}, {w, h - 40}, {w - 40, h}, {40, h}, {0, h - 40}, {0, 40}})));
  }

  bool HasPictures() const { return !normal_.isNull() && !extended_.isNull() && !mask_.isNull(); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, normal_); }

 private:
  QImage normal_, extended_, mask_;
};

class StatusBar : public QWidget {
 public:
  explicit StatusBar(const QString& pictures) {
    for (auto& icon : icons_) icon = GifFrames(pictures + QStringLiteral("/icon.gif"));
    setWindowTitle(QStringLiteral("Status"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(kStatusSize);
    // Its texts are measured when it is laid out, as a form's labels are: this reads the font
    // list and opens the face before the first frame.
    const QFontMetrics metrics(font());
    int x = 30;
    for (const QString& text : kTexts) {
      places_.push_back(QRect(x, 0, metrics.horizontalAdvance(text) + 8, kStatusSize.height()));
      x = places_.back().right() + 20;
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::lightGray);
    if (!icons_[0].empty()) p.drawPixmap(4, 6, icons_[0].front());
    for (size_t i = 0; i < places_.size(); ++i) p.drawText(places_[i], Qt::AlignVCenter, kTexts[i]);
  }

 private:
  const QString kTexts[3] = {QStringLiteral("Bereit"), QStringLiteral("0:00:00.0"),
                             QStringLiteral("Eingabe: Ziffern")};
  std::vector<QPixmap> icons_[4];
  std::vector<QRect> places_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && QLatin1String(argv[1]) == QLatin1String("--write-pictures")) {
    QGuiApplication app(argc, argv);
    return WritePictures(QString::fromLocal8Bit(argv[2]));
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: bare_window PICTURES | --write-pictures PICTURES\n");
    return 2;
  }
  QApplication app(argc, argv);
  InstallGermanTranslations(app);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  font.setStretch(95);
  QApplication::setFont(font);
  const QString pictures = QString::fromLocal8Bit(argv[1]);
  MainWindow window(pictures);
  if (!window.HasPictures()) {
    std::fprintf(stderr, "bare_window: no pictures in %s\n", argv[1]);
    return 1;
  }
  StatusBar status(pictures);
  window.move(134, 164);
  status.move(134, 164 + kMainSize.height());
  window.show();
  status.show();
  return app.exec();
}
