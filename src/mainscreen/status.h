// The status panel: the current settings written into the main screen (selected names, value
// boxes, mark squares, custom size). Also the one place that keeps VIDEO WHILE TRACING off for
// output sizes above 640 X 480.
#pragma once

namespace raydeck {
struct Program;
struct Settings;

// Display while tracing is impossible above 640 X 480: turns the flag off for those sizes.
void enforceSizeRule(Settings& settings);

void drawStatus(Program& program);
}  // namespace raydeck
