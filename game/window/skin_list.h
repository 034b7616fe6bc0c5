// The skin libraries beside the program: their file names and display names, sorted by name.
#pragma once

#include <QString>

#include <cstddef>
#include <vector>

namespace nb {

struct TSkin {
  // The library's string 100, at most 64 characters; empty when it has none.
  QString Name;
  // The file name without its folder.
  QString FileName;
};

class TSkinList {
 public:
  // Rebuilds the list from every "NbSkin*.dll" in Folder (the name matched without regard to
  // letter case); a file that is not a readable resource library is left out silently.
  void LoadSkins(const QString& folder);
  void Clear() { items_.clear(); }

  size_t Count() const { return items_.size(); }
  const TSkin& operator[](size_t i) const { return items_[i]; }
  // The first skin whose file name equals Name (letters A to Z in either case), or -1.
  int IndexOfFileName(const QString& name) const;

 private:
  std::vector<TSkin> items_;
};

// True when A and B are equal with the letters A to Z compared without regard to case.
bool SameTextAscii(const QString& a, const QString& b);
// Order of A before B with the letters A to Z compared without regard to case.
bool LessTextAscii(const QString& a, const QString& b);
// Whether a file name has the form of a skin library.
bool IsSkinLibraryName(const QString& fileName);

}  // namespace nb
