#include "platform/row_window.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

namespace nb {
namespace {

size_t PageBytes() {
  return static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// Resident memory of the process in bytes.
size_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      size_t kib = 0;
      status >> kib;
      return kib * 1024;
    }
    status.ignore(1 << 20, '\n');
  }
  return 0;
}

TEST(RowWindowTest, RowsStartOnPagesAndTheWindowStaysWithinThePicture) {
  struct Case {
    size_t RowBytes;
    int Rows, Window;
    size_t WantRowBytes;
    int WantWindow;
  };
  const size_t page = PageBytes();
  const Case cases[] = {
      {1, 10, 3, page, 3},
      {page, 10, 3, page, 3},
      {page + 1, 5, 9, 2 * page, 5},  // a window taller than the picture is the picture
  };
  for (const Case& c : cases) {
    const RowWindow w(c.RowBytes, c.Rows, c.Window);
    ASSERT_TRUE(w.IsValid()) << c.RowBytes;
    EXPECT_EQ(w.RowBytes(), c.WantRowBytes);
    EXPECT_EQ(w.Rows(), c.Rows);
    EXPECT_EQ(w.WindowRows(), c.WantWindow);
  }
}

TEST(RowWindowTest, ImpossibleSizesGiveNoMemory) {
  for (const auto& [rowBytes, rows, window] : {std::tuple<size_t, int, int>{0, 10, 1},
                                               {16, 0, 1},
                                               {16, 10, 0},
                                               {16, -1, 1},
                                               {size_t{1} << 62, 1000, 1},
                                               {~size_t{0}, 1, 1}}) {
    const RowWindow w(rowBytes, rows, window);
    EXPECT_FALSE(w.IsValid()) << rowBytes << " x " << rows;
    EXPECT_EQ(w.Base(), nullptr);
  }
}

// The window carries its bytes along, and rows it has left read as zero again.
TEST(RowWindowTest, MovingTheWindowCarriesItsBytes) {
  RowWindow w(100, 20, 4);
  ASSERT_TRUE(w.IsValid());
  ASSERT_TRUE(w.MoveTo(0));
  uint8_t* row0 = w.Base();
  std::memset(row0, 0xAB, w.RowBytes() * 4);
  ASSERT_TRUE(w.MoveTo(10));
  const uint8_t* row10 = w.Base() + 10 * w.RowBytes();
  EXPECT_EQ(row10[0], 0xAB);
  EXPECT_EQ(row10[4 * w.RowBytes() - 1], 0xAB);
  EXPECT_EQ(row0[0], 0);
  // At the bottom only the rows within the picture are there.
  ASSERT_TRUE(w.MoveTo(18));
  w.Base()[19 * w.RowBytes() + w.RowBytes() - 1] = 7;
  EXPECT_EQ(w.Base()[10 * w.RowBytes()], 0);
  EXPECT_FALSE(w.MoveTo(20));
  EXPECT_FALSE(w.MoveTo(-1));
}

// Parked below the picture, the window takes every band at the same place: row First of the
// picture lies on the window's first row, and every other row of the picture lies in address
// space that reads as zero.
TEST(RowWindowTest, AParkedWindowTakesEveryBandInTheSameMemory) {
  RowWindow w(100, 20, 4);
  ASSERT_TRUE(w.IsValid());
  ASSERT_TRUE(w.Park());
  uint8_t* const window = w.WindowBase();
  for (int first : {16, 9, 0}) {
    uint8_t* origin = w.BandOrigin(first);
    EXPECT_EQ(origin + static_cast<size_t>(first) * w.RowBytes(), window) << first;
    std::memset(origin + static_cast<size_t>(first) * w.RowBytes(), first + 1, w.RowBytes() * 4);
    EXPECT_EQ(window[4 * w.RowBytes() - 1], first + 1);
    // The picture's first and last rows, off the window.
    if (first > 0) {
      EXPECT_EQ(origin[0], 0);
    }
    if (first + 4 < 20) {
      EXPECT_EQ(origin[20 * w.RowBytes() - 1], 0);
    }
  }
  EXPECT_TRUE(w.Park());
  EXPECT_EQ(w.WindowBase(), window);
}

// A picture of 1 GiB walked through with a window of 1 MiB: every row is written, and the
// process holds far less than the picture (about the window; a sanitizer's shadow of the
// address space adds an eighth of it).
TEST(RowWindowTest, AWalkThroughAHugePictureTakesTheWindowsMemory) {
  constexpr size_t kRowBytes = 64 * 1024;
  constexpr int kRows = 16 * 1024, kWindow = 16;
  RowWindow w(kRowBytes, kRows, kWindow);
  ASSERT_TRUE(w.IsValid());
  const size_t before = ResidentBytes();
  size_t most = 0;
  for (int top = 0; top < kRows; top += kWindow) {
    ASSERT_TRUE(w.MoveTo(top));
    for (int y = top; y < top + kWindow; ++y)
      std::memset(w.Base() + static_cast<size_t>(y) * w.RowBytes(), y & 0xFF, w.RowBytes());
    most = std::max(most, ResidentBytes());
  }
  EXPECT_EQ(w.Base()[static_cast<size_t>(kRows - 1) * w.RowBytes()], (kRows - 1) & 0xFF);
  EXPECT_LT(most - std::min(most, before), kRowBytes * kRows / 4);
}

}  // namespace
}  // namespace nb
