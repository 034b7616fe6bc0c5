/*
 * Keeps a vector of full board snapshots and a current position, and copies undo and redo
 * availability into two host state bits at every position change. AddStep cuts the redo tail
 * before appending. GoToStep replays an entry through the host while recording is off. Undo, Redo
 * and ReturnToStart go through GoToStep. The stream form is an 8-byte header of count and
 * position, then 170-byte entries, and any short read or write becomes a TextIdError.
 */
#include "foundation/play/undo_list.h"

#include "base/le_bytes.h"
#include "base/scoped_value.h"
#include "foundation/play/text_id_error.h"
#include "resources/text_ids.h"

namespace nb {

namespace {

// State bit numbers on the host: 4 is set when undo cannot go back, 5 when redo cannot go forward.
constexpr int kBitUndoImpossible = 4;
constexpr int kBitRedoImpossible = 5;

// A short read or write is turned into an exception, so a partial entry is never decoded or
// counted as written.
void ReadExact(ByteStream& s, uint8_t* buf, size_t n) {
  if (s.Read(buf, n) != n) throw TextIdError(TextId::FileReadError);
}

void WriteExact(ByteStream& s, const uint8_t* buf, size_t n) {
  if (s.Write(buf, n) != n) throw TextIdError(TextId::FileWriteError);
}

}  // namespace

// Layout: 4 bytes step count, 4 bytes selected field, then the 81 cells at 2 bytes each, 8 + 162 =
// 170. Cell i sits at 8 + 2i, so cell 80 takes bytes 168 and 169.
std::array<uint8_t, TUndoData::DataSize> TUndoData::Encode() const {
  std::array<uint8_t, DataSize> b{};
  le::PutI32(&b[0], StepCount);
  le::PutI32(&b[4], SelIndex);
  for (int i = 0; i < kCellCount; ++i) le::Put16(&b[8 + 2 * i], Cells[i]);
  return b;
}

TUndoData TUndoData::Decode(const uint8_t* bytes) {
  TUndoData d;
  d.StepCount = le::GetI32(bytes);
  d.SelIndex = le::GetI32(bytes + 4);
  for (int i = 0; i < kCellCount; ++i) d.Cells[i] = le::Get16(bytes + 8 + 2 * i);
  return d;
}

TUndoData TUndoData::CreateFromStream(ByteStream& stream) {
  std::array<uint8_t, DataSize> b;
  ReadExact(stream, b.data(), b.size());
  return Decode(b.data());
}

void TUndoData::SaveToStream(ByteStream& stream) const {
  auto b = Encode();
  WriteExact(stream, b.data(), b.size());
}

TUndoList::TUndoList(Host& host) : host_(host) {}

// Each position change also updates both bits. With 3 entries, position 0 sets bit 4 and clears
// bit 5, and position 2 does the reverse.
void TUndoList::SetPosition(int32_t p) {
  position_ = p;
  host_.SetStateBit(kBitUndoImpossible, p <= 0);
  host_.SetStateBit(kBitRedoImpossible, p >= Count() - 1);
}

void TUndoList::Append(const TUndoData& entry) {
  entries_.push_back(entry);
  // A new entry becomes the current position, so redo is impossible right after it.
  SetPosition(Count() - 1);
}

void TUndoList::AddStep(const std::array<CellMask, kCellCount>& cells, int32_t stepCount,
                        int32_t selIndex) {
  // While no puzzle is active, steps are not recorded. GoToStep relies on this to keep replays out
  // of the history.
  if (!puzzleActive_) return;
  while (Count() - 1 > position_) entries_.pop_back();
  // A save point that pointed into the dropped tail, or at the index the new entry takes, no
  // longer shows this history's position.
  for (int32_t& link : savePointIndex_)
    if (link >= Count()) link = -1;
  // The new entry takes index Count() after the cut, which is position_ + 1.
  TUndoData d;
  d.StepCount = stepCount;
  d.SelIndex = selIndex;
  d.Cells = cells;
  Append(d);
}

// Position -1 sets both state bits, since -1 <= 0 and -1 >= Count() - 1 = -1.
void TUndoList::Clear() {
  puzzleActive_ = false;
  entries_.clear();
  SetPosition(-1);
  savePointIndex_.fill(-1);
}

// An index outside the entries, or a locked board, returns before anything changes.
void TUndoList::GoToStep(int32_t i) {
  if (i < 0 || i >= Count() || host_.BoardLocked()) return;
  {
    // Showing the entry records nothing.
    ScopedValue<bool> notRecording(puzzleActive_, false);
    // puzzleActive_ is false inside this block, so any AddStep the host reaches while applying the
    // cells returns at once.
    SetPosition(i);
    const TUndoData entry = entries_[static_cast<size_t>(i)];
    host_.ApplyCells(entry.Cells, entry.SelIndex, false);
    host_.SetStepCount(entry.StepCount);
  }
  // Set after the scoped value has put back the old flag, so the puzzle ends up active whatever it
  // was before.
  puzzleActive_ = true;  // a jump makes the puzzle active
  // Undo and Redo show their own text first. An undo that lands on entry 0 then shows this text
  // after it.
  if (i == 0) host_.StateShowLastActionId(TextId::ReturnedToStart);
}

void TUndoList::Undo() {
  // Needs a previous entry. A position of -1, 0, or past the end does nothing.
  if (position_ < 1 || position_ > Count() - 1 || host_.BoardLocked()) return;
  host_.StateShowLastActionId(TextId::UndoneOneStep);
  GoToStep(position_ - 1);
}

void TUndoList::Redo() {
  // Needs a later entry: the position must lie between 0 and Count() - 2.
  if (position_ < 0 || position_ > Count() - 2 || host_.BoardLocked()) return;
  host_.StateShowLastActionId(TextId::RedoneOneStep);
  GoToStep(position_ + 1);
}

void TUndoList::ReturnToStart() {
  GoToStep(0);
}

void TUndoList::SaveToStream(ByteStream& stream) const {
  // The header holds the count first, then the position, each as a 4-byte little-endian signed
  // value.
  uint8_t head[8];
  le::PutI32(head, Count());
  le::PutI32(head + 4, position_);
  WriteExact(stream, head, sizeof head);
  for (const TUndoData& d : entries_) d.SaveToStream(stream);
}

void TUndoList::LoadFromStream(ByteStream& stream) {
  // Clearing first ends the active puzzle, so a loaded history starts with recording off.
  Clear();
  try {
    uint8_t head[8];
    ReadExact(stream, head, sizeof head);
    const int32_t count = le::GetI32(head);
    const int32_t pos = le::GetI32(head + 4);
    if (count < 0) throw TextIdError(TextId::FileReadError);
    // Refuse a count the stream cannot hold before anything is allocated.
    if (static_cast<uint64_t>(count) * TUndoData::DataSize > stream.Remaining())
      throw TextIdError(TextId::FileReadError);
    // With 3 entries the position must be 0, 1 or 2. An empty history must carry -1, the value
    // Clear sets.
    const bool posOk = count == 0 ? pos == -1 : (pos >= 0 && pos < count);
    if (!posOk) throw TextIdError(TextId::FileReadError);
    // The space is reserved only after the size check, so a huge stored count cannot force a large
    // allocation.
    entries_.reserve(static_cast<size_t>(count));
    // Append moves the position to each new last entry in turn. SetPosition then sets the stored
    // position and both bits.
    for (int32_t i = 0; i < count; ++i) Append(TUndoData::CreateFromStream(stream));
    SetPosition(pos);
  } catch (...) {
    // Any failure, including one partway through the entries, leaves the history empty before the
    // exception goes on.
    Clear();
    throw;
  }
}

}  // namespace nb
