// pov [--terminal] [--program COMMAND] [FOLDER]: runs RAYDECK in FOLDER (the starter workspace by
// default) and then the CTRL.BAT it writes, again and again, until QUIT's script ends the cycle.
// With a display, pov keeps one window for the whole cycle: RAYDECK runs inside pov, turn after
// turn, and the scripts run on the window's text screen. Without one, or with --terminal, the
// scripts print on pov's terminal and RAYDECK (or COMMAND) runs as a program of its own.
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "launcher/console.h"
#include "launcher/host_process.h"
#include "launcher/pov_cycle.h"
#include "launcher/starter_workspace.h"
#ifdef RAYDECK_WINDOW
#include "core/main_loop.h"
#include "launcher/window_console.h"
#include "platform/screenhost/screen_host.h"
#endif

#include <raydeck_version.h>  // generated in the build tree

namespace {

namespace fs = std::filesystem;
using namespace raydeck::launcher;

constexpr const char* kUsage =
    "usage: pov [--terminal] [--program COMMAND] [FOLDER]\n"
    "  Runs RAYDECK in FOLDER, then the CTRL.BAT it writes, until RAYDECK's QUIT.\n"
    "  With a display, everything happens in one window: RAYDECK, then the text screen where\n"
    "  the script and POV-Ray print.\n"
    "  --terminal  no window of pov's own: the scripts print here, RAYDECK runs as a program\n"
    "  FOLDER   the workspace (default: $XDG_DATA_HOME/raydeck, else ~/.local/share/raydeck);\n"
    "           what it lacks of the starter workspace is added, nothing is overwritten\n"
    "  COMMAND  the program to run in FOLDER, split on blanks (default: the raydeck beside pov)\n"
    "       pov --version | --help\n";

std::optional<std::string> environmentValue(std::string_view name) {
  if (const char* value = std::getenv(std::string(name).c_str())) return std::string(value);
  return std::nullopt;
}

std::vector<std::string> splitOnBlanks(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// Does `folder` hold `name` (lower case) in any letter case?
bool hasEntry(const fs::path& folder, std::string_view name) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::string entryName = entry.path().filename().string();
    for (char& c : entryName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (entryName == name) return true;
  }
  return false;
}

bool hasFont(const fs::path& folder) { return hasEntry(folder, "raydeck.fnt"); }

#ifdef RAYDECK_WINDOW
// The cycle in one window: RAYDECK inside pov (or COMMAND on the text screen), the scripts on
// the text screen. nullopt when no window can be had; pov then runs on its terminal.
std::optional<int> runInWindow(const CycleOptions& cycle, bool inProcess, const fs::path& consoleFont) {
  std::unique_ptr<raydeck::screenhost::ScreenHost> host;
  try {
    host = std::make_unique<raydeck::screenhost::ScreenHost>(consoleFont, cycle.folder);
  } catch (const std::exception& error) {
    std::cerr << "pov: no window (" << error.what() << "); the scripts run on this terminal\n";
    return std::nullopt;
  }
  WindowConsole console(*host);
  CycleOptions options = cycle;
  options.reportFailures = true;
  if (inProcess) {
    options.turn = [&]() -> ProcessEnd {
      // Every error of a turn is shown on the text screen, and kept on stderr for after the
      // window; its CTRL.BAT is never run.
      const auto report = [&](const std::string& text) {
        console.writeLine("raydeck: " + text);
        std::cerr << "raydeck: " << text << "\n";
      };
      try {
        host->platform().startTurn();
        raydeck::runRaydeck(host->platform());
        return {0, 0};
      } catch (const raydeck::FileError& error) {
        report(error.what());
      } catch (const std::exception& error) {
        report(error.what());
      } catch (...) {
        report("stopped by an unknown error");
      }
      return {1, 0};
    };
  }
  std::ostringstream errors;
  const int status = runCycle(options, console, errors);
  if (!errors.str().empty()) {
    std::cerr << errors.str();
    std::string text = errors.str();
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2) text.insert(at, "\r");
    console.write(text);
    console.writeLine("Press a key to close pov.");
    console.readKeyOrClick();
  }
  return status;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> program;
  std::optional<fs::path> folder;
  bool terminal = false;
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
    if (arg == "--terminal") {
      terminal = true;
      continue;
    }
    if (arg == "--program" && i + 1 < argc) {
      program = argv[++i];
    } else if (arg.starts_with("--program=")) {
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
  const fs::path workspace = fs::absolute(folder.value_or(defaultWorkspace(environmentValue)), ec);

  std::vector<std::string> command;
  const bool display = !terminal && (environmentValue("DISPLAY").value_or("") != "" ||
                                     environmentValue("WAYLAND_DISPLAY").value_or("") != "");
#ifndef RAYDECK_WINDOW
  const bool inWindow = false;
#else
  const bool inWindow = display;
#endif
  if (program) {
    command = splitOnBlanks(*program);
    if (command.empty()) {
      std::cerr << "pov: --program needs a command\n";
      return 2;
    }
    const auto found = command[0].find('/') != std::string::npos
                           ? std::optional<fs::path>(fs::absolute(command[0], ec))
                           : findOnPath(command[0], environmentValue("PATH").value_or(""));
    if (!found) {
      std::cerr << "pov: cannot find the program " << command[0] << " on PATH\n";
      return 127;
    }
    command[0] = found->string();
  } else if (inWindow) {
    command = {"raydeck"};  // inside pov; the name is for messages
  } else {
    const fs::path raydeck = self.parent_path() / "raydeck";
    if (!fs::exists(raydeck, ec)) {
      std::cerr << "pov: RAYDECK is not installed beside pov (" << raydeck.string()
                << " is missing); build it with SDL2, or name a program with --program\n";
      return 127;
    }
    command = {raydeck.string()};
  }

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
  if (!hasFont(workspace)) {
    std::cerr << "pov: " << workspace.string() << " has no RAYDECK.fnt; RAYDECK cannot start there\n";
    return 1;
  }
#ifdef RAYDECK_WINDOW
  if (inWindow) {
    const fs::path font = findDataFolder(self).value_or(workspace) / "RAYDECK-VGA.fnt";
    if (const auto status = runInWindow(CycleOptions{command, workspace, {}, false}, !program, font)) return *status;
    if (!program) {
      const fs::path raydeck = self.parent_path() / "raydeck";
      if (!fs::exists(raydeck, ec)) {
        std::cerr << "pov: RAYDECK is not installed beside pov (" << raydeck.string() << " is missing)\n";
        return 127;
      }
      command = {raydeck.string()};
    }
  }
#endif
  (void)display;
  TerminalConsole console;
  return runCycle(CycleOptions{command, workspace, {}, false}, console, std::cerr);
}
