// The four file pickers: a column's folder listed ten names to a page.
#pragma once

namespace raydeck {
struct Program;
// kind 1 POV, 2 INC, 3 DXF, 4 DOC.
void runFilePicker(Program& program, int kind);
}  // namespace raydeck
