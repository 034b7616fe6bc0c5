#include "foundation/file_version.h"

#include "version_info.h"

namespace nb {

std::string GetVersionInfoString(uint8_t key) {
  static constexpr const char* kValues[] = {
      version::kCompanyName,      version::kFileDescription, version::kFileVersion,
      version::kInternalName,     version::kLegalCopyright,  version::kLegalTradeMarks,
      version::kOriginalFileName, version::kProductName,     version::kProductVersion,
      version::kComments,
  };
  if (key >= std::size(kValues)) return {};
  return kValues[key];
}

}  // namespace nb
