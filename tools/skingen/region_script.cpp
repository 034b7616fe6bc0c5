#include "region_script.h"

namespace skingen {

std::string RegionScript(const std::vector<Polygon>& add, const std::vector<Polygon>& sub) {
  const std::string nl = "\r\n";
  std::string s;
  s += '/';
  s += std::string(79, '*') + nl;
  s += nl;
  s += std::string(26, ' ') + "Region Ressource File" + nl;
  s += nl;
  s += std::string(26, ' ') + "produced by Maskwright" + nl;
  s += nl;
  s += std::string(79, '*') + "/" + nl;
  s += nl;
  int n = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const std::vector<Polygon>& list = pass == 0 ? add : sub;
    bool opened = false;
    for (const Polygon& poly : list) {
      if (poly.size() < 3) continue;
      if (opened) {
        s += nl;
      } else {
        s += std::string(pass == 0 ? "rc_Skin_WndMaskAdd" : "rc_Skin_WndMaskSub") + " RCDATA" + nl;
        s += "{" + nl;
        opened = true;
      }
      ++n;
      // "hinzugefügt" in Windows-1252.
      s += "/***** Region " + std::to_string(n) +
           (pass == 0 ? " wird hinzugef\xFCgt" : " wird abgezogen") + " *****/" + nl;
      for (const Point16& p : poly) s += std::to_string(p.x) + "," + std::to_string(p.y) + "," + nl;
      s += "65535," + nl;
      s += "/***** Ende der Region " + std::to_string(n) + " *****/" + nl;
    }
    if (opened) s += "}" + nl + nl;
  }
  return s;
}

}  // namespace skingen
