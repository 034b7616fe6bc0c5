#include "collection/own_list.h"

#include <iterator>

#include "engine/engine.h"
#include "engine/puzzle_string.h"
#include "platform/file_io.h"

namespace nb {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

}  // namespace

std::string OwnListFileText(const std::vector<std::string>& stored) {
  std::string out;
  out.reserve(stored.size() * (kSudokuStringLength + 2));
  for (const auto& s : stored) {
    if (!IsValidSudokuString(s)) continue;
    out += s;
    out += "\r\n";
  }
  return out;
}

std::vector<std::string> SplitListLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (line.substr(0, kUtf8Bom.size()) == kUtf8Bom) line.remove_prefix(kUtf8Bom.size());
    lines.emplace_back(line);
    if (end == text.size()) break;
    at = end + 1;
    if (text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
  }
  return lines;
}

std::vector<std::string> SelectNewPuzzles(PuzzleIndex& comparison,
                                          const std::vector<std::string>& lines, Engine& engine) {
  std::vector<std::string> added;
  TBoardRecord scratch;
  for (const auto& line : lines) {
    // Only a text every reader of the list accepts is stored: one of blanks or letters
    // would be counted as added and then never shown.
    if (!IsValidSudokuString(line)) continue;
    int32_t index = 0, givens = 0;
    if (!comparison.NotInList(line, false, index, givens)) continue;
    if (!engine.SudokuToRecord(scratch, line, true)) continue;
    comparison.Append(line);
    added.push_back(line);
  }
  return added;
}

OwnListReport ReportOfImport(size_t added) {
  const auto count = static_cast<uint32_t>(added);
  if (added == 0) return {TextId::ImportAddedNone, count};
  return {added == 1 ? TextId::ImportAddedOne : TextId::ImportAddedMany, count};
}

std::optional<OwnListReport> ImportOwnSudokus(const std::string& fileName,
                                              const std::vector<std::string>& builtIn,
                                              OwnPuzzleStore& store, Engine& engine) {
  const std::string text = ReadWholeFile(fileName, kMaxListFileBytes, FileErrorTexts::InOut);
  auto stored = store.ReadOwnPuzzles();
  if (!stored) return std::nullopt;

  std::vector<std::string> entries = builtIn;
  entries.insert(entries.end(), std::make_move_iterator(stored->Puzzles.begin()),
                 std::make_move_iterator(stored->Puzzles.end()));
  PuzzleIndex comparison(std::move(entries));

  const auto added = SelectNewPuzzles(comparison, SplitListLines(text), engine);
  if (!added.empty()) store.AppendOwnPuzzles(stored->NextNumber, added);
  return ReportOfImport(added.size());
}

}  // namespace nb
