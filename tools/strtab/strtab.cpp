// Turns the program's string table (resources/strings.txt) into a C++ source file with the
// texts sorted by number, or into a header that names the numbers. Any mistake in the table
// stops the build with its line number.
//   numbra-strtab <strings.txt> <output.cpp> <function name in namespace nb>
//   numbra-strtab --ids <strings.txt> <output.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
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

struct Entry {
  std::string Name;  // empty when the line names no constant
  std::string Text;
};

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsNameChar(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9');
}

bool ParseTable(const std::string& file, std::map<uint32_t, Entry>& table) {
  std::set<std::string> names;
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
    if (i < line.size() && IsNameChar(line[i]))
      return Fail(file, lineNo, "blank after the number expected");
    i = line.find_first_not_of(" \t", i);
    std::string name;
    if (i != std::string::npos && IsNameStart(line[i])) {
      while (i < line.size() && IsNameChar(line[i])) name += line[i++];
      if (i < line.size() && line[i] != ' ' && line[i] != '\t')
        return Fail(file, lineNo, "a name has only letters and digits");
      if (!names.insert(name).second) return Fail(file, lineNo, "name " + name + " appears twice");
      i = line.find_first_not_of(" \t", i);
    }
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
    if (!table.emplace(static_cast<uint32_t>(id), Entry{name, text}).second)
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

// The text as a comment: one line, quoted, so that no backslash ends the line.
std::string CommentText(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n')
      out += "\\n";
    else if (static_cast<unsigned char>(c) < 0x20)
      out += ' ';
    else
      out += c;
  }
  return out + "\"";
}

std::string TableSource(const std::string& file, const std::map<uint32_t, Entry>& table,
                        const std::string& symbol) {
  std::ostringstream out;
  out << "// Generated from " << file << " by numbra-strtab; do not edit.\n"
      << "#include <span>\n\n#include \"platform/embedded_module.h\"\n\n"
      << "namespace nb {\nnamespace {\nconst StringTableEntry kTable[] = {\n";
  for (const auto& [id, e] : table)
    out << "    {" << id << ", " << CLiteral(e.Text) << ", " << e.Text.size() << "},\n";
  out << "};\n}  // namespace\n\n"
      << "std::span<const StringTableEntry> " << symbol << "();\n"
      << "std::span<const StringTableEntry> " << symbol << "() { return kTable; }\n\n"
      << "}  // namespace nb\n";
  return out.str();
}

// Plain C++ without any library, so that every layer can include it. The texts are an
// enumeration, so that a text function takes a name and a bare number does not compile.
std::string IdsHeader(const std::string& file, const std::map<uint32_t, Entry>& table) {
  std::ostringstream out;
  out << "// Generated from " << file << " by numbra-strtab; do not edit.\n"
      << "// The string table's texts by name.\n"
      << "#pragma once\n\n#include <cstdint>\n\nnamespace nb {\n\n"
      << "enum class TextId : int32_t {\n";
  for (const auto& [id, e] : table)
    if (!e.Name.empty())
      out << "  " << e.Name << " = " << id << ",  // " << CommentText(e.Text) << "\n";
  out << "};\n\n"
      << "// The one way from a number to a text, for numbers that come from data.\n"
      << "constexpr TextId TextIdOfNumber(int32_t number) { return static_cast<TextId>(number); }\n"
      << "// The text Offset places after First, in a run of texts numbered one after another.\n"
      << "constexpr TextId TextIdAt(TextId first, int32_t offset) {\n"
      << "  return static_cast<TextId>(static_cast<int32_t>(first) + offset);\n}\n"
      << "constexpr int32_t TextNumber(TextId id) { return static_cast<int32_t>(id); }\n\n"
      << "}  // namespace nb\n";
  return out.str();
}

// An unchanged output keeps its time stamp, so that what includes it is not rebuilt.
bool WriteIfChanged(const std::string& path, const std::string& text) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (old == text) return true;
    }
  }
  std::ofstream o(path, std::ios::binary | std::ios::trunc);
  o << text;
  o.close();
  return o.good();
}

}  // namespace

int main(int argc, char** argv) {
  const bool ids = argc == 4 && std::strcmp(argv[1], "--ids") == 0;
  if (argc != 4) {
    std::cerr << "usage: numbra-strtab <strings.txt> <output.cpp> <symbol>\n"
                 "       numbra-strtab --ids <strings.txt> <output.h>\n";
    return 2;
  }
  const std::string input = ids ? argv[2] : argv[1];
  const std::string output = ids ? argv[3] : argv[2];
  std::map<uint32_t, Entry> table;
  if (!ParseTable(input, table)) return 1;
  const std::string text = ids ? IdsHeader(input, table) : TableSource(input, table, argv[3]);
  return WriteIfChanged(output, text) ? 0 : 1;
}
