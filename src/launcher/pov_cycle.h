// The cycle of `pov`: run RAYDECK in its folder, then the CTRL.BAT it wrote, and again while the
// script ends with its POV line. A CTRL.BAT that the program did not write during this turn is
// never run: the old one is removed before the program starts.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace raydeck::launcher {

class Console;

struct CycleOptions {
  std::vector<std::string> command;  // the program and its arguments, argv[0] a path
  std::filesystem::path folder;      // the workspace: RAYDECK's folder and CTRL.BAT's
};

// Runs the cycle on `console` until a script without a POV line ends it (0), or the program fails or writes
// no script (its status, or 1), with a message on `errors`.
int runCycle(const CycleOptions& options, Console& console, std::ostream& errors);

// The files of `folder` that DOS calls CTRL.BAT (any letter case), in byte order.
std::vector<std::filesystem::path> scriptFilesIn(const std::filesystem::path& folder);

}  // namespace raydeck::launcher
