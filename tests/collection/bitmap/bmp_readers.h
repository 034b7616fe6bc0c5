// Reads BMP files back with readers written elsewhere: Pillow (through a small Python script)
// and netpbm's bmptopnm. Both are installed by tools/install-deps.sh.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/shell_command.h"

namespace nb::test {

// What Pillow made of a file. Pixels are 0xRRGGBB, top row first.
struct PillowView {
  std::string Format, Mode, RawMode;
  int Width = 0, Height = 0, Compression = -1, PaletteEntries = 0;
  double DpiX = 0, DpiY = 0;
  std::vector<uint32_t> Pixels;
  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

inline std::optional<PillowView> ReadWithPillow(const std::string& path) {
  const auto out =
      RunCommand(std::string(NUMBRA_PYTHON3) + " " + ShellQuote(NUMBRA_BMP_PILLOW_SCRIPT) + " " +
                 ShellQuote(path) + " --all 2>/dev/null");
  if (!out) return std::nullopt;
  PillowView v;
  std::istringstream in(*out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    std::string key;
    ls >> key;
    if (key == "format")
      ls >> v.Format;
    else if (key == "mode")
      ls >> v.Mode;
    else if (key == "size")
      ls >> v.Width >> v.Height;
    else if (key == "compression")
      ls >> v.Compression;
    else if (key == "dpi")
      ls >> v.DpiX >> v.DpiY;
    else if (key == "rawmode")
      ls >> v.RawMode;
    else if (key == "palette")
      ls >> v.PaletteEntries;
    else if (key == "row") {
      int y;
      ls >> y;
      std::string cell;
      while (ls >> cell) v.Pixels.push_back(static_cast<uint32_t>(std::stoul(cell, nullptr, 16)));
    }
  }
  if (v.Pixels.size() != static_cast<size_t>(v.Width) * v.Height) return std::nullopt;
  return v;
}

// bmptopnm's picture, scaled to 8 bits per channel, and what its -verbose report said.
struct NetpbmView {
  char Kind = 0;  // '4' PBM, '5' PGM, '6' PPM
  int Width = 0, Height = 0, MaxVal = 0;
  std::vector<uint32_t> Pixels;
  std::string Report;
  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

inline std::optional<NetpbmView> ReadWithBmptopnm(const std::string& path) {
  const std::string pnm = path + ".pnm", report = path + ".txt";
  if (!RunCommand("bmptopnm -verbose " + ShellQuote(path) + " >" + ShellQuote(pnm) + " 2>" +
                  ShellQuote(report)))
    return std::nullopt;
  NetpbmView v;
  {
    std::ifstream r(report);
    std::stringstream s;
    s << r.rdbuf();
    v.Report = s.str();
  }
  std::ifstream f(pnm, std::ios::binary);
  std::string magic;
  f >> magic >> v.Width >> v.Height;
  if (magic.size() != 2 || magic[0] != 'P') return std::nullopt;
  v.Kind = magic[1];
  if (v.Kind != '4') f >> v.MaxVal;
  f.get();  // the single white-space character before the raster
  const size_t n = static_cast<size_t>(v.Width) * v.Height;
  auto scale = [&v](int value) {
    return static_cast<uint32_t>((value * 255 + v.MaxVal / 2) / v.MaxVal);
  };
  if (v.Kind == '4') {
    const size_t rowBytes = (static_cast<size_t>(v.Width) + 7) / 8;
    std::vector<unsigned char> raw(rowBytes * v.Height);
    f.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    for (int y = 0; y < v.Height; ++y)
      for (int x = 0; x < v.Width; ++x)
        v.Pixels.push_back((raw[y * rowBytes + x / 8] & (0x80 >> (x % 8))) ? 0x000000 : 0xFFFFFF);
  } else if (v.Kind == '5' || v.Kind == '6') {
    if (v.MaxVal < 1 || v.MaxVal > 255) return std::nullopt;
    const int channels = v.Kind == '6' ? 3 : 1;
    std::vector<unsigned char> raw(n * channels);
    f.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    for (size_t i = 0; i < n; ++i) {
      const uint32_t r = scale(raw[i * channels]);
      const uint32_t g = scale(raw[i * channels + (channels - 1) / 2]);
      const uint32_t b = scale(raw[i * channels + channels - 1]);
      v.Pixels.push_back((r << 16) | (g << 8) | b);
    }
  } else {
    return std::nullopt;
  }
  if (!f || v.Pixels.size() != n) return std::nullopt;
  return v;
}

}  // namespace nb::test
