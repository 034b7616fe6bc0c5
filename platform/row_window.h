// The address space of a tall picture of which only a window of rows has memory at a time: the
// window's pages are moved along the picture, so a picture drawn band by band takes the memory
// of one band, and each page is had once rather than once per band.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nb {

class RowWindow {
 public:
  // Every row starts on a page: RowBytes() is rowBytes rounded up to whole pages. At most
  // windowRows rows (and at most the picture) have memory at a time.
  RowWindow(size_t rowBytes, int rows, int windowRows);
  ~RowWindow();
  RowWindow(const RowWindow&) = delete;
  RowWindow& operator=(const RowWindow&) = delete;

  // False when the address space or the window's memory cannot be had.
  bool IsValid() const { return base_ != nullptr; }
  size_t RowBytes() const { return rowBytes_; }
  int Rows() const { return rows_; }
  int WindowRows() const { return windowRows_; }
  // Row 0 of the picture. Only the rows the window is at hold memory of their own; the others
  // read as zero and must not be written.
  uint8_t* Base() const { return base_; }
  // Puts the window at rows first .. first + WindowRows() - 1 (those within the picture) with
  // the bytes it held where it was before. False when first is outside the picture or the
  // mapping fails.
  bool MoveTo(int first);

  // For drawing every band of the picture into the same memory, which most machines write
  // much faster the second time than fresh pages: the window goes below the picture, once.
  // False when the mapping fails.
  bool Park();
  // Once parked: where row 0 of the picture lies so that rows first .. first + WindowRows()
  // - 1 lie on the window. Every row of the picture lies in the address space; only those on
  // the window may be written.
  uint8_t* BandOrigin(int first) const;
  // The window's first row.
  uint8_t* WindowBase() const;

 private:
  bool Place(int first);

  uint8_t* base_ = nullptr;
  size_t rowBytes_ = 0;
  size_t reserved_ = 0;
  int rows_ = 0;
  int windowRows_ = 0;
  int at_ = 0;
};

}  // namespace nb
