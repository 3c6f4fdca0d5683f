// RAYDECK's entry point and its one long-lived loop: start-up, the display set-up, then polling
// the pointer and dispatching every left press through the ordered hit table. Every hand-off
// ends the program; the DOS shell returns to the display set-up.
#pragma once

#include <array>

#include "toolkit/pointer.h"

namespace raydeck {

class Platform;
struct Program;

// The names of the output sizes, index = resolutionIndex; start-up fills the program's list.
extern const std::array<const char*, 8> kResolutionNames;

// The main screen's hit rectangles, tested in this order; the first that contains the pointer
// decides. Entry numbers are 1-based as in the table.
constexpr int kHitEntryCount = 20;
extern const std::array<Rect, kHitEntryCount> kMainHitTable;

// Number (1..20) of the first hit entry containing `at`, or 0.
int findHitEntry(PointerPosition at);
// The sub-searches inside the area entries: 0 when the pointer lies in a gap.
int batchButtonAt(PointerPosition at);  // 1..42
int sizeRowAt(PointerPosition at);      // 0..7, or -1
int nameBoxAt(PointerPosition at);      // 1..4

// Runs one turn of RAYDECK on `platform` until a hand-off ends it. File failures are thrown
// as FileError; the caller reports them.
void runRaydeck(Platform& platform);

// As runRaydeck, reporting a failure on `errors` the way the program does: its exit status.
int runRaydeckReportingErrors(Platform& platform);

}  // namespace raydeck
