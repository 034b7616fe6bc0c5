#include "collection/board_exports.h"

#include "collection/emf_surface.h"
#include "collection/qt_surface.h"
#include "collection/text_exports.h"
#include "platform/file_io.h"

namespace nb {
namespace {

void WriteText(const std::string& fileName, const std::string& text) {
  WriteWholeFile(fileName, text, FileErrorTexts::OpenCreate);
}

}  // namespace

std::vector<uint8_t> MetafileBytes(const TBoardRecord& board, bool colour,
                                   const std::string& version, const RenderOptions& options) {
  const int32_t size = colour ? kMetafileSizeColour : kMetafileSizeBlackWhite;
  const QtTextMeasurer measurer;
  EmfSurface surface(size, size, MetafileDescription(version), measurer);
  DrawBoard(&surface, size, size, 0, 0, colour ? kStyleColour : kStyleBlackWhite, board, false,
            options);
  return surface.Finish();
}

void ExportMetafile(const std::string& fileName, const TBoardRecord& board, bool colour,
                    const std::string& version, const RenderOptions& options) {
  const std::vector<uint8_t> bytes = MetafileBytes(board, colour, version, options);
  WriteWholeFile(fileName,
                 std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                 FileErrorTexts::OpenCreate);
}

void ExportText(const std::string& fileName, const TBoardRecord& board, char separator) {
  WriteText(fileName, BoardToSeparatedText(board, separator));
}

void ExportFormattedText(const std::string& fileName, const TBoardRecord& board) {
  WriteText(fileName, BoardToFormattedText(board));
}

void ExportTextLine(const std::string& fileName, const TBoardRecord& board) {
  WriteText(fileName, BoardToTextLine(board));
}

}  // namespace nb
