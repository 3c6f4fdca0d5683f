// The custom output size: the width and height boxes of the main screen's CUSTOM row are edited
// in place from the keyboard, digits only, four at most.
#pragma once

#include "toolkit/pointer.h"

namespace raydeck {
struct Program;

// The two boxes, which the main loop tests after its hit table.
inline constexpr Rect kCustomWidthBox{520, 292, 555, 303};
inline constexpr Rect kCustomHeightBox{570, 292, 605, 303};

// Edits customWidth or customHeight where the status panel shows it. Enter stores the typed
// digits filled out with blanks to 4 and redraws the status panel; Escape keeps the old value.
void editCustomWidth(Program& program);
void editCustomHeight(Program& program);
}  // namespace raydeck
