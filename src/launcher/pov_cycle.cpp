#include "launcher/pov_cycle.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>

#include "launcher/batch_interpreter.h"
#include "launcher/console.h"
#include "launcher/host_process.h"
#include "launcher/shell_batch_host.h"
#include "platform/dos_world.h"

namespace raydeck::launcher {

namespace {

namespace fs = std::filesystem;

// No script RAYDECK writes comes near this; anything longer (a link to a device, a runaway
// command) is refused instead of read into memory without end.
constexpr std::size_t kMaxScriptBytes = 1 << 20;

struct ScriptRead {
  std::string bytes;
  std::string error;  // empty when the script was read whole
};

// Opened without blocking, so that a FIFO in the script's place reads as what it holds now
// instead of waiting for a writer.
ScriptRead readScript(const fs::path& file) {
  ScriptRead read;
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    read.error = "cannot read " + file.string() + ": " + std::strerror(errno);
    return read;
  }
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    if (n < 0) {
      read.error = "cannot read " + file.string() + ": " + std::strerror(errno);
      break;
    }
    if (n == 0) break;
    read.bytes.append(chunk, static_cast<std::size_t>(n));
    if (read.bytes.size() > kMaxScriptBytes) {
      read.error = file.string() + " is longer than 1 MiB; it is not run";
      break;
    }
  }
  ::close(fd);
  return read;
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
    const ScriptRead read = readScript(script);
    if (!read.error.empty()) {
      errors << "pov: " << read.error << "\n";
      return 1;
    }
    ShellBatchHost host(options.folder, console);
    if (runBatch(read.bytes, environment, host) == BatchEnd::EndOfScript) return 0;
  }
}

}  // namespace raydeck::launcher
