// The batch button editor: a banner asks for a button bar to be clicked, then a window edits
// that button's title and ten command lines on a working copy that ACCEPT stores.
#pragma once

namespace raydeck {
struct Program;

// Opened by the EDIT BATCH button; returns when ACCEPT or CANCEL is pressed, with the left
// button possibly still down, after redrawing the 42 button bars.
void editBatchButton(Program& program);
}  // namespace raydeck
