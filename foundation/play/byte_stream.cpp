/*
 * MemoryStream reads stop at the end of the data; its writes stop at the write limit and grow the
 * vector when they pass the end.
 */
#include "foundation/play/byte_stream.h"

#include <algorithm>
#include <cstring>

namespace nb {

size_t MemoryStream::Read(uint8_t* buf, size_t n) {
  size_t k = std::min(n, data_.size() - pos_);
  if (k) std::memcpy(buf, data_.data() + pos_, k);
  pos_ += k;
  return k;
}

size_t MemoryStream::Write(const uint8_t* buf, size_t n) {
  // A position at or past the limit leaves no room.
  size_t room = pos_ < limit_ ? limit_ - pos_ : 0;
  size_t k = std::min(n, room);
  if (pos_ + k > data_.size()) data_.resize(pos_ + k);
  if (k) std::memcpy(data_.data() + pos_, buf, k);
  pos_ += k;
  return k;
}

}  // namespace nb
