// The path names dialog: the eight folders and the editor command.
#pragma once

namespace raydeck {
struct Program;
void editPathNames(Program& program);
}  // namespace raydeck
