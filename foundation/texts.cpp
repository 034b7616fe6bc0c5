/*
 * Turns text ids into UTF-8 strings from the program's string table and fills printf-like
 * directives with a small formatter of its own. Widths and %s precisions count code points, not
 * bytes. Decimal points become commas. FormatDuration builds on FormatText to show milliseconds as
 * hours, minutes, seconds and tenths.
 */
#include "foundation/texts.h"

#include <cmath>
#include <cstdio>

#include "resources/program_strings.h"
#include "resources/text_ids.h"

namespace nb {

namespace {

// Counts every byte except UTF-8 continuation bytes (10xxxxxx). For example, the two bytes of "ä"
// count as one.
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The first count code points of s.
std::string FirstCodePoints(const std::string& s, size_t count) {
  // Returns the bytes before the lead byte of code point number count + 1. A count of 0 gives the
  // empty text, and a count at or past the length gives all of s.
  size_t seen = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (seen == count) return s.substr(0, i);
      ++seen;
    }
  }
  return s;
}

std::string DecimalComma(std::string s) {
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

// Precision is capped at 50 by the caller, so even a value near 1e308 (309 digits, a point and 50
// decimals) fits in 512 bytes.
std::string FixedPoint(double v, int precision) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.*f", precision, v);
  return DecimalComma(buf);
}

std::string Integer(int64_t v, bool isUnsigned, int precision) {
  std::string digits;
  bool negative = false;
  if (isUnsigned) {
    // Like the 32-bit formats the texts were written for: a negative value wraps.
    uint64_t u = v < 0 ? static_cast<uint32_t>(v) : static_cast<uint64_t>(v);
    digits = std::to_string(u);
  } else {
    negative = v < 0;
    // The negation is done in unsigned arithmetic, so the most negative int64 gets its magnitude
    // without signed overflow.
    uint64_t mag = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    digits = std::to_string(mag);
  }
  // The precision gives a minimum digit count: 5 with precision 2 becomes "05", and a negative
  // value keeps its sign in front of the zeros.
  if (precision > 0 && digits.size() < static_cast<size_t>(precision))
    digits.insert(0, static_cast<size_t>(precision) - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

// Doubles are clamped to plus or minus 9.2e18, just inside the int64 range, before truncation, so
// the cast stays defined. For example, 2.7 gives 2 and -2.7 gives -2, and NaN or infinity gives 0.
int64_t AsInteger(const FmtArg& a) {
  if (auto* i = std::get_if<int64_t>(&a)) return *i;
  if (auto* d = std::get_if<double>(&a)) {
    if (!std::isfinite(*d)) return 0;
    return static_cast<int64_t>(std::trunc(std::fmax(-9.2e18, std::fmin(9.2e18, *d))));
  }
  return 0;
}

}  // namespace

std::string LoadStr(TextId id) {
  const int32_t n = TextNumber(id);
  // Numbers outside 0..65535 cannot name a string-table entry and give the empty text.
  if (n < 0 || n > 0xFFFF) return {};
  return ProgramString(static_cast<uint32_t>(n)).value_or(std::string());
}

// Directives: %[-][width][.precision](d|u|s|f) and %%. A directive without an argument left
// gives the empty text; an unknown one stands as written.
std::string FormatText(const std::string& format, std::initializer_list<FmtArg> args) {
  std::string out;
  auto arg = args.begin();
  const size_t n = format.size();
  size_t i = 0;
  while (i < n) {
    char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    // The start is kept so that an unknown or cut-off directive can be copied out as written.
    size_t start = i++;
    if (i < n && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    bool leftAlign = false;
    while (i < n && format[i] == '-') {
      leftAlign = true;
      ++i;
    }
    int width = 0;
    // Digits stop being read once the value reaches 1000, so width stays below 10000. Any digit
    // left over is then taken as the conversion, and the directive is copied out unchanged.
    while (i < n && format[i] >= '0' && format[i] <= '9' && width < 1000)
      width = width * 10 + (format[i++] - '0');
    int precision = -1;
    if (i < n && format[i] == '.') {
      ++i;
      precision = 0;
      while (i < n && format[i] >= '0' && format[i] <= '9' && precision < 1000)
        precision = precision * 10 + (format[i++] - '0');
    }
    // If the format ends inside a directive, the rest is copied out verbatim and no argument is
    // used.
    if (i >= n) {
      out.append(format, start, std::string::npos);
      break;
    }
    // OR-ing with 0x20 lowercases ASCII letters, so "%D" works as "%d".
    char conv = static_cast<char>(format[i++] | 0x20);  // letter case does not matter
    // An unknown conversion uses no argument, so later directives still get their own arguments.
    if (conv != 'd' && conv != 'u' && conv != 's' && conv != 'f') {
      out.append(format, start, i - start);
      continue;
    }
    std::string piece;
    // With no argument left, the piece stays empty but is still padded to the width.
    if (arg != args.end()) {
      const FmtArg& a = *arg++;
      const std::string* text = std::get_if<std::string>(&a);
      switch (conv) {
        case 'd':
        case 'u':
          // A text argument goes through %d or %u unchanged, with no parsing.
          piece = text ? *text : Integer(AsInteger(a), conv == 'u', precision);
          break;
        case 'f':
          if (text) {
            piece = *text;
          } else {
            double v = std::holds_alternative<double>(a)
                           ? std::get<double>(a)
                           : static_cast<double>(std::get<int64_t>(a));
            // With no precision, %f gives two decimals: 1.5 becomes "1,50".
            piece = FixedPoint(v, precision < 0 ? 2 : std::min(precision, 50));
          }
          break;
        case 's':
          if (text) {
            // %.3s keeps the first 3 code points, so umlauts are never split.
            piece = precision >= 0 ? FirstCodePoints(*text, static_cast<size_t>(precision)) : *text;
          } else if (auto* d = std::get_if<double>(&a)) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%g", *d);
            piece = DecimalComma(buf);
          } else {
            piece = std::to_string(std::get<int64_t>(a));
          }
          break;
      }
    }
    // Padding counts code points, so "ä" in %3s gets two spaces.
    size_t len = CodePoints(piece);
    if (len < static_cast<size_t>(width)) {
      std::string pad(static_cast<size_t>(width) - len, ' ');
      piece = leftAlign ? piece + pad : pad + piece;
    }
    out += piece;
  }
  return out;
}

std::string FormatId(TextId id, std::initializer_list<FmtArg> args) {
  return FormatText(LoadStr(id), args);
}

std::string FormatDuration(uint32_t ms) {
  // Adding 50 ms rounds to the nearest tenth. 1950 ms carries into seconds (r = 1000) and gives
  // 0:00:02.0. 1949 ms gives r = 999 and 0:00:01.9.
  if (ms == 0xFFFFFFFFu) return "-:--:--.-";
  uint32_t seconds = ms / 1000;
  uint32_t r = ms % 1000 + 50;
  if (r >= 1000) ++seconds;
  uint32_t tenth = (r / 100) % 10;
  uint32_t minutes = seconds / 60, sec = seconds % 60;
  uint32_t hours = minutes / 60, min = minutes % 60;
  // Ten hours or more is shown as the ceiling 9:59:59.9 rather than as a wider hours field.
  if (hours > 9) {
    hours = 9;
    min = 59;
    sec = 59;
    tenth = 9;
  }
  // %.02u pads minutes and seconds to two digits, for example 7 becomes "07".
  return FormatText("%u:%.02u:%.02u.%u", {static_cast<int64_t>(hours), static_cast<int64_t>(min),
                                          static_cast<int64_t>(sec), static_cast<int64_t>(tenth)});
}

}  // namespace nb
