// The drawing surface that writes an enhanced metafile, record by record, in memory. Its text
// records name the faces "Arial" and "Arial Black" as the pictures do.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "collection/drawing_surface.h"

namespace nb {

// Advance widths of the characters of a text in a face of the given cell height, for the
// metafile's character spacing; the metafile itself knows no fonts.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual std::vector<int32_t> Advances(FontFace face, int32_t cellHeight,
                                        const std::u16string& text) const = 0;
};

// "Sudoku v", the version, a zero, "Spielfeld", two zeros: application and picture name.
std::u16string MetafileDescription(const std::string& version);

// The reference device: a screen of 96 dots per inch.
constexpr int32_t kReferenceDpi = 96;

class EmfSurface : public DrawingSurface {
 public:
  // A picture of Width x Height reference pixels; Measurer must outlive the surface.
  EmfSurface(int32_t width, int32_t height, const std::u16string& description,
             const TextMeasurer& measurer);
  ~EmfSurface() override;
  EmfSurface(const EmfSurface&) = delete;
  EmfSurface& operator=(const EmfSurface&) = delete;

  void SelectPen(PenKind pen) override;
  void SelectBrush(TColor color) override;
  void Rectangle(const TRect& r) override;
  void FillRect(const TRect& r) override;
  void Polygon(const TPoint* points, int count) override;
  void RestorePenAndBrush() override;
  void SelectFont(FontFace face, int32_t cellHeight) override;
  void DeleteFont() override;
  void SetTextColor(TColor color) override;
  void SetTransparentBackground() override;
  void DrawTextCentered(const TRect& r, std::string_view text) override;
  void DrawTextClipped(const TRect& r, std::string_view text) override;

  // The whole file: the header with the bounds of everything drawn, the records, the end
  // record. Nothing may be drawn afterwards.
  std::vector<uint8_t> Finish();

 private:
  void Append(char* record);  // takes a record of the library and frees it
  uint32_t NewHandle();
  void FreeHandle(uint32_t handle);
  void Include(int32_t left, int32_t top, int32_t right, int32_t bottom);  // inclusive
  void TextOut(int32_t x, int32_t y, const TRect& clip, bool clipped, const std::u16string& text,
               const std::vector<int32_t>& dx);

  int32_t width_;
  int32_t height_;
  std::u16string description_;
  const TextMeasurer& measurer_;
  std::vector<uint8_t> records_;  // everything after the header
  uint32_t recordCount_ = 0;
  std::vector<bool> handles_;  // handle i in use; 0 belongs to the metafile itself
  uint32_t peakHandles_ = 1;
  std::map<uint32_t, uint32_t> brushes_;  // colour -> handle
  PenKind pen_ = PenKind::Black;
  uint32_t brush_ = 0;  // selected brush handle; 0 the stock white brush
  struct Font {
    uint32_t handle;
    FontFace face;
    int32_t cellHeight;
  };
  std::vector<Font> fonts_;
  bool haveBounds_ = false;
  int32_t boundsLeft_ = 0, boundsTop_ = 0, boundsRight_ = -1, boundsBottom_ = -1;
};

}  // namespace nb
