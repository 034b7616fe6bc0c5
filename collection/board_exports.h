// The board exports of the save dialog: the enhanced metafile and the three text forms. Each
// replaces its file whole or throws FileError with the German text and leaves the old file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "collection/board_renderer.h"
#include "engine/types.h"

namespace nb {

// Twice the renderer's logical square plus one, in reference pixels.
constexpr int32_t kMetafileSizeBlackWhite = 2 * PlainLayout.Extent + 1;  // 659
constexpr int32_t kMetafileSizeColour = 2 * BevelLayout.Extent + 1;      // 779

std::vector<uint8_t> MetafileBytes(const TBoardRecord& board, bool colour,
                                   const std::string& version, const RenderOptions& options = {});
void ExportMetafile(const std::string& fileName, const TBoardRecord& board, bool colour,
                    const std::string& version, const RenderOptions& options = {});
void ExportText(const std::string& fileName, const TBoardRecord& board, char separator);
void ExportFormattedText(const std::string& fileName, const TBoardRecord& board);
void ExportTextLine(const std::string& fileName, const TBoardRecord& board);

}  // namespace nb
