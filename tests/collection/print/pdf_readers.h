// Reading print output back with poppler's tools: page count, size and title, where words
// stand, and the pages as pictures.
#pragma once

#include <QImage>
#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/shell_command.h"

namespace nb::test {

// One field of pdfinfo's report, e.g. "Pages", "Page size", "Title".
inline QString PdfInfoField(const std::string& pdf, const QString& field) {
  const QString info =
      QString::fromStdString(CommandOutput("pdfinfo " + ShellQuote(pdf) + " 2>&1"));
  const QRegularExpression re(
      QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(field)),
      QRegularExpression::MultilineOption);
  const auto m = re.match(info);
  return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

struct PdfWord {
  int Page;                       // from 0
  double XMin, YMin, XMax, YMax;  // points from the page's top-left corner
  QString Text;
};

// How the words are read: as a reader lays out the page, where poppler merges a glyph drawn
// over an equal one into one (bold made by drawing twice); or as drawn, every glyph the
// content stream shows, in its order.
enum class PdfWordOrder { Layout, AsDrawn };

inline std::vector<PdfWord> PdfWords(const std::string& pdf,
                                     PdfWordOrder order = PdfWordOrder::Layout) {
  const std::string raw = order == PdfWordOrder::AsDrawn ? "-raw " : "";
  const QString html =
      QString::fromStdString(CommandOutput("pdftotext " + raw + "-bbox " + ShellQuote(pdf) + " -"));
  std::vector<PdfWord> words;
  int page = -1;
  static const QRegularExpression token(
      QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                     "yMax=\"([0-9.]+)\">([^<]*)</word>"));
  auto it = token.globalMatch(html);
  while (it.hasNext()) {
    const auto m = it.next();
    if (m.captured(0).startsWith(QStringLiteral("<page"))) {
      ++page;
      continue;
    }
    words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(),
                     m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5)});
  }
  return words;
}

// The words "Sudoku" that begin the title lines, by page, then from the top, then from the
// left (poppler gives them in its own reading order).
inline std::vector<PdfWord> TitleWords(const std::string& pdf) {
  std::vector<PdfWord> out;
  for (const PdfWord& w : PdfWords(pdf))
    if (w.Text == QLatin1String("Sudoku")) out.push_back(w);
  std::stable_sort(out.begin(), out.end(), [](const PdfWord& a, const PdfWord& b) {
    if (a.Page != b.Page) return a.Page < b.Page;
    if (std::abs(a.YMin - b.YMin) > 1) return a.YMin < b.YMin;
    return a.XMin < b.XMin;
  });
  return out;
}

// Page Page (from 1) rendered at Dpi.
inline QImage PdfPage(const std::string& pdf, int page, int dpi, const std::string& prefix) {
  const std::string n = std::to_string(page);
  CommandOutput("pdftoppm -r " + std::to_string(dpi) + " -f " + n + " -l " + n + " -singlefile " +
                ShellQuote(pdf) + " " + ShellQuote(prefix));
  return QImage(QString::fromStdString(prefix + ".ppm"));
}

inline bool HavePoppler() {
  for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm"})
    if (CommandOutput(std::string("command -v ") + tool).empty()) return false;
  return true;
}

}  // namespace nb::test
