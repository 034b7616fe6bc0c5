#include "regioneditor/region_script.h"

#include "platform/windows1252.h"

namespace mw {
namespace {

constexpr const char* kEol = "\r\n";
constexpr int16_t kEndMarkerX = -1;  // compiles to the word 0xFFFF that ends a polygon

void Line(std::string& out, const std::string& text) {
  out += text;
  out += kEol;
}

}  // namespace

std::string RegionScriptHeader() {
  std::string out;
  const std::string indent(26, ' ');
  Line(out, "/" + std::string(79, '*'));
  Line(out, "");
  Line(out, indent + "Region Ressource File");
  Line(out, "");
  Line(out, indent + "produced by Maskwright");
  Line(out, "");
  Line(out, std::string(79, '*') + "/");
  Line(out, "");
  return out;
}

std::string RegionScript(const TRegionList& regions) {
  for (int32_t i = 0; i < regions.Count(); ++i) {
    const TCoordList& r = regions[i];
    if (r.Count() < 3) continue;
    for (int32_t k = 0; k < r.Count(); ++k) {
      const TRegionPoint p = r.GetPoint(k);
      if (p.x == kEndMarkerX)
        throw RegionScriptError(
            "Der Punkt " + std::to_string(k + 1) + " (X: -1, Y: " + std::to_string(p.y) +
            ") der Region \"" + RegionCaption(regions, i) +
            "\" hat die X-Koordinate -1, die das Spiel als Ende des Polygons liest. "
            "Die Ressourcendatei wurde nicht gespeichert.");
    }
  }

  static const char* const kOpening[2] = {"rc_Skin_WndMaskAdd RCDATA", "rc_Skin_WndMaskSub RCDATA"};
  static const std::string kVerb[2] = {nb::Utf8ToWindows1252("hinzugefügt"), "abgezogen"};
  std::string out = RegionScriptHeader();
  int n = 0;
  for (uint8_t pass = kKindAdd; pass <= kKindSub; ++pass) {
    bool opened = false;
    for (int32_t i = 0; i < regions.Count(); ++i) {
      const TCoordList& r = regions[i];
      if (r.Kind != pass || r.Count() < 3) continue;
      if (opened) {
        Line(out, "");
      } else {
        Line(out, kOpening[pass]);
        Line(out, "{");
        opened = true;
      }
      ++n;
      const std::string num = std::to_string(n);
      Line(out, "/***** Region " + num + " wird " + kVerb[pass] + " *****/");
      // windres reads the numbers of a block only when commas separate them; without one a
      // negative x would be read as a subtraction from the number before.
      for (const TRegionPoint& p : r.Points())
        Line(out, std::to_string(p.x) + "," + std::to_string(p.y) + ",");
      Line(out, "65535,");
      Line(out, "/***** Ende der Region " + num + " *****/");
    }
    if (opened) {
      Line(out, "}");
      Line(out, "");
    }
  }
  return out;
}

}  // namespace mw
