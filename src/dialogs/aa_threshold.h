// The anti-aliasing threshold dialog: a value from 0 to 1 in hundredths, moved one hundredth at
// a time by two step buttons beside a slider bar, kept as the three-character text aaThreshold.
#pragma once

#include <cstdint>

namespace raydeck {
struct Program;

// value rounded to the nearest multiple of s = 10^exponent + 0.000001, all in single precision:
// s * floor(value / s + 0.5). The small excess in s keeps every multiple of a hundredth above
// its decimal value, so its printed digits never fall one short.
float roundToStep(float value, std::int16_t exponent);

void editAntiAliasThreshold(Program& program);
}  // namespace raydeck
