// COMMAND.COM's own words, in one place: the internal commands and the batch interpreter print
// these and no others, so a user meets the messages DOS 5 printed. Line ends are "\r\n".
#pragma once

#include <string_view>

namespace raydeck::launcher::dosmessage {

// The texts carry no closing line end, so the code that prints one has to add "\r\n" where the
// line is over. Each view points at a string literal, which lives as long as the program, so it
// can be kept or passed on without a copy.
inline constexpr std::string_view kBadCommand = "Bad command or file name";
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kInvalidDirectory = "Invalid directory";
inline constexpr std::string_view kPathNotFound = "Path not found";
inline constexpr std::string_view kDuplicateName = "Duplicate file name or file not found";
// Two screen lines in one text: the break between them is inside, the one after the second is not.
inline constexpr std::string_view kCannotRemove = "Invalid path, not directory,\r\nor directory not empty";
inline constexpr std::string_view kCannotCreate = "Unable to create directory";
inline constexpr std::string_view kParameterMissing = "Required parameter missing";
inline constexpr std::string_view kTooManyParameters = "Too many parameters";
inline constexpr std::string_view kInvalidParameter = "Invalid parameter";
// Ends in a blank so that the refused switch can follow directly, as in "Invalid switch - /Q".
inline constexpr std::string_view kInvalidSwitch = "Invalid switch - ";
inline constexpr std::string_view kLabelNotFound = "Label not found";
inline constexpr std::string_view kSyntaxError = "Syntax error";
inline constexpr std::string_view kLineTooLong = "Line too long";
inline constexpr std::string_view kForNested = "FOR cannot be nested";
inline constexpr std::string_view kBatchMissing = "Batch file missing";
inline constexpr std::string_view kOntoItself = "File cannot be copied onto itself";
inline constexpr std::string_view kAccessDenied = "Access denied";
inline constexpr std::string_view kFileCreationError = "File creation error";
// The leading blank parts the words from the number: a count of 1 gives eight blanks, "1", then
// this text.
inline constexpr std::string_view kFilesCopied = " file(s) copied";  // after the count, 9 wide
// Nothing follows the question mark, so an answer echoed after it stays on the question's line.
inline constexpr std::string_view kDeleteAll = "All files in directory will be deleted!\r\nAre you sure (Y/N)?";
inline constexpr std::string_view kPressAnyKey = "Press any key to continue . . .";
inline constexpr std::string_view kMore = "-- More --";
inline constexpr std::string_view kVersion = "MS-DOS Version 5.00";
inline constexpr std::string_view kNoLabel = " Volume in drive C has no label";
// The closing blank leaves room for a path right after it.
inline constexpr std::string_view kDirectoryOf = " Directory of ";
inline constexpr std::string_view kBatchTooLong = "Batch file too long";
inline constexpr std::string_view kCallsTooDeep = "Too many batch files called";

}  // namespace raydeck::launcher::dosmessage
