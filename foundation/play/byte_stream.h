// A sequential byte stream, as the game-file reader and writer hand it to the history.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace nb {

class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // Reads up to N bytes at the current position; returns how many were read.
  virtual size_t Read(uint8_t* buf, size_t n) = 0;
  // Writes up to N bytes at the current position; returns how many were written.
  virtual size_t Write(const uint8_t* buf, size_t n) = 0;
  // Bytes between the current position and the end, so that a reader can refuse a stored
  // count that the stream cannot hold before it allocates anything.
  virtual uint64_t Remaining() const = 0;
};

// A stream over a byte vector. Writes overwrite or extend the data; a write limit lets a test
// stand in for a full disk.
class MemoryStream : public ByteStream {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> data) : data_(std::move(data)) {}

  size_t Read(uint8_t* buf, size_t n) override;
  size_t Write(const uint8_t* buf, size_t n) override;
  uint64_t Remaining() const override { return data_.size() - pos_; }

  const std::vector<uint8_t>& Data() const { return data_; }
  size_t Position() const { return pos_; }
  void Seek(size_t pos) { pos_ = pos < data_.size() ? pos : data_.size(); }
  // The stream takes no bytes beyond this size.
  void SetWriteLimit(size_t limit) { limit_ = limit; }

 private:
  std::vector<uint8_t> data_;
  size_t pos_ = 0;
  size_t limit_ = std::numeric_limits<size_t>::max();
};

}  // namespace nb
