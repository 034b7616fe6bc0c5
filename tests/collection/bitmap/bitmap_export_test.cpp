#include "collection/bitmap/bitmap_export.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QCursor>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>

#include "collection/bitmap/bitmap_size_dlg.h"
#include "collection/bitmap/bmp_writer.h"
#include "collection/board_renderer.h"
#include "collection/qt_surface.h"
#include "platform/file_errors.h"
#include "tests/collection/bitmap/bmp_readers.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/scratch_file_system.h"
#include "tests/support/temp_dir.h"

namespace nb {
namespace {

constexpr QRgb kLightGrey = 0xC0C0C0, kDarkGrey = 0x808080, kWhite = 0xFFFFFF, kBlack = 0x000000;
constexpr QRgb kBlue = 0x0000FF;

struct StyleColours {
  QRgb Board, Cell, GivenFill, GivenDigit, Candidate;
};

// The board renderer's colours per style.
StyleColours ColoursOf(int style) {
  switch (style) {
    case 1:
      return {kBlack, kWhite, kWhite, kBlack, kBlack};
    case 2:
      return {kLightGrey, kLightGrey, 0xFFFF00, 0x800000, kBlue};
    case 3:
      return {kLightGrey, kLightGrey, 0xA6CAF0, 0xD40000, kBlue};
    default:
      return {kLightGrey, kLightGrey, 0x9BAAEB, 0xC00000, kBlue};
  }
}

QRect CellRect(int cell, int w, int h) {
  const int c = cell % 9, r = cell / 9;
  const int x0 = c * w / 9, x1 = (c + 1) * w / 9, y0 = r * h / 9, y1 = (r + 1) * h / 9;
  return QRect(QPoint(x0 + 1, y0 + 1), QPoint(x1 - 2, y1 - 2));
}

// A stand-in for the board renderer with its colours: gaps between the cells, bevelled cells
// outside style 1, a given 5 in cell 0 and a candidate 1 in cell 1.
void StandInBoard(QPainter& p, int w, int h, int style) {
  const StyleColours c = ColoursOf(style);
  p.fillRect(0, 0, w, h, QColor(c.Board));
  for (int cell = 0; cell < 81; ++cell) {
    const QRect r = CellRect(cell, w, h);
    p.fillRect(r, QColor(c.Cell));
    if (style != 1) {
      p.setPen(QColor(kDarkGrey));
      p.drawLine(r.topLeft(), r.topRight());
      p.drawLine(r.topLeft(), r.bottomLeft());
      p.setPen(QColor(kWhite));
      p.drawLine(r.bottomLeft(), r.bottomRight());
      p.drawLine(r.topRight(), r.bottomRight());
    }
  }
  const QRect given = CellRect(0, w, h).adjusted(1, 1, -1, -1);
  p.fillRect(given, QColor(c.GivenFill));
  QFont font("Liberation Sans");
  font.setWeight(QFont::Black);
  // Qt's glyphs ignore the painter's hint; the font must say it.
  if (!p.testRenderHint(QPainter::TextAntialiasing)) font.setStyleStrategy(QFont::NoAntialias);
  font.setPixelSize(given.height() * 8 / 10);
  p.setFont(font);
  p.setPen(QColor(c.GivenDigit));
  p.drawText(given, Qt::AlignCenter, "5");
  const QRect cand = CellRect(1, w, h);
  font.setPixelSize(cand.height() * 38 / 100);
  p.setFont(font);
  p.setPen(QColor(c.Candidate));
  p.drawText(QRect(cand.topLeft(), cand.size() / 3), Qt::AlignCenter, "1");
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::string ReadText(const std::string& path) {
  const std::vector<uint8_t> b = ReadBytes(path);
  return std::string(b.begin(), b.end());
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class BitmapExportTest : public ::testing::Test {
 protected:
  BitmapExportTest() {
    test::QtApp();
    BitmapSizeState() = TBitmapSizeState();
  }
  std::string PathOf(const std::string& name) const { return dir_.Path() + "/" + name; }
  QString QPathOf(const std::string& name) const { return QString::fromStdString(PathOf(name)); }
  void WriteOld(const std::string& name) const { std::ofstream(PathOf(name)) << "old"; }

  test::TempDir dir_{"bitmap-export"};
};

class BitmapExportFormatTest : public BitmapExportTest,
                               public ::testing::WithParamInterface<int> {};

// Every pixel format, read back by Pillow and netpbm: the depth in the header, the picture
// stretched to the chosen size, and the probes at a gap between cells, a given's fill and the
// candidate's glyph.
TEST_P(BitmapExportFormatTest, ReadersSeeTheBoardInTheChosenDepth) {
  const int format = GetParam();
  constexpr int kW = 360, kH = 270;
  const std::string path = PathOf("board.bmp");
  int drawnStyle = 0;
  WriteBoardBitmap(QString::fromStdString(path), kW, kH, format,
                   [&](QPainter& p, int w, int h, int style) {
                     EXPECT_EQ(w, kW);
                     EXPECT_EQ(h, kH);
                     drawnStyle = style;
                     StandInBoard(p, w, h, style);
                   });
  EXPECT_EQ(drawnStyle, format);

  const std::vector<uint8_t> bytes = ReadBytes(path);
  ASSERT_GT(bytes.size(), 54u);
  const int fileBits[] = {0, 1, 4, 8, 16, 16, 24, 32};
  EXPECT_EQ(bytes[28] | bytes[29] << 8, fileBits[format]);
  EXPECT_EQ(bytes[30], format == 5 ? 3 : 0);  // BI_BITFIELDS only for 5-6-5

  const auto pil = test::ReadWithPillow(path);
  ASSERT_TRUE(pil) << "Pillow could not read the file";
  const auto pnm = test::ReadWithBmptopnm(path);
  ASSERT_TRUE(pnm) << "bmptopnm could not read the file";
  ASSERT_EQ(pil->Width, kW);
  ASSERT_EQ(pil->Height, kH);
  ASSERT_EQ(pnm->Width, kW);
  ASSERT_EQ(pnm->Height, kH);

  // 15 and 16 bits keep the top five (green: six) bits of a channel.
  const int bits = format == 4 || format == 5 ? 5 : 8, greenBits = format == 5 ? 6 : bits;
  auto keep = [&](QRgb c) {
    return ((qRed(c) >> (8 - bits)) << 16) | ((qGreen(c) >> (8 - greenBits)) << 8) |
           (qBlue(c) >> (8 - bits));
  };
  const StyleColours c = ColoursOf(format);
  const QRect given = CellRect(0, kW, kH);
  const QRect cand = CellRect(1, kW, kH);
  struct Probe {
    const char* What;
    int X, Y;
    QRgb Want;
  };
  const Probe probes[] = {
      {"gap between cells", CellRect(4, kW, kH).right() + 1, CellRect(4, kW, kH).center().y(),
       c.Board},
      {"given's fill", given.left() + 2, given.bottom() - 2, c.GivenFill},
      {"empty cell", CellRect(40, kW, kH).center().x(), CellRect(40, kW, kH).center().y(), c.Cell},
  };
  for (const Probe& p : probes) {
    EXPECT_EQ(keep(pil->At(p.X, p.Y)), keep(p.Want)) << "Pillow, " << p.What;
    EXPECT_EQ(keep(pnm->At(p.X, p.Y)), keep(p.Want)) << "netpbm, " << p.What;
  }
  int candidatePixels = 0;
  for (int y = cand.top(); y < cand.top() + cand.height() / 3; ++y)
    for (int x = cand.left(); x < cand.left() + cand.width() / 3; ++x) {
      candidatePixels += keep(pil->At(x, y)) == keep(c.Candidate);
      EXPECT_EQ(pil->At(x, y), pnm->At(x, y)) << x << "," << y;
    }
  EXPECT_GT(candidatePixels, 3);

  if (format <= 3) {
    // Drawn without antialiasing: nothing but the style's colours, each exactly.
    const std::set<uint32_t> allowed = {c.Board,     c.Cell,    c.GivenFill, c.GivenDigit,
                                        c.Candidate, kDarkGrey, kWhite};
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        ASSERT_TRUE(allowed.count(pil->At(x, y)))
            << std::hex << pil->At(x, y) << " at " << std::dec << x << "," << y;
        ASSERT_EQ(pil->At(x, y), pnm->At(x, y)) << x << "," << y;
      }
  }
}

INSTANTIATE_TEST_SUITE_P(PixelFormats, BitmapExportFormatTest, ::testing::Range(1, 8));

TEST_F(BitmapExportTest, PictureWithoutMemoryIsAGermanErrorAndLeavesTheOldFile) {
  WriteOld("board.bmp");
  const BitmapAllocator noMemory[] = {
      [](size_t, int, int) { return std::unique_ptr<RowWindow>(); },
      [](size_t, int, int) -> std::unique_ptr<RowWindow> { throw std::bad_alloc(); },
      // Address space the process cannot have.
      [](size_t, int rows, int window) {
        return std::make_unique<RowWindow>(size_t{1} << 62, rows, window);
      },
  };
  for (const BitmapAllocator& allocate : noMemory) {
    bool drawn = false;
    try {
      WriteBoardBitmap(
          QPathOf("board.bmp"), 9999, 9999, 7, [&](QPainter&, int, int, int) { drawn = true; },
          allocate);
      ADD_FAILURE() << "no error";
    } catch (const BitmapExportError& e) {
      EXPECT_EQ(QString::fromStdString(e.what()),
                "Für eine Bitmap von 9999 × 9999 Pixeln ist nicht genug Arbeitsspeicher frei.");
    }
    EXPECT_FALSE(drawn);
    EXPECT_EQ(ReadText(PathOf("board.bmp")), "old");
    EXPECT_EQ(FilesIn(dir_.Path()), std::vector<std::string>{"board.bmp"});
  }
}

// The widest picture takes many seconds: the pointer is the busy one while it is drawn and
// written, and comes back after it, also when the drawing throws.
TEST_F(BitmapExportTest, ThePointerIsBusyWhileThePictureIsMade) {
  const auto shape = [] {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? std::optional<Qt::CursorShape>(c->shape()) : std::nullopt;
  };
  std::vector<std::optional<Qt::CursorShape>> during;
  WriteBoardBitmap(
      QPathOf("board.bmp"), 40, 40, 6,
      [&](QPainter& p, int w, int h, int style) {
        during.push_back(shape());
        StandInBoard(p, w, h, style);
      },
      {}, 0, 10);
  EXPECT_EQ(during, std::vector<std::optional<Qt::CursorShape>>(4, Qt::WaitCursor));
  EXPECT_EQ(shape(), std::nullopt);

  during.clear();
  EXPECT_THROW(WriteBoardBitmap(QPathOf("thrown.bmp"), 40, 40, 6,
                                [&](QPainter&, int, int, int) {
                                  during.push_back(shape());
                                  throw std::runtime_error("drawing failed");
                                }),
               std::runtime_error);
  EXPECT_EQ(during, std::vector<std::optional<Qt::CursorShape>>{Qt::WaitCursor});
  EXPECT_EQ(shape(), std::nullopt);
  EXPECT_EQ(FilesIn(dir_.Path()), std::vector<std::string>{"board.bmp"});
}

TEST_F(BitmapExportTest, SidesBelowOnePixelAreRefused) {
  for (auto [w, h] : {std::pair{0, 10}, {10, 0}, {-1, -1}}) {
    EXPECT_THROW(WriteBoardBitmap(QPathOf("board.bmp"), w, h, 6, StandInBoard), BitmapExportError);
  }
  EXPECT_TRUE(FilesIn(dir_.Path()).empty());
}

TEST_F(BitmapExportTest, FileThatCannotBeCreatedIsAGermanError) {
  const QString path = QPathOf("no-such-folder/board.bmp");
  try {
    WriteBoardBitmap(path, 20, 20, 6, StandInBoard);
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.what(), FileCreateErrorText(path.toStdString(), ENOENT));
  }
}

// A file size limit makes the writes fail part way, as a full disk does.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(BitmapExportTest, FailedWriteIsAGermanErrorAndLeavesTheOldFile) {
  WriteOld("board.bmp");
  const QString path = QPathOf("board.bmp");
  try {
    FileSizeLimit limit(64 * 1024);
    WriteBoardBitmap(path, 600, 600, 6, StandInBoard);
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.what(), FileCreateErrorText(path.toStdString(), EFBIG));
  }
  EXPECT_EQ(ReadText(PathOf("board.bmp")), "old");
  EXPECT_EQ(FilesIn(dir_.Path()), std::vector<std::string>{"board.bmp"});
}

// Every depth on a full and on a read-only file system.
TEST_F(BitmapExportTest, AFullOrReadOnlyDiskKeepsTheOldFileInEveryDepth) {
  for (int format = 1; format <= 7; ++format) {
    const std::string name = "pixel format " + std::to_string(format);
    test::ExpectOldFileKeptOnWriteFaults(
        {name.c_str(),
         [format](const std::string& path) {
           WriteBoardBitmap(QString::fromStdString(path), 300, 300, format, StandInBoard);
         },
         [](const std::string& path, int err) { return FileCreateErrorText(path, err); }});
  }
}

TEST_F(BitmapExportTest, ReplacesAnExistingFileWhole) {
  WriteOld("board.bmp");
  WriteBoardBitmap(QPathOf("board.bmp"), 33, 17, 1, StandInBoard);
  const auto layout = ComputeBmpLayout(33, 17, BmpDepth::Bits1);
  ASSERT_TRUE(layout);
  EXPECT_EQ(ReadBytes(PathOf("board.bmp")).size(), layout->FileSize);
  EXPECT_EQ(FilesIn(dir_.Path()), std::vector<std::string>{"board.bmp"});
}

// A board with givens, entered digits and candidates in every part of the picture.
TBoardRecord MixedBoard() {
  TBoardRecord b;
  for (int cell = 0; cell < 81; ++cell) {
    if (cell % 7 == 0) {
      b.Cells[cell] = static_cast<CellMask>(1u << (cell % 9 + 1));
      b.Given.Set(cell);
    } else if (cell % 5 == 0) {
      b.Cells[cell] = static_cast<CellMask>(1u << ((cell + 4) % 9 + 1));
    } else {
      b.Cells[cell] = static_cast<CellMask>(((cell * 37) & 0x3FE) | (1u << 1) | (1u << 9));
    }
  }
  return b;
}

// The picture drawn whole, at once, as a reference for the bands.
std::vector<uint8_t> DrawnWhole(int w, int h, int format, int32_t perMetre,
                                const DrawBoardFn& draw) {
  // At 24 bits the export draws in the file's byte order, whose blending rounds its own way.
  QImage image(w, h, format == 6 ? QImage::Format_BGR888 : QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    const bool palette = format <= 3;
    p.setRenderHint(QPainter::Antialiasing, !palette);
    p.setRenderHint(QPainter::TextAntialiasing, !palette);
    p.setRenderHint(QPainter::SmoothPixmapTransform, !palette);
    draw(p, w, h, format);
  }
  image.convertTo(QImage::Format_RGB32);
  return EncodeBmp({reinterpret_cast<const uint32_t*>(image.constBits()), w, h,
                    static_cast<size_t>(image.bytesPerLine() / 4)},
                   *BmpDepthOfPixelFormat(format), perMetre);
}

// Every format gives byte for byte the file of the picture drawn at once (in RGB32, at 24 bits
// in the file's byte order), drawn in bands: a few rows, bands that cut through digits and
// their antialiased edges, and the default bands, which hold this picture whole.
TEST_F(BitmapExportTest, EveryFormatShowsThePictureDrawnAtOnce) {
  const TBoardRecord board = MixedBoard();
  const DrawBoardFn renderer = [&board](QPainter& p, int w, int h, int style) {
    QtPainterSurface surface(p);
    DrawBoard(&surface, w, h, 0, 0, static_cast<uint8_t>(style), board, false);
  };
  constexpr int kW = 421, kH = 317;  // 24-bit rows of 1263 bytes need a byte of padding
  for (int format = 1; format <= 7; ++format) {
    // Qt draws a glyph the first time at a size by another path than from its glyph cache
    // afterwards; the reference is drawn with the cache filled, as the export is.
    DrawnWhole(kW, kH, format, 7874, renderer);
    const std::vector<uint8_t> whole = DrawnWhole(kW, kH, format, 7874, renderer);
    for (int bandRows : {7, 100, 0}) {
      int askedRows = 0, askedWindow = 0;
      WriteBoardBitmap(
          QPathOf("board.bmp"), kW, kH, format, renderer,
          [&](size_t rowBytes, int rows, int window) {
            askedRows = rows;
            askedWindow = window;
            auto memory = std::make_unique<RowWindow>(rowBytes, rows, window);
            // Memory that is not white, so a pixel the drawing skips would show.
            if (memory->MoveTo(0))
              std::fill_n(reinterpret_cast<uint32_t*>(memory->Base()),
                          memory->RowBytes() / 4 * static_cast<size_t>(memory->WindowRows()),
                          0xFFFF00FFu);
            return memory;
          },
          7874, bandRows);
      const std::vector<uint8_t> written = ReadBytes(PathOf("board.bmp"));
      ASSERT_EQ(written.size(), whole.size());
      EXPECT_TRUE(written == whole) << "format " << format << ", band rows " << bandRows;
      EXPECT_EQ(askedRows, kH);
      EXPECT_EQ(askedWindow, bandRows ? bandRows : kH);
    }
  }
}

// Pinned bytes of each depth with the program's fonts: a change made for speed must leave
// every file as it was.
TEST_F(BitmapExportTest, EveryDepthWritesTheBytesItAlwaysWrote) {
  const TBoardRecord board = MixedBoard();
  const DrawBoardFn renderer = [&board](QPainter& p, int w, int h, int style) {
    QtPainterSurface surface(p);
    DrawBoard(&surface, w, h, 0, 0, static_cast<uint8_t>(style), board, false);
  };
  struct Pinned {
    int Format;
    const char* Sha256;
  };
  const Pinned pinned[] = {
      {1, "194b25d526d276db7dab85364e18d912471ca826429c24a0b7b5bd1038ad63eb"},
      {2, "7bd5be9cd6414c8bb4ca2cdb9b47c4e1afc2056c75965821e85c5a3538f7fcf3"},
      {3, "d572de43121917cd726b351f32707e97f5bad41bb39442f1edad612e0ca5e65c"},
      {4, "262ad26bdf89a223ff74e92ea1bc2e104aadb37775ff6450d6f352a0090e63d9"},
      {5, "af4eceda913ab68400dcf7b6451ffb6be2690b8537039e6f78748741aa29a381"},
      {6, "b7e3a7e42e85a2e679a8b45565e1c55322a6ff8c8e6ffec0ccf70cce1ed34177"},
      {7, "ede0f8e654f7359747153777134ae75b42517f25ba6e0901b1c3e2e574065ee5"},
  };
  for (const Pinned& p : pinned) {
    for (int bandRows : {0, 13}) {
      WriteBoardBitmap(QPathOf("board.bmp"), 360, 270, p.Format, renderer, {}, 7874, bandRows);
      const std::vector<uint8_t> bytes = ReadBytes(PathOf("board.bmp"));
      const QByteArray sha = QCryptographicHash::hash(
          QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
          QCryptographicHash::Sha256);
      EXPECT_EQ(sha.toHex().toStdString(), p.Sha256)
          << "format " << p.Format << ", band rows " << bandRows;
    }
  }
}

// The largest picture asks for memory of one band of a few MiB, not for the picture.
TEST_F(BitmapExportTest, TheLargestPictureTakesTheMemoryOfOneBand) {
  for (int format = 1; format <= 7; ++format) {
    size_t askedBytes = 0;
    int askedRows = 0;
    EXPECT_THROW(WriteBoardBitmap(QPathOf("board.bmp"), 9999, 9999, format, StandInBoard,
                                  [&](size_t rowBytes, int rows, int window) {
                                    askedBytes = rowBytes * static_cast<size_t>(window);
                                    askedRows = rows;
                                    return std::unique_ptr<RowWindow>();
                                  }),
                 BitmapExportError);
    EXPECT_EQ(askedRows, 9999) << "format " << format;
    EXPECT_GT(askedBytes, 0u) << "format " << format;
    EXPECT_LE(askedBytes, size_t{32} << 20) << "format " << format;
  }
  EXPECT_TRUE(FilesIn(dir_.Path()).empty());
}

// Answers the size dialog once it runs modally.
void AnswerDialog(std::function<void(TBitmapSizeDlg&)> answer) {
  QTimer::singleShot(0, [answer] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<TBitmapSizeDlg*>(w);
      if (d && d->isVisible()) return answer(*d);
    }
    ADD_FAILURE() << "the size dialog is not showing";
  });
}

TEST_F(BitmapExportTest, ExportAsksTheSizeAndWritesWhatTheDialogSays) {
  bool g = false;  // hints off
  QPixmap tex(8, 8);
  tex.fill(Qt::gray);
  int drawnStyle = 0;
  auto draw = [&](QPainter& p, int w, int h, int style) {
    drawnStyle = style;
    StandInBoard(p, w, h, style);
  };

  AnswerDialog([](TBitmapSizeDlg& d) {
    d.RxSpinEdit_PixelBreite->setValue(64);
    d.CancelBtn->click();
  });
  EXPECT_FALSE(ExportBitmap(nullptr, g, tex, QPathOf("board.bmp"), draw));
  EXPECT_TRUE(FilesIn(dir_.Path()).empty());
  EXPECT_EQ(drawnStyle, 0);

  AnswerDialog([](TBitmapSizeDlg& d) {
    d.RxSpinEdit_Aufloesung->setValue(300);
    d.CheckBox_Proportionen_erhalten->setChecked(false);
    d.RxSpinEdit_PixelBreite->setValue(64);
    d.RxSpinEdit_PixelHoehe->setValue(48);
    d.ComboBox_PixelFormat->setCurrentIndex(1);
    d.OKBtn->click();
  });
  EXPECT_TRUE(ExportBitmap(nullptr, g, tex, QPathOf("board.bmp"), draw));
  EXPECT_EQ(drawnStyle, 2);
  const auto pil = test::ReadWithPillow(PathOf("board.bmp"));
  ASSERT_TRUE(pil);
  EXPECT_EQ(pil->Width, 64);
  EXPECT_EQ(pil->Height, 48);
  EXPECT_EQ(pil->RawMode, "P;4");
  // The chosen 300 pixels per inch, so other programs print it at the chosen size.
  EXPECT_EQ(BitmapSizeState().PixelsPerMetre, 11811);
  const std::vector<uint8_t> bytes = ReadBytes(PathOf("board.bmp"));
  ASSERT_GT(bytes.size(), 46u);
  for (size_t at : {38u, 42u})
    EXPECT_EQ(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24, 11811);
  EXPECT_NEAR(pil->DpiX, 300, 0.5);
  EXPECT_NEAR(pil->DpiY, 300, 0.5);
}

}  // namespace
}  // namespace nb
