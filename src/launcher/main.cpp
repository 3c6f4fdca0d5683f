// pov [--program COMMAND] [FOLDER]: runs RAYDECK in FOLDER (the starter workspace by default) and
// then the CTRL.BAT it writes, again and again, until QUIT's script ends the cycle.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "launcher/console.h"
#include "launcher/host_process.h"
#include "launcher/pov_cycle.h"
#include "launcher/starter_workspace.h"

#include <raydeck_version.h>  // generated in the build tree

namespace {

namespace fs = std::filesystem;
using namespace raydeck::launcher;

// Goes to standard output with status 0 for --help, and to standard error with status 2 when an
// argument does not fit.
constexpr const char* kUsage =
    "usage: pov [--program COMMAND] [FOLDER]\n"
    "  Runs RAYDECK in FOLDER, then the CTRL.BAT it writes, until RAYDECK's QUIT.\n"
    "  FOLDER   the workspace (default: $XDG_DATA_HOME/raydeck, else ~/.local/share/raydeck);\n"
    "           what it lacks of the starter workspace is added, nothing is overwritten\n"
    "  COMMAND  the program to run in FOLDER, split on blanks (default: the raydeck beside pov)\n"
    "       pov --version | --help\n";

// The name is copied into a string because getenv needs a terminating zero, which a string_view
// does not promise. A variable that is set but empty gives an empty string, not nullopt.
std::optional<std::string> environmentValue(std::string_view name) {
  if (const char* value = std::getenv(std::string(name).c_str())) return std::string(value);
  return std::nullopt;
}

// Quotes and backslashes are ordinary characters here, so an argument cannot hold a blank. Text of
// blanks alone gives no words, which main refuses.
std::vector<std::string> splitOnBlanks(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    // Nothing lies between start and i when the text ended in blanks; without the test an empty
    // last word would be added.
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// Does `folder` hold `name` (lower case) in any letter case?
bool hasEntry(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  // With `ec`, a folder that cannot be opened gives an empty loop and so the answer false, not an
  // exception.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string entryName = entry.path().filename().string();
    for (char& c : entryName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (entryName == name) return true;
  }
  return false;
}

bool hasFont(const fs::path& folder) { return hasEntry(folder, "raydeck.fnt"); }

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> program;
  std::optional<fs::path> folder;
  // The first plain argument is the folder. A second one, an unknown switch, or --program as the
  // last word without its command all end in the usage branch.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << "pov (RAYDECK) " << raydeck::kVersion << "\n" << kUsage;
      return 0;
    }
    if (arg == "--version") {
      std::cout << "pov (RAYDECK) " << raydeck::kVersion << "\n";
      return 0;
    }
    if (arg == "--program" && i + 1 < argc) {
      program = argv[++i];
    } else if (arg.starts_with("--program=")) {
      // 10 is the length of "--program=".
      program = arg.substr(10);
    } else if (!arg.starts_with("-") && !folder) {
      folder = arg;
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }

  const fs::path self = ownExecutable();
  std::error_code ec;
  // Made absolute because the programs run inside this folder, where a relative path would point
  // elsewhere.
  const fs::path workspace = fs::absolute(folder.value_or(defaultWorkspace(environmentValue)), ec);

  std::vector<std::string> command;
  if (program) {
    command = splitOnBlanks(*program);
    if (command.empty()) {
      std::cerr << "pov: --program needs a command\n";
      return 2;
    }
    // A name with a slash is resolved against the folder pov was started in, since the command
    // itself runs in the workspace. A bare name is searched on PATH. Only the bare name can come
    // out as not found here.
    const auto found = command[0].find('/') != std::string::npos
                           ? std::optional<fs::path>(fs::absolute(command[0], ec))
                           : findOnPath(command[0], environmentValue("PATH").value_or(""));
    if (!found) {
      std::cerr << "pov: cannot find the program " << command[0] << " on PATH\n";
      return 127;
    }
    command[0] = found->string();
  } else {
    const fs::path raydeck = self.parent_path() / "raydeck";
    if (!fs::exists(raydeck, ec)) {
      std::cerr << "pov: RAYDECK is not installed beside pov (" << raydeck.string()
                << " is missing); build it with SDL2, or name a program with --program\n";
      return 127;
    }
    command = {raydeck.string()};
  }

  // Problems are printed in either case, but they stop the start only while the workspace has no
  // raydeck.cfg. With that record present they are warnings and the run goes on.
  if (const auto data = findDataFolder(self)) {
    const std::vector<std::string> problems = prepareWorkspace(workspace, *data, environmentValue);
    for (const std::string& problem : problems) std::cerr << "pov: " << problem << "\n";
    // RAYDECK would create an empty record, which would mark the half-filled workspace as done.
    if (!problems.empty() && !hasEntry(workspace, "raydeck.cfg")) {
      std::cerr << "pov: " << workspace.string()
                << " is not complete, so RAYDECK is not started; run pov again once the problem is solved"
                   " (what is missing is added then)\n";
      return 1;
    }
  } else if (!hasFont(workspace)) {
    std::cerr << "pov: RAYDECK's data files are missing: no RAYDECK.fnt in "
              << (self.parent_path().parent_path() / "share" / "raydeck").string() << " nor in " << workspace.string()
              << "; build or install RAYDECK first\n";
    return 1;
  }
  // Asked again after the filling: a data folder may have been found and the font still not have
  // arrived in the workspace.
  if (!hasFont(workspace)) {
    std::cerr << "pov: " << workspace.string() << " has no RAYDECK.fnt; RAYDECK cannot start there\n";
    return 1;
  }
  TerminalConsole console;
  // The cycle's result becomes pov's exit status: 0 after a normal end, else the failed program's
  // status or 1.
  return runCycle({command, workspace}, console, std::cerr);
}
