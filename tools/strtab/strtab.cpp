// Turns the program's string table (resources/strings.txt) into a C++ source file with the
// texts sorted by number. Any mistake in the table stops the build with its line number.
//   numbra-strtab <strings.txt> <output.cpp> <function name in namespace nb>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

bool Fail(const std::string& file, int line, const std::string& what) {
  std::cerr << file << ":" << line << ": " << what << "\n";
  return false;
}

bool ValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t extra;
    if (c < 0x80) {
      extra = 0;
    } else if (c >= 0xC2 && c < 0xE0) {
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
    } else if (c >= 0xF0 && c < 0xF5) {
      extra = 3;
    } else {
      return false;
    }
    if (i + extra >= s.size() && extra > 0) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

bool ParseTable(const std::string& file, std::map<uint32_t, std::string>& table) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(file, 0, "cannot be read");
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] == '#') continue;
    uint64_t id = 0;
    size_t digits = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9' && digits < 6) {
      id = id * 10 + static_cast<uint64_t>(line[i++] - '0');
      ++digits;
    }
    if (digits == 0 || id > 0xFFFF) return Fail(file, lineNo, "number 0..65535 expected");
    i = line.find_first_not_of(" \t", i);
    if (i == std::string::npos || line[i] != '"') return Fail(file, lineNo, "\" expected");
    ++i;
    std::string text;
    bool closed = false;
    while (i < line.size()) {
      char c = line[i++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c != '\\') {
        text += c;
        continue;
      }
      if (i >= line.size()) break;
      char e = line[i++];
      if (e == 'n') {
        text += '\n';
      } else if (e == '"' || e == '\\') {
        text += e;
      } else {
        return Fail(file, lineNo, std::string("unknown escape \\") + e);
      }
    }
    if (!closed) return Fail(file, lineNo, "closing \" missing");
    if (line.find_first_not_of(" \t", i) != std::string::npos)
      return Fail(file, lineNo, "text after the closing \"");
    if (!ValidUtf8(text)) return Fail(file, lineNo, "not UTF-8");
    if (!table.emplace(static_cast<uint32_t>(id), text).second)
      return Fail(file, lineNo, "number " + std::to_string(id) + " appears twice");
  }
  return true;
}

// Every byte outside printable ASCII as a three-digit octal escape, which never runs on into
// the next character the way \x does.
std::string CLiteral(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\' || c == '?') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: numbra-strtab <strings.txt> <output.cpp> <symbol>\n";
    return 2;
  }
  std::map<uint32_t, std::string> table;
  if (!ParseTable(argv[1], table)) return 1;
  std::ostringstream out;
  out << "// Generated from " << argv[1] << " by numbra-strtab; do not edit.\n"
      << "#include <span>\n\n#include \"platform/embedded_module.h\"\n\n"
      << "namespace nb {\nnamespace {\nconst StringTableEntry kTable[] = {\n";
  for (const auto& [id, text] : table)
    out << "    {" << id << ", " << CLiteral(text) << ", " << text.size() << "},\n";
  out << "};\n}  // namespace\n\n"
      << "std::span<const StringTableEntry> " << argv[3] << "();\n"
      << "std::span<const StringTableEntry> " << argv[3] << "() { return kTable; }\n\n"
      << "}  // namespace nb\n";
  std::ofstream o(argv[2], std::ios::binary | std::ios::trunc);
  o << out.str();
  return o.good() ? 0 : 1;
}
