// The DOS shell of a windowed RAYDECK: the user's interactive shell, on the terminal RAYDECK
// was started from, or in a terminal emulator of its own when RAYDECK has no terminal.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace raydeck {

// The shell to run: $SHELL when it is set and not empty, else /bin/sh.
std::string userShell();

// The first of `names` found as an executable file in the folders of $PATH.
std::optional<std::filesystem::path> findInPath(const std::vector<std::string>& names);

// Runs `argv` (argv[0] the program, searched in $PATH when it has no slash) with RAYDECK's
// standard files and waits until it ends. While it runs, the keyboard's interrupt and quit
// signals belong to it: RAYDECK ignores them, as a DOS program ignores Ctrl+C in its shell.
// Returns false, with a line on stderr, when it cannot be started.
bool runAndWait(const std::vector<std::string>& argv);

// The whole DOS shell: the shell on the terminal when stdin is one, else in
// x-terminal-emulator or xterm; without either, a line on stderr.
void runUserShell();

}  // namespace raydeck
