// The fixed main screen: file-type boxes, the 42 batch buttons, the title block, the TRACE
// OPTIONS and OTHER OPTIONS windows. The values on it are drawn by drawStatus.
#pragma once

namespace raydeck {
struct Program;
void drawMainScreen(Program& program);
}  // namespace raydeck
