// The help viewer: a right press anywhere on the main screen opens a window with the help page
// for the region under the pointer. The pages come from the help file raydeck.hlp, 19 lines of
// 66 bytes a page (a 16-bit little-endian colour, then 64 characters padded with blanks), read
// afresh each time the window opens. The window closes only on a left press on CANCEL.
#pragma once

#include <cstdint>

namespace raydeck {

struct Program;

constexpr const char* kHelpFileName = "raydeck.hlp";
constexpr int kHelpLinesPerPage = 19;
constexpr int kHelpLineBytes = 66;
constexpr int kHelpTextBytes = 64;
constexpr int kHelpPageBytes = kHelpLinesPerPage * kHelpLineBytes;
constexpr int kHelpPageCount = 9;  // pages 1 and 6 are part of the layout but never shown

// The page (2, 3, 4, 5, 7, 8 or 9) for a right press at (x, y) on the main screen.
int helpPageAt(int x, int y);

// Byte offset of line `line` (1..19) of page `page` (from 1) in the help file.
std::uint64_t helpLineOffset(int page, int line);

// Opens the help window for a right press at (x, y) and returns once it is closed, with the
// screen under it exactly as before. Leaves the settings untouched.
void showHelp(Program& program, int x, int y);

}  // namespace raydeck
