#include "regioneditor/picture_file.h"

#include <algorithm>
#include <utility>

#include "platform/dib.h"
#include "platform/file_errors.h"
#include "regioneditor/file_messages.h"

namespace mw {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kPixelOffsetAt = 10;
// The OS/2 1.x header: size, then 16-bit width, height, planes and bits per pixel.
constexpr uint32_t kCoreHeaderSize = 12;
constexpr size_t kCoreTripleSize = 3;
// A 4096 x 4096 picture at 32 bits and its headers.
constexpr uint64_t kMaxBitmapFileSize = 70ull * 1024 * 1024;

uint32_t Le(std::span<const uint8_t> d, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(d[at + i]) << (8 * i);
  return v;
}

[[noreturn]] void Invalid() {
  throw nb::FileError(nb::kTextBitmapInvalid, 0);
}

// Qt's reader pads missing rows with black, so a core-header bitmap goes to it only when the
// file holds every row it promises. Gap: its pixels do not follow the colour table at once.
bool CoreBitmapIsWhole(std::span<const uint8_t> file, bool& gap) {
  const size_t header = kFileHeaderSize;
  if (file.size() < header + kCoreHeaderSize || Le(file, header, 4) != kCoreHeaderSize)
    return false;
  const uint64_t width = Le(file, header + 4, 2), height = Le(file, header + 6, 2);
  const uint64_t bits = Le(file, header + 10, 2);
  if (width == 0 || height == 0 || width > nb::kMaxBitmapSide || height > nb::kMaxBitmapSide)
    return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return false;
  const uint64_t table = bits <= 8 ? (uint64_t{1} << bits) * kCoreTripleSize : 0;
  const uint64_t tableEnd = header + kCoreHeaderSize + table;
  const uint64_t offset = std::max<uint64_t>(Le(file, kPixelOffsetAt, 4), tableEnd);
  gap = offset > tableEnd;
  const uint64_t stride = (width * bits + 31) / 32 * 4;
  return offset + stride * height <= file.size();
}

}  // namespace

BitmapFile ReadBitmapFile(const QString& path) {
  const std::string raw = ReadNamedFile(path.toStdString(), kMaxBitmapFileSize);
  const std::vector<uint8_t> bytes(raw.begin(), raw.end());
  if (bytes.size() < kFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') Invalid();
  // The pixels are where the file header says, which need not be right behind the colour table.
  const uint64_t offset = Le(bytes, kPixelOffsetAt, 4);
  const uint64_t pixelsAt =
      offset > kFileHeaderSize ? offset - kFileHeaderSize : nb::kPixelsFollowTable;
  if (const auto dib = nb::DecodeDib(std::span(bytes).subspan(kFileHeaderSize), pixelsAt)) {
    QImage image(dib->Width, dib->Height, QImage::Format_RGB32);
    for (int y = 0; y < dib->Height; ++y)
      std::copy_n(dib->Pixels.data() + static_cast<size_t>(y) * dib->Width, dib->Width,
                  reinterpret_cast<uint32_t*>(image.scanLine(y)));
    return {std::move(image), dib->PixelGap};
  }
  // The older header form that our decoder leaves out is still a bitmap to Qt's reader; every
  // other bitmap our decoder refused is cut short or malformed.
  bool gap = false;
  if (!CoreBitmapIsWhole(bytes, gap)) Invalid();
  QImage image;
  if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP") || image.isNull())
    Invalid();
  return {image.convertToFormat(QImage::Format_RGB32), gap};
}

}  // namespace mw
