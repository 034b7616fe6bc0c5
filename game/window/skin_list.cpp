#include "game/window/skin_list.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>

#include "game/window/skin_loader.h"
#include "platform/pe_module.h"
#include "platform/resource_module.h"

namespace nb {

namespace {

constexpr int kMaxSkinNameLength = 64;

char16_t FoldAscii(char16_t c) {
  return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

int CompareTextAscii(const QString& a, const QString& b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t x = FoldAscii(a[i].unicode()), y = FoldAscii(b[i].unicode());
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

bool SameTextAscii(const QString& a, const QString& b) {
  return CompareTextAscii(a, b) == 0;
}

bool LessTextAscii(const QString& a, const QString& b) {
  return CompareTextAscii(a, b) < 0;
}

bool IsSkinLibraryName(const QString& fileName) {
  static const QString kPrefix = QStringLiteral("NbSkin");
  static const QString kSuffix = QStringLiteral(".dll");
  if (fileName.size() < kPrefix.size() + kSuffix.size()) return false;
  return SameTextAscii(fileName.left(kPrefix.size()), kPrefix) &&
         SameTextAscii(fileName.right(kSuffix.size()), kSuffix);
}

void TSkinList::LoadSkins(const QString& folder) {
  items_.clear();
  // Hidden files count too; only regular files are opened, so a pipe of that name cannot
  // block the scan.
  const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::NoSort);
  for (const QFileInfo& file : files) {
    if (!file.isFile() || !IsSkinLibraryName(file.fileName())) continue;
    std::unique_ptr<ResourceModule> module =
        OpenPeResourceModuleFile(file.absoluteFilePath().toStdString());
    if (!module) continue;
    const QString name = QString::fromStdString(module->LoadString(skinres::kName).value_or(""));
    items_.push_back(TSkin{name.left(kMaxSkinNameLength), file.fileName()});
  }
  std::stable_sort(items_.begin(), items_.end(),
                   [](const TSkin& a, const TSkin& b) { return LessTextAscii(a.Name, b.Name); });
}

int TSkinList::IndexOfFileName(const QString& name) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (SameTextAscii(items_[i].FileName, name)) return static_cast<int>(i);
  return -1;
}

}  // namespace nb
