#include "launcher/pov_cycle.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <ostream>
#include <sstream>

#include "launcher/batch_command.h"
#include "launcher/batch_interpreter.h"
#include "launcher/console.h"
#include "launcher/host_process.h"
#include "platform/dos_search.h"
#include "platform/dos_world.h"

namespace raydeck::launcher {

namespace {

namespace fs = std::filesystem;

// The interpreter's host: CD through the DOS world, commands through /bin/sh in the current
// folder with the script's environment.
class ShellBatchHost : public BatchHost {
 public:
  ShellBatchHost(fs::path folder, Console& console) : folder_(std::move(folder)), console_(console) {}

  void print(std::string_view line) override { console_.writeLine(line); }
  std::string prompt() override { return folder_.string() + ">"; }

  bool changeFolder(std::string_view dosFolder) override {
    const auto host = dosworld::resolveDosPath(dosFolder, folder_, dosworld::PathUse::Existing);
    std::error_code ec;
    if (!host || !fs::is_directory(*host, ec)) return false;
    folder_ = fs::weakly_canonical(*host, ec);
    if (ec) folder_ = *host;
    return true;
  }

  std::string currentFolderName() override { return folder_.string(); }

  void pause() override { console_.readKey(); }

  void runCommand(std::string_view line, const BatchEnvironment& environment) override {
    const std::string path = environment.get("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    CommandWorld world;
    world.resolvePath = [this](std::string_view dosPath, bool mayCreate) {
      return dosworld::resolveDosPath(dosPath, folder_,
                                      mayCreate ? dosworld::PathUse::MayCreate : dosworld::PathUse::Existing);
    };
    world.findProgram = [&path](std::string_view name) { return findOnPath(name, path); };
    world.expandPattern = [this](std::string_view pattern) { return matchingEntries(pattern); };
    const HostCommand command = translateCommand(line, environment, world);
    if (command.missingProgram) {
      print("Bad command or file name");
      return;
    }
    // A file older than this was not written by the command.
    const auto started = fs::file_time_type::clock::now() - std::chrono::seconds(2);
    console_.run({"/bin/sh", "-c", command.shellLine}, folder_, environment.entries());
    for (const OutputRename& rename : command.renames) {
      std::error_code ec;
      if (fs::exists(rename.written, ec) && fs::last_write_time(rename.written, ec) >= started)
        fs::rename(rename.written, rename.wanted, ec);
    }
  }

 private:
  // The entries of the mask's folder whose DOS names the mask matches.
  std::vector<fs::path> matchingEntries(std::string_view pattern) const {
    const std::size_t split = pattern.find_last_of("\\/:");
    const std::string_view folderPart = split == std::string_view::npos ? std::string_view() : pattern.substr(0, split + 1);
    const auto mask = dossearch::parseMask(split == std::string_view::npos ? pattern : pattern.substr(split + 1));
    const auto folder = dosworld::resolveDosPath(folderPart, folder_, dosworld::PathUse::Existing);
    std::vector<fs::path> matches;
    if (!mask || !folder) return matches;
    for (const dosworld::DosEntry& entry : dosworld::listFolder(*folder))
      if (dossearch::maskMatches(*mask, entry.dosName)) matches.push_back(*folder / entry.hostName);
    return matches;
  }

  fs::path folder_;
  Console& console_;
};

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
