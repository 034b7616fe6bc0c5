#include "regioneditor/picture_file.h"

#include "platform/dib.h"
#include "platform/file_errors.h"
#include "platform/file_io.h"

namespace mw {
namespace {

constexpr size_t kFileHeaderSize = 14;
// A 4096 x 4096 picture at 32 bits and its headers.
constexpr uint64_t kMaxBitmapFileSize = 70ull * 1024 * 1024;

}  // namespace

QImage LoadBitmapFile(const QString& path) {
  const std::string raw =
      nb::ReadWholeFile(path.toStdString(), kMaxBitmapFileSize, nb::FileErrorTexts::OpenCreate);
  const std::vector<uint8_t> bytes(raw.begin(), raw.end());
  if (bytes.size() < kFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
    throw nb::FileError(nb::kTextBitmapInvalid, 0);
  if (const auto dib = nb::DecodeDib(std::span(bytes).subspan(kFileHeaderSize))) {
    QImage image(dib->Width, dib->Height, QImage::Format_RGB32);
    for (int y = 0; y < dib->Height; ++y)
      std::copy_n(dib->Pixels.data() + static_cast<size_t>(y) * dib->Width, dib->Width,
                  reinterpret_cast<uint32_t*>(image.scanLine(y)));
    return image;
  }
  // Older header forms that our decoder leaves out are still bitmaps to Qt's reader.
  QImage image;
  if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()), "BMP") || image.isNull())
    throw nb::FileError(nb::kTextBitmapInvalid, 0);
  return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace mw
