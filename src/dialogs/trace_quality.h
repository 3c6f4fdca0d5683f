// The trace quality dialog: ten buttons for POV-Ray's quality digit.
#pragma once

namespace raydeck {
struct Program;
void editTraceQuality(Program& program);
}  // namespace raydeck
