#include "platform/embedded_module.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <span>

namespace nb {

namespace {

constexpr size_t kBmpFileHeaderSize = 14;

// "<number>.<ext>" with a number 0..65535; anything else is no resource.
std::optional<uint32_t> ResourceNumber(const QString& fileName) {
  QString base = fileName.section('.', 0, 0);
  if (base.isEmpty() || base.size() > 5) return std::nullopt;
  for (QChar c : base)
    if (c < '0' || c > '9') return std::nullopt;
  uint32_t n = base.toUInt();
  if (n > 0xFFFF) return std::nullopt;
  return n;
}

std::map<uint32_t, std::string> ScanFolder(const QString& dir) {
  std::map<uint32_t, std::string> files;
  const QStringList names = QDir(dir).entryList(QDir::Files, QDir::Name);
  for (const QString& name : names) {
    if (auto n = ResourceNumber(name)) files.emplace(*n, (dir + '/' + name).toStdString());
  }
  return files;
}

// The file's bytes after its first header.size() bytes, which go to header; read straight
// into the vector. nullopt when the file is missing or shorter than the header.
std::optional<std::vector<uint8_t>> ReadResourceFile(const std::map<uint32_t, std::string>& files,
                                                     uint32_t id, std::span<char> header = {}) {
  auto it = files.find(id);
  if (it == files.end()) return std::nullopt;
  QFile f(QString::fromStdString(it->second));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const auto headerSize = static_cast<qint64>(header.size());
  if (headerSize > 0 && f.read(header.data(), headerSize) != headerSize) return std::nullopt;
  const qint64 rest = std::max<qint64>(f.size() - headerSize, 0);
  std::vector<uint8_t> data(static_cast<size_t>(rest));
  const qint64 read = f.read(reinterpret_cast<char*>(data.data()), rest);
  if (read < 0) return std::nullopt;
  data.resize(static_cast<size_t>(read));
  return data;
}

}  // namespace

EmbeddedResourceModule::EmbeddedResourceModule(std::span<const StringTableEntry> strings,
                                               const std::string& root)
    : strings_(strings) {
  QString r = QString::fromStdString(root);
  rcdata_ = ScanFolder(r + "/rcdata");
  bitmaps_ = ScanFolder(r + "/bitmaps");
}

std::optional<std::string> EmbeddedResourceModule::LoadString(uint32_t id) const {
  auto it = std::lower_bound(strings_.begin(), strings_.end(), id,
                             [](const StringTableEntry& e, uint32_t n) { return e.Id < n; });
  if (it == strings_.end() || it->Id != id) return std::nullopt;
  return std::string(it->Text, it->Size);
}

std::optional<std::vector<uint8_t>> EmbeddedResourceModule::LoadRCData(uint32_t id) const {
  return ReadResourceFile(rcdata_, id);
}

std::optional<std::vector<uint8_t>> EmbeddedResourceModule::LoadBitmapDib(uint32_t id) const {
  std::array<char, kBmpFileHeaderSize> fileHeader{};
  auto dib = ReadResourceFile(bitmaps_, id, fileHeader);
  if (!dib || dib->empty() || fileHeader[0] != 'B' || fileHeader[1] != 'M') return std::nullopt;
  return dib;
}

}  // namespace nb
