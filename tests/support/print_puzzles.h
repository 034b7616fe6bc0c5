// The boards the print tests print: built-in puzzles 1, 14 and 61 (unturned and unshifted), on
// their own and as a list of three with their number texts.
#pragma once

#include <vector>

#include "collection/print/print_jobs.h"

namespace nb::test {

inline constexpr char kPrintPuzzle1[] =
    "040007000006900400002006075790300020003000600010005034180700200004009800000400090";
inline constexpr char kPrintPuzzle14[] =
    "024000000100900000000704000700020098005400000040000070250609000000003002096001053";
inline constexpr char kPrintPuzzle61[] =
    "005600910070000200000015000000009050350004680000000007030906040040007000028000000";

inline std::vector<ListPrintEntry> ThreePrintPuzzles() {
  return {{"1.1.1", kPrintPuzzle1}, {"14.1.1", kPrintPuzzle14}, {"61.1.1", kPrintPuzzle61}};
}

}  // namespace nb::test
