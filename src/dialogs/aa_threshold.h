// The anti-aliasing threshold dialog: a value from 0 to 1 in hundredths.
#pragma once

namespace raydeck {
struct Program;
void editAntiAliasThreshold(Program& program);
}  // namespace raydeck
