/*
 * Serializes a picture path and a region list to the project format and parses it back. Each
 * length and count is checked against the bytes left before it is used. The running region and
 * point totals are checked against the skin limits as each record is read. It also finds a
 * project's picture by trying the stored path, then its Windows-1252 reading, then its file name
 * beside the project file.
 */
#include "regioneditor/project_file.h"

#include <cstring>
#include <filesystem>

#include "platform/file_io.h"
#include "platform/polygon_mask.h"
#include "platform/windows1252.h"

namespace mw {
namespace {

constexpr char kMagic[6] = {'R', 'G', 'N', 'P', 'R', 'J'};
constexpr size_t kRecordHeadSize = 5;
constexpr size_t kPointSize = 4;

// Low byte first, matching Reader::Int32.
void PutInt32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Int32 and Byte refuse to read past the end; Take does not check, so callers compare with Left
// first.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : data_(data) {}
  size_t Left() const { return data_.size() - pos_; }
  bool Int32(int32_t& v) {
    if (Left() < 4) return false;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(data_[pos_ + i]) << (8 * i);
    pos_ += 4;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool Byte(uint8_t& v) {
    if (Left() < 1) return false;
    v = data_[pos_++];
    return true;
  }
  std::span<const uint8_t> Take(size_t n) {
    auto s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
  }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

[[noreturn]] void StructureError() {
  throw ProjectFileError(kTextProjectStructure);
}

[[noreturn]] void TooLargeError() {
  throw ProjectFileError(ProjectTooLargeText());
}

}  // namespace

std::string ProjectTooLargeText() {
  return "Die angegebene Datei enthält mehr als " + std::to_string(nb::kMaxMaskPolygons) +
         " hinzugefügte oder mehr als " + std::to_string(nb::kMaxMaskPolygons) +
         " abgezogene Regionen mit mindestens " + std::to_string(nb::kMinMaskPolygonPoints) +
         " Punkten, oder mehr als " + std::to_string(nb::kMaxMaskPoints) +
         " Punkte in den Regionen einer Art. So große Masken kann ein Skin nicht verwenden.";
}

std::vector<uint8_t> EncodeProject(const std::string& picturePath, const TRegionList& regions) {
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  // The length counts the path's bytes, not its characters.
  PutInt32(out, static_cast<uint32_t>(picturePath.size()));
  out.insert(out.end(), picturePath.begin(), picturePath.end());
  PutInt32(out, static_cast<uint32_t>(regions.Count()));
  for (int32_t i = 0; i < regions.Count(); ++i) {
    const TCoordList& r = regions[i];
    out.push_back(r.Kind);
    PutInt32(out, static_cast<uint32_t>(r.Count()));
    for (const TRegionPoint& p : r.Points()) PutInt32(out, p.Packed());
  }
  return out;
}

ProjectData DecodeProject(std::span<const uint8_t> data) {
  if (data.size() < sizeof kMagic || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0)
    throw ProjectFileError(kTextNoProjectFile);
  Reader in(data.subspan(sizeof kMagic));
  ProjectData result;
  int32_t length = 0;
  // The path must be 1 to kMaxPicturePathBytes bytes long and must fit in what is left.
  if (!in.Int32(length) || length <= 0 || static_cast<size_t>(length) > kMaxPicturePathBytes ||
      static_cast<size_t>(length) > in.Left())
    StructureError();
  const auto path = in.Take(static_cast<size_t>(length));
  result.PicturePath.assign(path.begin(), path.end());

  int32_t count = 0;
  if (!in.Int32(count)) StructureError();
  // Each record takes at least 5 bytes, so 23 bytes left allow at most 4 records.
  if (count > 0 && static_cast<size_t>(count) > in.Left() / kRecordHeadSize) StructureError();
  ProjectMaskSize size;
  for (int32_t n = 0; n < count; ++n) {
    uint8_t kind = 0;
    int32_t points = 0;
    if (!in.Byte(kind) || !in.Int32(points)) StructureError();
    if (kind != kKindAdd && kind != kKindSub) StructureError();
    // Each point takes four bytes, so 10 bytes left allow at most 2 points.
    if (points > 0 && static_cast<size_t>(points) > in.Left() / kPointSize) StructureError();
    // Refused before the points are read, so a huge count costs nothing.
    if (points > 0) size.AddRegion(kind, static_cast<size_t>(points));
    // Checked after each region, so the file is refused at the first region that takes the totals
    // past a limit.
    if (!size.WithinLimits()) TooLargeError();
    auto region = std::make_unique<TCoordList>(kind);
    for (int32_t k = 0; k < points; ++k) {
      int32_t packed = 0;
      // The check above leaves enough bytes for every point, so this read cannot fail.
      in.Int32(packed);
      region->AddPoint(TRegionPoint::FromPacked(static_cast<uint32_t>(packed)));
    }
    result.Regions.push_back(std::move(region));
  }
  return result;
}

std::string StoredFileName(const std::string& storedPath) {
  // "C:\pics\a.bmp" and "C:a.bmp" both give "a.bmp"; a path that ends in a separator gives an
  // empty name.
  const size_t cut = storedPath.find_last_of("/\\:");
  return cut == std::string::npos ? storedPath : storedPath.substr(cut + 1);
}

std::string StoredPathText(const std::string& storedPath) {
  // A path that is already valid UTF-8 is shown unchanged, so text this editor wrote is not read a
  // second time.
  return nb::IsUtf8(storedPath) ? storedPath : nb::Windows1252ToUtf8(storedPath);
}

std::optional<std::string> ResolvePicturePath(const std::string& storedPath,
                                              const std::string& projectFile) {
  // Converted once and used both as a full path and for its file name.
  const std::string asAnsi = nb::Windows1252ToUtf8(storedPath);
  if (nb::IsRegularFile(storedPath)) return storedPath;
  if (nb::IsRegularFile(asAnsi)) return asAnsi;
  const std::filesystem::path folder = std::filesystem::path(projectFile).parent_path();
  for (const std::string& name : {StoredFileName(storedPath), StoredFileName(asAnsi)}) {
    // An empty name would make the candidate the folder itself.
    if (name.empty()) continue;
    const std::string candidate = (folder / name).string();
    if (nb::IsRegularFile(candidate)) return candidate;
  }
  return std::nullopt;
}

}  // namespace mw
