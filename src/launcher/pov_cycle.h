// The cycle of `pov`: run RAYDECK in its folder, then the CTRL.BAT it wrote, and again while the
// script ends with its POV line. A CTRL.BAT that the program did not write during this turn is
// never run: the old one is removed before the program starts.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "launcher/host_process.h"

namespace raydeck::launcher {

class Console;

struct CycleOptions {
  std::vector<std::string> command;  // the program and its arguments, argv[0] a path
  std::filesystem::path folder;      // the workspace: RAYDECK's folder and CTRL.BAT's
  // When set, a turn is this call instead of running `command` (RAYDECK inside pov): it ends
  // as a program would, 0 after a hand-off.
  std::function<ProcessEnd()> turn;
  // At the end of each script, the commands that failed are listed on the console and a key
  // (or a click) brings RAYDECK back; E first edits the file POV-Ray reported an error in.
  bool reportFailures = false;
};

// Runs the cycle on `console` until a script without a POV line ends it (0), or the program fails or writes
// no script (its status, or 1), with a message on `errors`. A console whose window was closed
// ends the cycle (0): the hand-off had saved the settings.
int runCycle(const CycleOptions& options, Console& console, std::ostream& errors);

// The files of `folder` that DOS calls CTRL.BAT (any letter case), in byte order.
std::vector<std::filesystem::path> scriptFilesIn(const std::filesystem::path& folder);

}  // namespace raydeck::launcher
