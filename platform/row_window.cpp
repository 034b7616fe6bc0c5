#include "platform/row_window.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

namespace nb {

namespace {

size_t PageBytes() {
  const long page = ::sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<size_t>(page) : 4096;
}

// Address space whose pages get memory only once written.
void* Reserve(void* at, size_t bytes) {
  const int fixed = at ? MAP_FIXED : 0;
  void* p = ::mmap(at, bytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | fixed, -1, 0);
  return p == MAP_FAILED ? nullptr : p;
}

bool MovePages(void* from, size_t bytes, void* to) {
  return ::mremap(from, bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, to) != MAP_FAILED;
}

}  // namespace

RowWindow::RowWindow(size_t rowBytes, int rows, int windowRows) {
  const size_t page = PageBytes();
  if (rowBytes == 0 || rows < 1 || windowRows < 1) return;
  if (rowBytes > std::numeric_limits<size_t>::max() - page) return;
  const size_t padded = (rowBytes + page - 1) / page * page;
  const int window = std::min(windowRows, rows);
  // Room for a whole window below the last row, so the window keeps its size at the bottom,
  // and below that for a picture whose band is on the window parked there.
  const size_t total = 2 * static_cast<size_t>(rows) + static_cast<size_t>(window);
  if (padded > std::numeric_limits<size_t>::max() / total) return;
  void* base = Reserve(nullptr, padded * total);
  if (!base) return;
  base_ = static_cast<uint8_t*>(base);
  rowBytes_ = padded;
  reserved_ = padded * total;
  rows_ = rows;
  windowRows_ = window;
}

RowWindow::~RowWindow() {
  if (base_) ::munmap(base_, reserved_);
}

bool RowWindow::Park() {
  return base_ && (at_ == rows_ || Place(rows_));
}

uint8_t* RowWindow::BandOrigin(int first) const {
  return base_ + static_cast<size_t>(rows_ - first) * rowBytes_;
}

uint8_t* RowWindow::WindowBase() const {
  return base_ + static_cast<size_t>(at_) * rowBytes_;
}

bool RowWindow::MoveTo(int first) {
  if (!base_ || first < 0 || first >= rows_) return false;
  return Place(first);
}

bool RowWindow::Place(int first) {
  if (first == at_) return true;
  if (at_ < 0) return false;  // a move that failed half-way left no window
  const size_t bytes = static_cast<size_t>(windowRows_) * rowBytes_;
  uint8_t* from = base_ + static_cast<size_t>(at_) * rowBytes_;
  uint8_t* to = base_ + static_cast<size_t>(first) * rowBytes_;
  // The pages themselves move (no copy, no new memory); the rows left behind get address
  // space of their own again. Overlapping ranges go through a place outside the picture.
  const bool overlap = from < to + bytes && to < from + bytes;
  void* via = overlap ? ::mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) : to;
  if (via == MAP_FAILED) return false;
  if (!MovePages(from, bytes, via)) {
    if (overlap) ::munmap(via, bytes);
    return false;
  }
  at_ = -1;
  if (!Reserve(from, bytes)) return false;
  if (overlap && !MovePages(via, bytes, to)) return false;
  at_ = first;
  return true;
}

}  // namespace nb
