#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>

#include "collection/mul_div.h"
#include "collection/print/printing.h"
#include "engine/engine.h"
#include "engine/headless_platform.h"
#include "engine/puzzle_string.h"
#include "platform/file_errors.h"
#include "tests/collection/print/pdf_readers.h"
#include "tests/support/print_puzzles.h"
#include "tests/support/qt_test_app.h"
#include "tests/support/scratch_file_system.h"
#include "tests/support/temp_dir.h"

namespace nb {
namespace {

using test::kPrintPuzzle1;

// The PDF printer works at 1200 dots per inch: a page of 4 x 5.5 inches without margins is the
// worked page of 4800 x 6600 pixels.
constexpr double kDpi = 1200;
constexpr double kPointsPerPixel = 72.0 / kDpi;

QPageLayout WorkedPage(bool landscape) {
  return QPageLayout(QPageSize(QSizeF(4, 5.5), QPageSize::Inch),
                     landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

class PrintPdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::QtApp();
    // The dependency script installs them; without them nothing here is proven.
    if (!test::HavePoppler()) GTEST_FAIL() << "poppler-utils missing: run tools/install-deps.sh";
  }
  std::string Pdf(const std::string& name) const { return dir_.Path() + "/" + name; }
  PrintJobTarget FileTarget(const std::string& file, bool landscape) const {
    PrintJobTarget t;
    t.FileName = QString::fromStdString(file);
    t.Layout = WorkedPage(landscape);
    return t;
  }
  void PrintGame(const std::string& file, const TPrintOptions& o, bool landscape = false) {
    TBoardRecord b;
    b.SetName("1.1.1");
    ASSERT_TRUE(SudokuToRecord(b, kPrintPuzzle1));
    PrintToTarget(FileTarget(file, landscape), [&](PrintDevice& d) {
      EXPECT_EQ(d.PageWidth(), landscape ? 6600 : 4800);
      EXPECT_EQ(d.PageHeight(), landscape ? 4800 : 6600);
      PrintGameDocument(d, engine_, b, o, "2.0.0.1");
    });
  }
  void PrintList(const std::string& file, const TPrintOptions& o, bool landscape = false) {
    PrintToTarget(FileTarget(file, landscape),
                  [&](PrintDevice& d) { PrintListDocument(d, engine_, three_, o, "2.0.0.1"); });
  }
  // A title's x and top in pixels of the worked page, as poppler reads them.
  static void ExpectTitleAt(const test::PdfWord& w, int page, int x, int top) {
    EXPECT_EQ(w.Page, page);
    EXPECT_NEAR(w.XMin, x * kPointsPerPixel, 1.5) << "title x";
    EXPECT_NEAR(w.YMin, top * kPointsPerPixel, 3.0) << "title top";
  }
  // The dark pixels' bounding box inside R of a page picture.
  static QRect DarkBox(const QImage& img, const QRect& r) {
    int l = INT32_MAX, t = INT32_MAX, rr = -1, b = -1;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (qGray(img.pixel(x, y)) < 100) {
          l = std::min(l, x), t = std::min(t, y), rr = std::max(rr, x), b = std::max(b, y);
        }
    return rr < 0 ? QRect() : QRect(QPoint(l, t), QPoint(rr, b));
  }

  test::TempDir dir_{"numbra-print"};
  GameState state_;
  HeadlessPlatform platform_{1};
  Engine engine_{state_, platform_, nullptr};
  const std::vector<ListPrintEntry> three_ = test::ThreePrintPuzzles();
};

// Title tops: the board's bottom plus a tenth of the cell's text height. For a board of side
// S in black and white, cell 0's inner rectangle runs from S * 2 / 329 to S * 37 / 329.
int TitleTop(int y, int s) {
  const int h = MulDiv(s, 37, 329) - MulDiv(s, 2, 329);
  return y + s + MulDiv(h, 10, 100);
}

TEST_F(PrintPdfTest, ListOfThreeTwoToAPageWithSolutionsOnSeparatePagesIsFourPages) {
  TPrintOptions o;
  o.PrintWhat = kPrintBothOnTwoPages;
  o.PerPage = 2;
  const std::string pdf = Pdf("list.pdf");
  PrintList(pdf, o);
  EXPECT_EQ(test::PdfInfoField(pdf, "Pages"), "4");
  EXPECT_TRUE(test::PdfInfoField(pdf, "Page size").startsWith("288 x 396 pts"));
  EXPECT_EQ(test::PdfInfoField(pdf, "Title"), "Sudoku v2.0.0.1");
  const auto titles = test::TitleWords(pdf);
  ASSERT_EQ(titles.size(), 6u);
  // Slots of 4800 x 3300: boards of 2970 at (915, 165) and (915, 3465).
  const int pages[] = {0, 0, 1, 2, 2, 3};
  for (int i = 0; i < 6; ++i) {
    const bool lower = i == 1 || i == 4;
    ExpectTitleAt(titles[i], pages[i], 915, TitleTop(lower ? 3465 : 165, 2970));
  }
  // Every word after "Sudoku" is "Nr." and the number.
  const auto words = test::PdfWords(pdf);
  std::vector<QString> numbers;
  for (size_t i = 0; i + 2 < words.size(); ++i)
    if (words[i].Text == "Sudoku" && words[i + 1].Text == "Nr.")
      numbers.push_back(words[i + 2].Text);
  EXPECT_EQ(numbers,
            (std::vector<QString>{"1.1.1", "14.1.1", "61.1.1", "1.1.1", "14.1.1", "61.1.1"}));
}

TEST_F(PrintPdfTest, GamePrintTitlesStandWhereTheWorkedPagesPutThem) {
  struct Case {
    uint8_t what;
    bool landscape;
    const char* pages;
    std::vector<std::array<int, 4>> boards;  // page, x, y, S
  };
  const Case cases[] = {
      {kPrintPuzzle, false, "1", {{0, 240, 1140, 4320}}},
      {kPrintBothOnOnePage, false, "1", {{0, 1080, 330, 2640}, {0, 1080, 3630, 2640}}},
      {kPrintBothOnOnePage, true, "1", {{0, 330, 1080, 2640}, {0, 3630, 1080, 2640}}},
      {kPrintBothOnTwoPages, false, "2", {{0, 240, 1140, 4320}, {1, 240, 1140, 4320}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    TPrintOptions o;
    o.PrintWhat = c.what;
    const std::string pdf = Pdf("game" + std::to_string(n++) + ".pdf");
    PrintGame(pdf, o, c.landscape);
    SCOPED_TRACE(pdf);
    EXPECT_EQ(test::PdfInfoField(pdf, "Pages"), c.pages);
    EXPECT_TRUE(test::PdfInfoField(pdf, "Page size")
                    .startsWith(c.landscape ? "396 x 288 pts" : "288 x 396 pts"));
    const auto titles = test::TitleWords(pdf);
    ASSERT_EQ(titles.size(), c.boards.size());
    for (size_t i = 0; i < titles.size(); ++i) {
      const auto& [page, x, y, s] = c.boards[i];
      ExpectTitleAt(titles[i], page, x, TitleTop(y, s));
    }
  }
}

TEST_F(PrintPdfTest, ListFourToAPageTitles) {
  TPrintOptions o;
  o.PerPage = 4;
  const std::string pdf = Pdf("four.pdf");
  PrintList(pdf, o);
  EXPECT_EQ(test::PdfInfoField(pdf, "Pages"), "1");
  const auto titles = test::TitleWords(pdf);
  ASSERT_EQ(titles.size(), 3u);
  ExpectTitleAt(titles[0], 0, 120, TitleTop(570, 2160));
  ExpectTitleAt(titles[1], 0, 2520, TitleTop(570, 2160));
  ExpectTitleAt(titles[2], 0, 120, TitleTop(3870, 2160));
}

TEST_F(PrintPdfTest, BoardsAreDrawnWhereTheLayoutPutsThem) {
  // At 100 dots per inch a worked pixel is a twelfth of a picture pixel.
  constexpr int kRenderDpi = 100;
  const auto px = [](int v) { return v * kRenderDpi / 1200; };
  TPrintOptions o;
  o.PrintWhat = kPrintBothOnOnePage;
  const std::string pdf = Pdf("drawn.pdf");
  PrintGame(pdf, o);
  const QImage page = test::PdfPage(pdf, 1, kRenderDpi, Pdf("drawn"));
  ASSERT_EQ(page.size(), QSize(400, 550));
  // Puzzle in the upper half at (1080, 330), the solution in the lower at (1080, 3630), 2640 wide;
  // the title line lies below each board, so only left, top and right are the board's.
  for (int y : {330, 3630}) {
    const QRect half(0, px(y) - 20, 400, px(2640) / 2);
    const QRect box = DarkBox(page, half);
    EXPECT_NEAR(box.left(), px(1080), 1) << y;
    EXPECT_NEAR(box.top(), px(y), 1) << y;
    EXPECT_NEAR(box.right(), px(1080 + 2640) - 1, 1) << y;
  }
  // Nothing is drawn beside the boards.
  EXPECT_TRUE(DarkBox(page, QRect(0, 0, px(1080) - 2, 550)).isNull());

  // In colour the board is light grey with the givens' fill.
  o.PrintWhat = kPrintPuzzle;
  o.PrintColour = true;
  const std::string colour = Pdf("colour.pdf");
  PrintGame(colour, o);
  const QImage c = test::PdfPage(colour, 1, kRenderDpi, Pdf("colour"));
  int grey = 0, fill = 0;
  for (int y = px(1140); y < px(1140 + 4320); ++y)
    for (int x = px(240); x < px(240 + 4320); ++x) {
      const QColor q = c.pixelColor(x, y);
      grey += q == QColor(192, 192, 192);
      fill += std::abs(q.red() - 155) + std::abs(q.green() - 170) + std::abs(q.blue() - 235) < 6;
    }
  EXPECT_GT(grey, 1000);
  EXPECT_GT(fill, 1000);
}

TEST_F(PrintPdfTest, AnExistingFileIsReplacedWhole) {
  const std::string pdf = Pdf("old.pdf");
  {
    std::FILE* f = std::fopen(pdf.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("an older file", f);
    std::fclose(f);
  }
  TPrintOptions o;
  PrintGame(pdf, o);
  EXPECT_EQ(test::PdfInfoField(pdf, "Pages"), "1");
  // Nothing of the temporary file is left beside it.
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.Path())) ++files;
  EXPECT_EQ(files, 1);
}

TEST_F(PrintPdfTest, AFileThatCannotBeWrittenIsAnError) {
  TPrintOptions o;
  const std::string pdf = dir_.Path() + "/missing-folder/out.pdf";
  try {
    PrintGame(pdf, o);
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(e.what(), FileCreateErrorText(pdf, ENOENT));
  }
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

// Through a real CUPS queue of cups-pdf, where a scheduler runs and has one.
TEST_F(PrintPdfTest, PrintsThroughACupsPdfQueue) {
  if (test::CommandOutput("lpstat -r 2>/dev/null").find("is running") == std::string::npos ||
      test::CommandOutput("lpstat -r 2>/dev/null").find("not running") != std::string::npos)
    GTEST_SKIP() << "no CUPS scheduler is running";
  std::string queue;
  const QString devices = QString::fromStdString(test::CommandOutput("lpstat -v 2>/dev/null"));
  static const QRegularExpression re(
      QStringLiteral("(?:device for|Gerät für) ([^:]+): cups-pdf:/"));
  if (const auto m = re.match(devices); m.hasMatch()) queue = m.captured(1).toStdString();
  if (queue.empty()) GTEST_SKIP() << "CUPS has no cups-pdf queue";

  const std::string home = qEnvironmentVariable("HOME").toStdString();
  const std::filesystem::path out = home + "/PDF";
  std::set<std::filesystem::path> before;
  if (std::filesystem::exists(out))
    for (const auto& e : std::filesystem::directory_iterator(out)) before.insert(e.path());

  TPrintOptions o;
  o.PrintWhat = kPrintBothOnTwoPages;
  PrintJobTarget target;
  target.PrinterName = QString::fromStdString(queue);
  TBoardRecord b;
  b.SetName("1.1.1");
  ASSERT_TRUE(SudokuToRecord(b, kPrintPuzzle1));
  PrintToTarget(target, [&](PrintDevice& d) { PrintGameDocument(d, engine_, b, o, "2.0.0.1"); });

  // The file may show before cups-pdf has written all of it: what follows reads the whole
  // document, which ends in "%%EOF".
  const auto ended = [](const std::string& bytes) {
    const size_t end = bytes.find_last_not_of("\r\n ");
    return end != std::string::npos && end >= 4 && bytes.compare(end - 4, 5, "%%EOF") == 0;
  };
  std::string produced;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (produced.empty() && std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(out))
      for (const auto& e : std::filesystem::directory_iterator(out))
        if (!before.count(e.path()) && e.path().extension() == ".pdf" &&
            ended(test::ReadFileBytesForTest(e.path().string())))
          produced = e.path();
    if (produced.empty()) ::usleep(100000);
  }
  ASSERT_FALSE(produced.empty()) << "cups-pdf wrote no whole PDF to " << out << " in 30 s";
  // cups-pdf distils the job again, so its text is no longer readable; the title and the pages
  // are, and each page holds a board centred across the printer's paper.
  EXPECT_EQ(test::PdfInfoField(produced, "Pages"), "2");
  EXPECT_TRUE(test::PdfInfoField(produced, "Title").contains("Sudoku v2.0.0.1"));
  for (int page : {1, 2}) {
    const QImage img = test::PdfPage(produced, page, 50, Pdf("cups"));
    ASSERT_FALSE(img.isNull());
    const QRect box = DarkBox(img, img.rect());
    ASSERT_FALSE(box.isNull()) << page;
    EXPECT_GT(box.width(), img.width() * 8 / 10) << page;
    EXPECT_NEAR(box.left(), img.width() - 1 - box.right(), img.width() * 3 / 100) << page;
  }
  if (!::getenv("NB_KEEP_CUPS_OUTPUT")) std::filesystem::remove(produced);
}

TEST_F(PrintPdfTest, APrintToAFullOrReadOnlyDiskKeepsTheOldFileAndSaysWhy) {
  TPrintOptions o;
  test::ExpectOldFileKeptOnWriteFaults(
      {"PDF", [&](const std::string& path) { PrintList(path, o); },
       [](const std::string& path, int err) { return FileCreateErrorText(path, err); }, "old.pdf"});
}

// Where the document itself is cut short (its own folder is full), the device's silence is no
// success: the old file stays.
TEST_F(PrintPdfTest, ADocumentCutShortDoesNotReplaceTheOldFile) {
  test::ScratchFileSystem scratch;
  if (!scratch.Mounted()) GTEST_SKIP() << scratch.Reason();
  scratch.Fill();
  const std::string target = Pdf("kept.pdf");
  test::WriteFileBytesForTest(target, "old document");
  const QByteArray tmpdir = qgetenv("TMPDIR");
  qputenv("TMPDIR", QByteArray::fromStdString(scratch.Path()));
  std::string error = "(no error)";
  try {
    PrintList(target, TPrintOptions{});
  } catch (const FileError& e) {
    error = e.what();
  }
  if (tmpdir.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", tmpdir);
  EXPECT_EQ(error, FileCreateErrorText(target, EIO));
  EXPECT_EQ(test::ReadFileBytesForTest(target), "old document");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 1);
}

// A printer (not a file) that ends its job in its error state has not printed, and the player
// is told so.
TEST_F(PrintPdfTest, APrinterThatEndsInItsErrorStateIsReported) {
  PrintJobTarget queue;
  queue.PrinterName = QStringLiteral("Kaputt");
  int jobs = 0;
  const auto result = [&](bool ok) {
    return [&jobs, ok](const PrintJobTarget&, const std::function<void(PrintDevice&)>&) {
      ++jobs;
      return ok;
    };
  };
  const auto list = [&](PrintDevice& d) {
    PrintListDocument(d, engine_, three_, TPrintOptions{}, "2.0.0.1");
  };
  std::string error = "(no error)";
  try {
    PrintToTarget(queue, list, result(false));
  } catch (const PrintError& e) {
    error = e.what();
  }
  EXPECT_EQ(error, kJobFailedText);
  EXPECT_NO_THROW(PrintToTarget(queue, list, result(true)));
  EXPECT_EQ(jobs, 2);
}

// A printer that writes its whole document and then reports an error, as a driver failing at
// the end of the job does, has not printed: the file of that name stays as it was.
TEST_F(PrintPdfTest, APrinterThatReportsAnErrorLeavesTheFileAsItWas) {
  const std::string target = Pdf("kept.pdf");
  test::WriteFileBytesForTest(target, "old document");
  bool wholeDocument = false;
  const DocumentPrinter failing = [&](const PrintJobTarget& job,
                                      const std::function<void(PrintDevice&)>& print) {
    wholeDocument = PrintOnQPrinter(job, print) &&
                    PdfDocumentComplete(test::ReadFileBytesForTest(job.FileName.toStdString()));
    return false;
  };
  std::string error = "(no error)";
  try {
    PrintToTarget(
        FileTarget(target, false),
        [&](PrintDevice& d) { PrintListDocument(d, engine_, three_, TPrintOptions{}, "2.0.0.1"); },
        failing);
  } catch (const FileError& e) {
    error = e.what();
  }
  ASSERT_TRUE(wholeDocument) << "the printer's document was not whole: nothing shown";
  EXPECT_EQ(error, FileCreateErrorText(target, EIO));
  EXPECT_EQ(test::ReadFileBytesForTest(target), "old document");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 1);
}

// The list print takes its time: the pointer is the busy one while the document is made and
// comes back after it, also when the printer fails or the drawing throws.
TEST_F(PrintPdfTest, ThePointerIsBusyWhileTheDocumentIsMade) {
  const auto shape = [] {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? std::optional<Qt::CursorShape>(c->shape()) : std::nullopt;
  };
  std::optional<Qt::CursorShape> during;
  const DocumentPrinter watching = [&](const PrintJobTarget& job,
                                       const std::function<void(PrintDevice&)>& print) {
    during = shape();
    return PrintOnQPrinter(job, print);
  };
  const auto list = [&](PrintDevice& d) {
    PrintListDocument(d, engine_, three_, TPrintOptions{}, "2.0.0.1");
  };
  PrintToTarget(FileTarget(Pdf("list.pdf"), false), list, watching);
  EXPECT_EQ(during, Qt::WaitCursor);
  EXPECT_EQ(shape(), std::nullopt);
  EXPECT_TRUE(PdfDocumentComplete(test::ReadFileBytesForTest(Pdf("list.pdf"))));

  const DocumentPrinter failing = [&](const PrintJobTarget&,
                                      const std::function<void(PrintDevice&)>&) {
    during = shape();
    return false;
  };
  during.reset();
  EXPECT_THROW(PrintToTarget(FileTarget(Pdf("failed.pdf"), false), list, failing), FileError);
  EXPECT_EQ(during, Qt::WaitCursor);
  EXPECT_EQ(shape(), std::nullopt);

  const auto throwing = [&](PrintDevice&) {
    during = shape();
    throw std::runtime_error("drawing failed");
  };
  during.reset();
  EXPECT_THROW(PrintToTarget(FileTarget(Pdf("thrown.pdf"), false), throwing), std::runtime_error);
  EXPECT_EQ(during, Qt::WaitCursor);
  EXPECT_EQ(shape(), std::nullopt);
}

// A PDF printer whose file cannot be made ends in its error state, whatever the drawing made
// of the refused document: the print is a failure, and what stands at that name stays.
TEST_F(PrintPdfTest, APrinterThatCannotMakeItsFileReportsFailure) {
  const std::string folder = Pdf("folder.pdf");
  std::filesystem::create_directory(folder);
  test::WriteFileBytesForTest(folder + "/inside", "kept");
  const struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"a folder of that name", folder},
      {"in a folder that does not exist", Pdf("missing/new.pdf")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string refused = "(not refused)";
    const bool printed = PrintOnQPrinter(FileTarget(c.file, false), [&](PrintDevice& d) {
      try {
        PrintListDocument(d, engine_, three_, TPrintOptions{}, "2.0.0.1");
      } catch (const PrintError& e) {
        refused = e.what();
      }
    });
    EXPECT_EQ(refused, kDocumentRefusedText);
    EXPECT_FALSE(printed);
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(test::ReadFileBytesForTest(folder + "/inside"), "kept");
  EXPECT_FALSE(std::filesystem::exists(Pdf("missing")));
}

TEST_F(PrintPdfTest, APrintedFileIsCompleteAndFollowsTheUmask) {
  const mode_t before = ::umask(022);
  PrintList(Pdf("new.pdf"), TPrintOptions{});
  ::umask(before);
  struct stat st {};
  ASSERT_EQ(::stat(Pdf("new.pdf").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  const std::string pdf = test::ReadFileBytesForTest(Pdf("new.pdf"));
  EXPECT_TRUE(PdfDocumentComplete(pdf));
  // Cut anywhere, or with its cross-reference table moved, it is not.
  const size_t xref = pdf.rfind("\nxref") + 1;
  std::string moved = pdf;
  moved.insert(xref, " ");
  for (const std::string& cut : {pdf.substr(0, pdf.size() / 2), pdf.substr(0, pdf.size() - 8),
                                 pdf.substr(0, xref + 4), moved, std::string()})
    EXPECT_FALSE(PdfDocumentComplete(cut)) << cut.size();
}

}  // namespace
}  // namespace nb

namespace nb {
namespace {

// How often a glyph run of the PDF's pages is drawn a second time for weight: Qt marks each such
// copy as text of its own with an empty replacement.
int DoubledGlyphRuns(const std::string& pdf) {
  QFile f(QString::fromStdString(pdf));
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray bytes = f.readAll();
  int runs = 0;
  for (qsizetype at = bytes.indexOf("stream\n"); at >= 0; at = bytes.indexOf("stream\n", at)) {
    at += 7;
    const qsizetype end = bytes.indexOf("endstream", at);
    if (end < 0) break;
    // qUncompress wants the expected size in front; it grows its buffer as needed.
    QByteArray packed = QByteArray::fromHex("00010000") + bytes.mid(at, end - at);
    const QByteArray page = qUncompress(packed);
    runs += static_cast<int>(page.count("/ActualText <>"));
    at = end;
  }
  return runs;
}

// The digits a reader of the PDF finds in each cell of a board of side S at (X, Y), in worked
// pixels: every glyph the page shows, also one drawn over another.
std::array<QString, kCellCount> DigitsByCell(const std::string& pdf, int x, int y, int s) {
  std::array<QString, kCellCount> cells;
  for (const test::PdfWord& w : test::PdfWords(pdf, test::PdfWordOrder::AsDrawn)) {
    if (w.Text.size() != 1 || !w.Text[0].isDigit()) continue;
    const double cx = (w.XMin + w.XMax) / 2 / kPointsPerPixel - x;
    const double cy = (w.YMin + w.YMax) / 2 / kPointsPerPixel - y;
    if (cx < 0 || cy < 0 || cx >= s || cy >= s) continue;
    cells[static_cast<int>(cy * 9 / s) * 9 + static_cast<int>(cx * 9 / s)] += w.Text;
  }
  return cells;
}

TEST_F(PrintPdfTest, EveryGivenStandsOnceInTheText) {
  int n = 0;
  for (bool colour : {false, true}) {
    TPrintOptions o;
    o.PrintColour = colour;
    const std::string pdf = Pdf("givens" + std::to_string(n++) + ".pdf");
    PrintGame(pdf, o);
    SCOPED_TRACE(pdf);
    EXPECT_EQ(DoubledGlyphRuns(pdf), 0);
    // Still in the Black face.
    EXPECT_NE(test::CommandOutput("pdffonts " + test::ShellQuote(pdf)).find("Lato-Black"),
              std::string::npos);
    // The one board of the worked page: each given's digit once in its own cell, nothing in
    // the others.
    const auto cells = DigitsByCell(pdf, 240, 1140, 4320);
    for (int i = 0; i < kCellCount; ++i) {
      const QString expected =
          kPrintPuzzle1[i] == '0' ? QString() : QString(QChar(kPrintPuzzle1[i]));
      EXPECT_EQ(cells[i], expected) << "cell " << i;
    }
    // Below it only the title.
    QStringList below;
    for (const test::PdfWord& w : test::PdfWords(pdf, test::PdfWordOrder::AsDrawn))
      if (w.YMin >= (1140 + 4320) * kPointsPerPixel) below << w.Text;
    EXPECT_EQ(below.join(' '), QStringLiteral("Sudoku Nr. 1.1.1"));
  }
}

}  // namespace
}  // namespace nb
