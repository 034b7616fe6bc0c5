#include "collection/game_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/le_bytes.h"
#include "engine/board_codec.h"
#include "foundation/play/byte_stream.h"
#include "foundation/play/play_controller.h"
#include "foundation/play/text_id_error.h"
#include "platform/file_errors.h"
#include "platform/file_io.h"
#include "resources/text_ids.h"

namespace nb {
namespace {

constexpr char kWholeGameMagic[kGameFileMagicSize] = {'S', 'U', 'D', '0'};
constexpr char kCurrentStateMagic[kGameFileMagicSize] = {'S', 'U', 'D', '1'};

constexpr size_t kRecordAt = kGameFileMagicSize;
constexpr size_t kBoardAt = kRecordAt + 1;
constexpr size_t kSelIndexAt = kRecordAt + 204;
constexpr size_t kStepCountAt = kRecordAt + 208;
// Only the lowest bit of a cell set's last byte is a cell (80); the rest lies off the board.
constexpr uint8_t kOffBoardSetBits = 0xFE;
constexpr size_t kSetLastByte = 10;

bool ValidSelection(int32_t index) {
  return index >= -1 && index < kCellCount;
}

bool DigitMask(uint16_t mask) {
  return (mask & ~kAllCandidates) == 0;
}

// The checks DecodeBoardRecord would otherwise repair silently.
bool BoardBytesSound(const uint8_t* board) {
  if (board[kBoardNameOffset] > TBoardRecord::kMaxName) return false;
  for (int i = 0; i < kCellCount; ++i)
    if (!DigitMask(le::Get16(board + kBoardCellsOffset + 2 * i))) return false;
  return (board[kBoardGivenOffset + kSetLastByte] & kOffBoardSetBits) == 0 &&
         (board[kBoardMarkedOffset + kSetLastByte] & kOffBoardSetBits) == 0;
}

void CheckHistory(std::span<const uint8_t> rest, std::vector<uint8_t>& history) {
  if (rest.size() < kHistoryHeadSize) throw TextIdError(TextId::FileReadError);
  const int32_t count = le::GetI32(rest.data());
  const int32_t pos = le::GetI32(rest.data() + 4);
  if (count < 0) throw TextIdError(TextId::FileReadError);
  const uint64_t body = static_cast<uint64_t>(count) * TUndoData::DataSize;
  if (body > rest.size() - kHistoryHeadSize) throw TextIdError(TextId::FileReadError);
  const bool posOk = count == 0 ? pos == -1 : (pos >= 0 && pos < count);
  if (!posOk) throw TextIdError(TextId::FileReadError);
  for (int32_t n = 0; n < count; ++n) {
    const TUndoData entry = TUndoData::Decode(rest.data() + kHistoryHeadSize +
                                              static_cast<size_t>(n) * TUndoData::DataSize);
    if (!ValidSelection(entry.SelIndex)) throw TextIdError(TextId::FileReadError);
    for (CellMask m : entry.Cells)
      if (!DigitMask(m)) throw TextIdError(TextId::FileReadError);
  }
  history.assign(rest.begin(), rest.begin() + static_cast<ptrdiff_t>(kHistoryHeadSize + body));
}

// How many bytes of the file the record and its history take, as far as head tells; a head
// the parser refuses needs nothing more.
uint64_t BytesNeeded(std::span<const uint8_t> head) {
  if (head.size() < kGameFileHeaderSize + kHistoryHeadSize ||
      std::memcmp(head.data(), kWholeGameMagic, kGameFileMagicSize) != 0)
    return std::min<uint64_t>(head.size(), kGameFileHeaderSize);
  const int32_t count = le::GetI32(head.data() + kGameFileHeaderSize);
  if (count < 0) return head.size();
  return kGameFileHeaderSize + kHistoryHeadSize +
         static_cast<uint64_t>(count) * TUndoData::DataSize;
}

std::span<const uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

std::vector<uint8_t> EncodeGameFile(GameFileKind kind, const TGameRecord& record,
                                    const TUndoList& history) {
  MemoryStream out;
  const char* magic = kind == GameFileKind::WholeGame ? kWholeGameMagic : kCurrentStateMagic;
  out.Write(reinterpret_cast<const uint8_t*>(magic), kGameFileMagicSize);
  const GameRecordBytes rec = EncodeGameRecord(record);
  out.Write(rec.data(), rec.size());
  if (kind == GameFileKind::WholeGame) history.SaveToStream(out);
  return out.Data();
}

GameFile ParseGameFile(std::span<const uint8_t> bytes) {
  if (bytes.size() < kGameFileMagicSize) throw TextIdError(TextId::BadFileHeader);
  GameFile file;
  // Exact: letter case matters.
  if (std::memcmp(bytes.data(), kWholeGameMagic, kGameFileMagicSize) == 0)
    file.Kind = GameFileKind::WholeGame;
  else if (std::memcmp(bytes.data(), kCurrentStateMagic, kGameFileMagicSize) == 0)
    file.Kind = GameFileKind::CurrentState;
  else
    throw TextIdError(TextId::BadFileHeader);
  if (bytes.size() < kGameFileHeaderSize) throw TextIdError(TextId::BadFileStructure);
  if (bytes[kRecordAt] != GameRecordVersion) throw TextIdError(TextId::OldRecordVersion);
  if (!BoardBytesSound(bytes.data() + kBoardAt) ||
      !ValidSelection(le::GetI32(bytes.data() + kSelIndexAt)) ||
      le::GetI32(bytes.data() + kStepCountAt) < 0)
    throw TextIdError(TextId::BadFileStructure);
  file.Record = DecodeGameRecord(bytes.subspan(kRecordAt).first<kGameRecordSize>());
  if (file.Kind == GameFileKind::WholeGame)
    CheckHistory(bytes.subspan(kGameFileHeaderSize), file.History);
  return file;
}

GameFile ReadGameFile(const std::string& path) {
  std::string bytes;
  struct stat info {};
  int err = ReadFileBytes(path, kGameFileHeaderSize + kHistoryHeadSize, OverLimit::StopThere, bytes,
                          &info);
  const uint64_t needed = BytesNeeded(AsBytes(bytes));
  const auto fileSize = static_cast<uint64_t>(info.st_size);
  if (err == 0 && needed > bytes.size() && fileSize >= needed) {
    // A history the file holds whole but that is larger than any game's is refused before it
    // is allocated; a file shorter than its history is a damaged history (FileReadError).
    if (needed > kMaxGameFileBytes)
      err = EFBIG;
    else
      err = ReadFileBytes(path, static_cast<size_t>(needed), OverLimit::StopThere, bytes);
  }
  if (err != 0) throw FileError(FileOpenErrorText(path, err), err);
  return ParseGameFile(AsBytes(bytes));
}

void RestoreGameFile(PlayController& controller, const GameFile& file) {
  if (controller.BoardLocked()) return;
  const bool whole = file.Kind == GameFileKind::WholeGame;
  controller.RestoreGameRecord(file.Record, !whole);
  if (whole) {
    // Checked when the file was read, so the history cannot fail here.
    MemoryStream history(file.History);
    controller.UndoList().LoadFromStream(history);
  }
  controller.UndoList().SetPuzzleActive(true);
}

}  // namespace nb
