#include "collection/text_exports.h"

#include "engine/board.h"

namespace nb {
namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr size_t kFieldColumns = 8;     // three characters with blanks, then three blanks
constexpr size_t kBlockGapColumns = 2;  // more after the third field of a block
constexpr size_t kFormattedLineWidth = 9 * kFieldColumns + 3 * kBlockGapColumns;  // 78

std::string FieldText(const TBoardRecord& board, int cell) {
  const CellMask m = board.Cells[cell];
  if (board.Given.Test(cell)) {
    const int d = DigitOfMask(m);
    if (d < 1) return "Err";
    std::string given = "[0]";
    given[1] = static_cast<char>('0' + d);
    return given;
  }
  std::string out;
  for (int d = 1; d <= 9; ++d) {
    if (!(m & (1u << d))) continue;
    if (!out.empty()) out += ' ';
    out += static_cast<char>('0' + d);
  }
  return out;
}

void TrimRight(std::string& line) {
  const size_t end = line.find_last_not_of(' ');
  line.erase(end == std::string::npos ? 0 : end + 1);
}

// Text line K (0..2) of board row R, before trimming.
std::string FormattedLine(const TBoardRecord& board, int row, int k) {
  std::string line(kFormattedLineWidth, ' ');
  for (int col = 0; col < 9; ++col) {
    const int cell = CellIndex(col, row);
    const CellMask m = board.Cells[cell];
    const size_t at = col * kFieldColumns + (col / 3) * kBlockGapColumns;
    for (int j = 0; j < 3; ++j) {
      char ch = ' ';
      if (board.Given.Test(cell)) {
        const int d = DigitOfMask(m);
        // A given that is not one digit keeps its frame and shows no digit.
        ch = (k == 1 && j == 1) ? (d >= 1 ? static_cast<char>('0' + d) : ' ') : '*';
      } else {
        const int d = 3 * k + 1 + j;
        if (m & (1u << d)) ch = static_cast<char>('0' + d);
      }
      line[at + 2 * j] = ch;
    }
  }
  TrimRight(line);
  return line;
}

}  // namespace

std::string BoardToSeparatedText(const TBoardRecord& board, char separator) {
  std::string out;
  for (int row = 0; row < 9; ++row) {
    for (int col = 0; col < 9; ++col) {
      if (col > 0) out += separator;
      out += FieldText(board, CellIndex(col, row));
    }
    out += kLineEnd;
  }
  return out;
}

std::string BoardToFormattedText(const TBoardRecord& board) {
  std::string out;
  for (int row = 0; row < 9; ++row) {
    if (row > 0) out += kLineEnd;                  // the empty line after a board row
    if (row > 0 && row % 3 == 0) out += kLineEnd;  // one more after a block row
    for (int k = 0; k < 3; ++k) out += FormattedLine(board, row, k) + kLineEnd;
  }
  return out;
}

std::string BoardToTextLine(const TBoardRecord& board) {
  std::string out(kCellCount, '0');
  for (int i = 0; i < kCellCount; ++i) out[static_cast<size_t>(i)] = DigitChar(board.Cells[i]);
  return out;
}

}  // namespace nb
