// The control ids of the two print dialog templates: the printer part with the system print
// dialog's ids, and the game's own options that the hook runs.
#pragma once

namespace nb::print_id {

constexpr int kStatic = -1;  // a control the program never addresses
constexpr int kOk = 1;
constexpr int kCancel = 2;

// The printer part, the same in both templates.
constexpr int kPrinterGroup = 1075;
constexpr int kPrinterNameLabel = 1093;
constexpr int kPrinterName = 1139;
constexpr int kProperties = 1025;
constexpr int kStatusLabel = 1095;
constexpr int kStatus = 1099;
constexpr int kTypeLabel = 1094;
constexpr int kType = 1098;
constexpr int kLocationLabel = 1097;
constexpr int kLocation = 1101;
constexpr int kCommentLabel = 1096;
constexpr int kComment = 1100;
constexpr int kPrintToFile = 1040;
constexpr int kCopiesGroup = 1073;
constexpr int kCopiesLabel = 1092;
constexpr int kCopies = 1154;

// The game's own options. Each radio group's ids follow one another in the order of its values.
constexpr int kOnlyPuzzle = 100;
constexpr int kOnlySolution = 101;
constexpr int kBothOnOnePage = 102;
constexpr int kBothOnTwoPages = 103;
constexpr int kBlackWhite = 110;
constexpr int kColour = 111;
constexpr int kOnlyGivens = 120;
constexpr int kPerPage1 = 130;
constexpr int kPerPage2 = 131;
constexpr int kPerPage4 = 132;

}  // namespace nb::print_id
