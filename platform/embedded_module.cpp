#include "platform/embedded_module.h"

#include <QDir>
#include <QFile>

#include <algorithm>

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

std::optional<std::vector<uint8_t>> ReadResourceFile(const std::map<uint32_t, std::string>& files,
                                                     uint32_t id) {
  auto it = files.find(id);
  if (it == files.end()) return std::nullopt;
  QFile f(QString::fromStdString(it->second));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QByteArray data = f.readAll();
  return std::vector<uint8_t>(data.begin(), data.end());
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
  auto file = ReadResourceFile(bitmaps_, id);
  if (!file || file->size() <= kBmpFileHeaderSize || (*file)[0] != 'B' || (*file)[1] != 'M')
    return std::nullopt;
  return std::vector<uint8_t>(file->begin() + kBmpFileHeaderSize, file->end());
}

}  // namespace nb
