/*
 * Builds an enhanced metafile in memory with libUEMF's record constructors. Each drawing call
 * appends one or more records to records_ and widens the running inclusive bounds. Finish then
 * puts a header in front of them, built from those bounds, the record count and the peak handle
 * count. Pens are stock objects and are selected only when they change. Brushes are created once
 * per colour and cached until RestorePenAndBrush deletes them. Fonts form a stack whose top is
 * selected and supplies the cell height for text, and advance widths come from the TextMeasurer
 * because the records store per-character spacing.
 */
#include "collection/emf_surface.h"

#include <uemf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "collection/mul_div.h"

namespace nb {
namespace {

// A 1920 x 1080 screen at 96 dots per inch.
constexpr int32_t kDeviceWidth = 1920;
constexpr int32_t kDeviceHeight = 1080;
// Integer millimetres of the reference screen: 1920 * 254 / 960 = 508, and 1080 * 254 / 960 =
// 285.75, truncated to 285.
constexpr int32_t kDeviceWidthMm = kDeviceWidth * 254 / (kReferenceDpi * 10);    // 508
constexpr int32_t kDeviceHeightMm = kDeviceHeight * 254 / (kReferenceDpi * 10);  // 285
constexpr int32_t kHundredthsMmPerInch = 2540;
// 2540 / 96 is about 26.46 hundredths of a millimetre per reference pixel; the text records take
// this as their scale.
constexpr U_FLOAT kScaleToHundredthsMm = U_FLOAT(kHundredthsMmPerInch) / kReferenceDpi;

U_COLORREF Colour(TColor c) {
  return colorref3_set(c.R, c.G, c.B);
}

U_RECTL Rectl(int32_t l, int32_t t, int32_t r, int32_t b) {
  return rectl_set(point32_set(l, t), point32_set(r, b));
}

uint32_t ColourKey(TColor c) {
  // A 0xRRGGBB key, for example R=255, G=128, B=0 gives 0xFF8000; equal colours share one cached
  // brush.
  return uint32_t(c.R) << 16 | uint32_t(c.G) << 8 | c.B;
}

// UTF-8 to UTF-16 for the texts the renderer writes (digits and the title line).
std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  // The lead byte sets the sequence length and continuation bytes are masked to 6 bits without
  // being checked; a stray 0x80..0xBF byte, or a lead byte that is the last byte, becomes U+FFFD.
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    uint32_t cp = b;
    size_t n = 1;
    if (b >= 0xF0 && i + 3 < s.size()) {
      cp = (b & 0x07u) << 18 | (s[i + 1] & 0x3Fu) << 12 | (s[i + 2] & 0x3Fu) << 6 |
           (s[i + 3] & 0x3Fu);
      n = 4;
    } else if (b >= 0xE0 && i + 2 < s.size()) {
      cp = (b & 0x0Fu) << 12 | (s[i + 1] & 0x3Fu) << 6 | (s[i + 2] & 0x3Fu);
      n = 3;
    } else if (b >= 0xC0 && i + 1 < s.size()) {
      cp = (b & 0x1Fu) << 6 | (s[i + 1] & 0x3Fu);
      n = 2;
    } else if (b >= 0x80) {
      cp = 0xFFFD;
    }
    // Code points above the BMP become a surrogate pair: U+1F600 gives 0xF600, then 0xD83D and
    // 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += n;
  }
  return out;
}

}  // namespace

std::u16string MetafileDescription(const std::string& version) {
  std::u16string d = u"Sudoku v" + ToUtf16(version);
  // The zeros are characters of the string, so the count Finish passes to the header includes
  // them.
  d.push_back(u'\0');
  d += u"Spielfeld";
  d.push_back(u'\0');
  d.push_back(u'\0');
  return d;
}

EmfSurface::EmfSurface(int32_t width, int32_t height, const std::u16string& description,
                       const TextMeasurer& measurer)
    : width_(width), height_(height), description_(description), measurer_(measurer) {
  // Slot 0 is taken up front, so NewHandle's search from 1 never hands it out, and peakHandles_
  // starts at 1.
  handles_.push_back(true);
  // The device's defaults written out, so that a reader starts from the same state.
  Append(U_EMRSETMAPMODE_set(U_MM_TEXT));
  Append(U_EMRSETTEXTALIGN_set(U_TA_LEFT | U_TA_TOP | U_TA_NOUPDATECP));
}

EmfSurface::~EmfSurface() = default;

void EmfSurface::Append(char* record) {
  // A record whose construction failed is skipped and not counted; nSize is the byte length stored
  // in the record's own header.
  if (!record) return;
  const auto* emr = reinterpret_cast<const U_EMR*>(record);
  const auto* bytes = reinterpret_cast<const uint8_t*>(record);
  records_.insert(records_.end(), bytes, bytes + emr->nSize);
  ++recordCount_;
  std::free(record);
}

uint32_t EmfSurface::NewHandle() {
  // The lowest free slot is reused: with 1 and 3 in use and 2 freed, the next handle is 2 and the
  // table does not grow.
  for (uint32_t i = 1; i < handles_.size(); ++i)
    if (!handles_[i]) {
      handles_[i] = true;
      return i;
    }
  handles_.push_back(true);
  // The peak counts every slot, including 0, which is the figure the header's nHandles takes.
  peakHandles_ = std::max<uint32_t>(peakHandles_, static_cast<uint32_t>(handles_.size()));
  return static_cast<uint32_t>(handles_.size() - 1);
}

void EmfSurface::FreeHandle(uint32_t handle) {
  // Callers select another object first: DeleteFont selects the next font and RestorePenAndBrush
  // the stock white brush, so no deleted object is still selected.
  Append(U_EMRDELETEOBJECT_set(handle));
  handles_[handle] = false;
}

void EmfSurface::Include(int32_t l, int32_t t, int32_t r, int32_t b) {
  // An empty or inverted inclusive rectangle is ignored; the first valid one sets the bounds
  // outright.
  if (r < l || b < t) return;
  if (!haveBounds_) {
    boundsLeft_ = l, boundsTop_ = t, boundsRight_ = r, boundsBottom_ = b;
    haveBounds_ = true;
    return;
  }
  boundsLeft_ = std::min(boundsLeft_, l);
  boundsTop_ = std::min(boundsTop_, t);
  boundsRight_ = std::max(boundsRight_, r);
  boundsBottom_ = std::max(boundsBottom_, b);
}

void EmfSurface::SelectPen(PenKind pen) {
  // The selected pen is tracked, so repeated selections write no record.
  if (pen == pen_) return;
  pen_ = pen;
  Append(U_EMRSELECTOBJECT_set(pen == PenKind::Black ? U_BLACK_PEN : U_NULL_PEN));
}

void EmfSurface::SelectBrush(TColor color) {
  const uint32_t key = ColourKey(color);
  auto it = brushes_.find(key);
  if (it == brushes_.end()) {
    const uint32_t h = NewHandle();
    Append(U_EMRCREATEBRUSHINDIRECT_set(h, logbrush_set(U_BS_SOLID, Colour(color), 0)));
    it = brushes_.emplace(key, h).first;
  }
  // A brush that is already cached and selected writes nothing.
  if (brush_ == it->second) return;
  brush_ = it->second;
  Append(U_EMRSELECTOBJECT_set(brush_));
}

void EmfSurface::Rectangle(const TRect& r) {
  if (r.IsEmpty()) return;
  Append(U_EMRRECTANGLE_set(Rectl(r.Left, r.Top, r.Right, r.Bottom)));
  // The drawn area ends one short of Right and Bottom, so the bounds take Right-1 and Bottom-1.
  Include(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
}

void EmfSurface::FillRect(const TRect& r) {
  if (r.IsEmpty()) return;
  // Without a pen a rectangle leaves out its last row and column, so it is one larger.
  const PenKind pen = pen_;
  SelectPen(PenKind::None);
  Append(U_EMRRECTANGLE_set(Rectl(r.Left, r.Top, r.Right + 1, r.Bottom + 1)));
  // The caller's pen is selected again, so FillRect leaves the pen state as it found it.
  SelectPen(pen);
  Include(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
}

void EmfSurface::Polygon(const TPoint* points, int count) {
  // Fewer than two points draw nothing; one loop fills the points and finds the box that serves as
  // both the record's bounds and the running bounds.
  if (count < 2) return;
  std::vector<U_POINTL> pts(static_cast<size_t>(count));
  int32_t l = points[0].X, t = points[0].Y, r = l, b = t;
  for (int i = 0; i < count; ++i) {
    pts[size_t(i)] = point32_set(points[i].X, points[i].Y);
    l = std::min(l, points[i].X), r = std::max(r, points[i].X);
    t = std::min(t, points[i].Y), b = std::max(b, points[i].Y);
  }
  Append(U_EMRPOLYGON_set(Rectl(l, t, r, b), static_cast<uint32_t>(count), pts.data()));
  Include(l, t, r, b);
}

void EmfSurface::RestorePenAndBrush() {
  SelectPen(PenKind::Black);
  // The stock white brush is selected before the cached brushes are deleted, and brush_ = 0
  // records that state.
  if (brush_ != 0) Append(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH));
  brush_ = 0;
  for (const auto& [key, handle] : brushes_) FreeHandle(handle);
  brushes_.clear();
}

void EmfSurface::SelectFont(FontFace face, int32_t cellHeight) {
  const std::u16string name = ToUtf16(FaceName(face));
  uint16_t faceName[U_LF_FACESIZE] = {};
  // The array is zero-initialised, so a shorter name is zero-terminated.
  std::copy(name.begin(), name.end(), faceName);
  // A positive height is the character cell, as the pictures size their fonts.
  U_LOGFONT lf = logfont_set(cellHeight, 0, 0, 0, U_FW_NORMAL, 0, 0, 0, U_DEFAULT_CHARSET,
                             U_OUT_DEFAULT_PRECIS, U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY,
                             U_DEFAULT_PITCH | U_FF_SWISS, faceName);
  // Each call creates a new font object, even for a face and height already on the stack.
  const uint32_t h = NewHandle();
  Append(U_EMREXTCREATEFONTINDIRECTW_set(h, reinterpret_cast<const char*>(&lf), nullptr));
  Append(U_EMRSELECTOBJECT_set(h));
  fonts_.push_back({h, face, cellHeight});
}

void EmfSurface::DeleteFont() {
  if (fonts_.empty()) return;
  const uint32_t h = fonts_.back().handle;
  fonts_.pop_back();
  // After the pop, the font below is selected, or the stock system font when the stack is empty,
  // before the old handle is deleted.
  Append(U_EMRSELECTOBJECT_set(fonts_.empty() ? U_SYSTEM_FONT : fonts_.back().handle));
  FreeHandle(h);
}

void EmfSurface::SetTextColor(TColor color) {
  Append(U_EMRSETTEXTCOLOR_set(Colour(color)));
}

void EmfSurface::SetTransparentBackground() {
  Append(U_EMRSETBKMODE_set(U_TRANSPARENT));
}

void EmfSurface::TextOut(int32_t x, int32_t y, const TRect& clip, bool clipped,
                         const std::u16string& text, const std::vector<int32_t>& dx) {
  if (text.empty()) return;
  const int32_t cell = fonts_.empty() ? 0 : fonts_.back().cellHeight;
  const int32_t width = std::accumulate(dx.begin(), dx.end(), int32_t{0});
  // Inclusive text box: x=10, y=5, advances summing to 40 and cell height 20 give 10..49 by 5..24;
  // with no font the cell height is 0.
  int32_t l = x, t = y, r = x + width - 1, b = y + cell - 1;
  if (clipped) {
    l = std::max(l, clip.Left), t = std::max(t, clip.Top);
    // Clipped text narrows the box to the clip rectangle's inclusive area.
    r = std::min(r, clip.Right - 1), b = std::min(b, clip.Bottom - 1);
  }
  std::vector<uint16_t> chars(text.begin(), text.end());
  std::vector<uint32_t> spacing(dx.begin(), dx.end());
  // One spacing value per character: missing advances are padded with zeros and extra ones are
  // dropped.
  spacing.resize(chars.size(), 0);
  // The 2 is the byte size of each UTF-16 character.
  char* emrtext = emrtext_set(point32_set(x, y), static_cast<U_NUM_STR>(chars.size()), 2,
                              chars.data(), clipped ? U_ETO_CLIPPED : U_ETO_NONE,
                              Rectl(clip.Left, clip.Top, clip.Right, clip.Bottom), spacing.data());
  if (!emrtext) return;
  Append(U_EMREXTTEXTOUTW_set(Rectl(l, t, r, b), U_GM_COMPATIBLE, kScaleToHundredthsMm,
                              kScaleToHundredthsMm, reinterpret_cast<PU_EMRTEXT>(emrtext)));
  std::free(emrtext);
  Include(l, t, r, b);
}

void EmfSurface::DrawTextCentered(const TRect& r, std::string_view text) {
  if (fonts_.empty()) return;
  const std::u16string s = ToUtf16(text);
  const auto dx = measurer_.Advances(fonts_.back().face, fonts_.back().cellHeight, s);
  const int32_t width = std::accumulate(dx.begin(), dx.end(), int32_t{0});
  // Where the platform's centred one-line text puts its reference point.
  const int32_t x = r.Left + (r.Width() - width) / 2;
  // A rectangle 50 high and a cell height of 20 give y = Top + 15.
  const int32_t y = r.Top + (r.Height() - fonts_.back().cellHeight) / 2;
  TextOut(x, y, r, false, s, dx);
}

void EmfSurface::DrawTextClipped(const TRect& r, std::string_view text) {
  if (fonts_.empty() || r.IsEmpty()) return;
  const std::u16string s = ToUtf16(text);
  // Clipped text starts at the rectangle's top-left corner instead of being centred.
  TextOut(r.Left, r.Top, r, true, s,
          measurer_.Advances(fonts_.back().face, fonts_.back().cellHeight, s));
}

std::vector<uint8_t> EmfSurface::Finish() {
  EMFTRACK track{};
  // The end record is appended before the header is built, so the record count and the byte total
  // include it.
  Append(U_EMREOF_set(0, nullptr, &track));

  const U_RECTL bounds = haveBounds_ ? Rectl(boundsLeft_, boundsTop_, boundsRight_, boundsBottom_)
                                     : Rectl(0, 0, -1, -1);
  // The frame is the picture's size in hundredths of a millimetre, inclusive.
  const U_RECTL frame = Rectl(0, 0, MulDiv(width_, kHundredthsMmPerInch, kReferenceDpi) - 1,
                              MulDiv(height_, kHundredthsMmPerInch, kReferenceDpi) - 1);
  std::vector<uint16_t> desc(description_.begin(), description_.end());
  char* header =
      U_EMRHEADER_set(bounds, frame, nullptr, static_cast<U_CBSTR>(desc.size()),
                      desc.empty() ? nullptr : desc.data(), sizel_set(kDeviceWidth, kDeviceHeight),
                      sizel_set(kDeviceWidthMm, kDeviceHeightMm), 0);
  std::vector<uint8_t> out;
  if (!header) return out;
  auto* h = reinterpret_cast<U_EMRHEADER*>(header);
  // The header's totals cover the header plus every record; the + 1 counts the header itself.
  h->nBytes = static_cast<uint32_t>(h->emr.nSize + records_.size());
  h->nRecords = recordCount_ + 1;
  h->nHandles = static_cast<uint16_t>(peakHandles_);
  h->nPalEntries = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(header);
  out.reserve(h->nBytes);
  out.insert(out.end(), bytes, bytes + h->emr.nSize);
  out.insert(out.end(), records_.begin(), records_.end());
  std::free(header);
  // Only the records are dropped; recordCount_, the handles and the bounds keep their values.
  records_.clear();
  return out;
}

}  // namespace nb
