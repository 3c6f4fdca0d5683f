// The batch button editor: pick a button, then edit its title and ten command lines.
#pragma once

namespace raydeck {
struct Program;
void editBatchButton(Program& program);
}  // namespace raydeck
