// The video mode dialog: POV-Ray's display mode and palette letter.
#pragma once

namespace raydeck {
struct Program;
void editVideoMode(Program& program);
}  // namespace raydeck
