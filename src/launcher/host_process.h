// The launcher's reach into the host: finding programs on PATH the way DOS users name them (any
// letter case), and running a program or a shell line in a folder with an environment, so that
// Ctrl+C stops the running program and never the launcher.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace raydeck::launcher {

// The program `name` in the folders of `pathVariable` (":"-separated): the exact name in any
// folder first, then a name that equals it without regard to case, each in PATH order. Only
// executable regular files count. A name holding "/" is taken as it is.
std::optional<std::filesystem::path> findOnPath(std::string_view name, std::string_view pathVariable);

// How a program ended, as a shell reports it: its exit status, or 128 + the signal.
struct ProcessEnd {
  int status = 0;
  int signal = 0;  // the signal that ended it, 0 when it exited
  std::string describe() const;
};

// Runs `argv` (argv[0] a path) in `folder` with `environment` ("NAME=VALUE") and waits. While
// it runs the launcher ignores Ctrl+C and Ctrl+\ (the child does not). A program that cannot be
// started ends with status 127 and a message on stderr.
// `inputFd`, `outputFd` and `errorFd`, when not -1, become the child's standard input, output
// and error.
ProcessEnd runProcess(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                      const std::vector<std::string>& environment, int inputFd = -1, int outputFd = -1,
                      int errorFd = -1);

// The path of the running launcher itself.
std::filesystem::path ownExecutable();

// The process's environment as "NAME=VALUE" entries.
std::vector<std::string> processEnvironment();

// Waits for the user to press a key on the terminal and returns its byte; -1 at once without a
// terminal or at the end of input.
int waitForKey();

}  // namespace raydeck::launcher
