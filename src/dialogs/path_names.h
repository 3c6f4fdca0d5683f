// The path names dialog: the eight folders and the editor command of the path table, edited on
// a working copy that ACCEPT writes back and CANCEL drops.
#pragma once

namespace raydeck {
struct Program;

// Opened by the SET PATHS button; returns when ACCEPT or CANCEL is pressed, with the left
// button possibly still down.
void editPathNames(Program& program);
}  // namespace raydeck
