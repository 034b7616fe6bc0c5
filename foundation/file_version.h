// Values of the program's version block, which the build fills from the project version.
#pragma once

#include <cstdint>
#include <string>

namespace nb {

// Key 0 CompanyName, 1 FileDescription, 2 FileVersion (four numbers separated by "."),
// 3 InternalName, 4 LegalCopyright, 5 LegalTradeMarks, 6 OriginalFileName, 7 ProductName,
// 8 ProductVersion, 9 Comments; key 10 and above give the empty text.
std::string GetVersionInfoString(uint8_t key);

}  // namespace nb
