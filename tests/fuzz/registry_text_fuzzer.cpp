// Fuzz target: parse a settings file, write the tree back and parse that again; the second
// tree must equal the first, and the written text must parse. The same for regedit's UTF-16
// form, whenever the written text has one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/registry_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  nb::RegTree tree;
  if (!nb::ParseRegistryText(text, tree).Ok()) return 0;
  // Every parent is written under its full path, so a deep key writes far more than it reads;
  // the limit keeps each run short, as the store's limit keeps its files readable.
  std::string written;
  if (!nb::WriteRegistryText(tree, written, 64 * size + 4096)) return 0;
  nb::RegTree again;
  if (!nb::ParseRegistryText(written, again).Ok()) __builtin_trap();
  if (!(again == tree)) __builtin_trap();
  std::string twice;
  if (!nb::WriteRegistryText(again, twice, written.size()) || twice != written) __builtin_trap();
  std::string wide;
  if (!nb::RegistryTextAsUtf16(written, wide, 3 * written.size() + 2)) return 0;
  nb::RegTree fromWide;
  const nb::RegParseResult r = nb::ParseRegistryText(wide, fromWide);
  if (!r.Ok() || r.Form != nb::RegTextForm::Utf16 || !(fromWide == tree)) __builtin_trap();
  return 0;
}
