#include "regioneditor/file_messages.h"

#include "platform/file_errors.h"

namespace mw {
namespace {

constexpr size_t kHeadChars = 80;
constexpr size_t kTailChars = kReadableNameChars - kHeadChars - 1;

// A byte that is no UTF-8 continuation byte starts a character.
bool StartsCharacter(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

}  // namespace

std::string ReadableName(std::string_view utf8) {
  size_t chars = 0;
  size_t headEnd = utf8.size();
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (!StartsCharacter(utf8[i])) continue;
    if (chars == kHeadChars) headEnd = i;
    if (++chars > kReadableNameChars) break;
  }
  if (chars <= kReadableNameChars) return std::string(utf8);
  size_t tailStart = utf8.size();
  for (size_t tail = 0; tail < kTailChars && tailStart > headEnd;)
    if (StartsCharacter(utf8[--tailStart])) ++tail;
  return std::string(utf8.substr(0, headEnd)) + "\u2026" + std::string(utf8.substr(tailStart));
}

std::string ReadNamedFile(const std::string& path, size_t maxBytes) {
  std::string data;
  if (const int err = nb::ReadFileBytes(path, maxBytes, nb::OverLimit::Refuse, data); err != 0)
    throw nb::FileError(nb::FileOpenErrorText(ReadableName(path), err), err);
  return data;
}

void WriteNamedFile(const std::string& path, std::string_view data, nb::FileErrorTexts texts) {
  const int err =
      nb::ReplaceFile(path, [data](const nb::ChunkSink& sink) { sink(data.data(), data.size()); });
  if (err == 0) return;
  throw nb::FileError(texts == nb::FileErrorTexts::InOut
                          ? nb::InOutErrorText(err)
                          : nb::FileCreateErrorText(ReadableName(path), err),
                      err);
}

}  // namespace mw
