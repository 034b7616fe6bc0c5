// The project file ".rgnprj": the picture's path and every region with its kind and points.
// Little-endian: "RGNPRJ", int32 L, L bytes of path, int32 N, N records of (uint8 kind,
// int32 C, C packed points). Plain C++; the input is untrusted.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "regioneditor/region_model.h"

namespace mw {

inline constexpr const char* kTextNoProjectFile =
    "Die angegebene Datei ist keine Regionen-Projektdatei.";
inline constexpr const char* kTextProjectStructure =
    "Die angegebene Datei enthält Fehler in der Datenstruktur.";

// The longest picture path a project may hold: longer than any file system allows (PATH_MAX),
// so a longer one is a damaged file.
inline constexpr size_t kMaxPicturePathBytes = 4096;

// More regions or points than a skin's window shape may hold (ProjectMaskSize).
std::string ProjectTooLargeText();

class ProjectFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ProjectData {
  // The stored bytes; the editor writes UTF-8, older files may hold Windows-1252.
  std::string PicturePath;
  std::vector<std::unique_ptr<TCoordList>> Regions;
};

std::vector<uint8_t> EncodeProject(const std::string& picturePath, const TRegionList& regions);

// The whole file checked before anything is allocated for it: every length and count against
// the bytes that are left, every kind byte, the number of regions and of points against what a
// skin can use. Bytes after the last record are ignored.
ProjectData DecodeProject(std::span<const uint8_t> data);

// The file name of a stored path: the part after the last "/", "\" or ":".
std::string StoredFileName(const std::string& storedPath);

// A stored path as text to show: as it stands when it is UTF-8, as this editor writes paths,
// else read as Windows-1252, as the Windows editor wrote them.
std::string StoredPathText(const std::string& storedPath);

// Where the picture of a project is: the stored path as it stands, then read as
// Windows-1252, then its file name in the project file's folder; only regular files count.
std::optional<std::string> ResolvePicturePath(const std::string& storedPath,
                                              const std::string& projectFile);

}  // namespace mw
