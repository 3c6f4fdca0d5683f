// The help viewer: a right press shows the help page for the region under the pointer.
#pragma once

namespace raydeck {
struct Program;
void showHelp(Program& program, int x, int y);
}  // namespace raydeck
