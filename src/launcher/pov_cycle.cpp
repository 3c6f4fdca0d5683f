#include "launcher/pov_cycle.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <ostream>
#include <sstream>

#include "launcher/batch_interpreter.h"
#include "launcher/console.h"
#include "launcher/host_process.h"
#include "launcher/shell_batch_host.h"
#include "platform/dos_world.h"

namespace raydeck::launcher {

namespace {

namespace fs = std::filesystem;

std::string readWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

std::vector<fs::path> scriptFilesIn(const fs::path& folder) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (dosworld::lowerCase(entry.path().filename().string()) == "ctrl.bat") found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

int runCycle(const CycleOptions& options, Console& console, std::ostream& errors) {
  BatchEnvironment environment = BatchEnvironment::fromEntries(processEnvironment());
  const std::string program = options.command.at(0);
  for (;;) {
    // Whatever CTRL.BAT is left from an earlier turn must never run again.
    for (const fs::path& old : scriptFilesIn(options.folder)) {
      std::error_code ec;
      fs::remove(old, ec);
      if (ec) {
        errors << "pov: cannot remove the old " << old.string() << ": " << ec.message() << "\n";
        return 1;
      }
    }
    const ProcessEnd end = console.run(options.command, options.folder, environment.entries());
    if (end.status != 0) {
      errors << "pov: " << program << " " << end.describe() << "; no CTRL.BAT is run\n";
      return end.status;
    }
    const std::vector<fs::path> scripts = scriptFilesIn(options.folder);
    if (scripts.empty()) {
      errors << "pov: " << program << " ended without writing CTRL.BAT in " << options.folder.string() << "\n";
      return 1;
    }
    // The exact spelling first, as RAYDECK's own files are found.
    fs::path script = scripts.front();
    for (const fs::path& candidate : scripts)
      if (candidate.filename() == "ctrl.bat") script = candidate;
    ShellBatchHost host(options.folder, console);
    if (runBatch(readWhole(script), environment, host) == BatchEnd::EndOfScript) return 0;
  }
}

}  // namespace raydeck::launcher
