/*
 * Starts the user's shell and waits for it to end. runUserShell uses the current terminal if
 * standard input is one; otherwise it looks in PATH for a terminal program and runs the shell
 * inside that. Both ways go through runAndWait.
 */
#include "platform/sdl/command_shell.h"
#include "platform/keyboard_signals.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern char** environ;

namespace raydeck {

std::string userShell() {
  const char* shell = std::getenv("SHELL");
  // An empty SHELL counts as unset.
  return shell && *shell ? shell : "/bin/sh";
}

std::optional<std::filesystem::path> findInPath(const std::vector<std::string>& names) {
  const char* path = std::getenv("PATH");
  const std::string_view folders = path ? path : "/usr/bin:/bin";
  // Names are the outer loop, so an earlier name wins even when a later one sits in an earlier
  // folder.
  for (const std::string& name : names) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = std::min(folders.find(':', start), folders.size());
      const std::string folder(folders.substr(start, end - start));
      // An empty PATH entry means the current folder: "/a::/b" searches /a, . and /b.
      const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / name;
      std::error_code error;
      // Folders usually pass the X_OK test as well, hence the check for a regular file.
      if (std::filesystem::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0)
        return candidate;
      if (end == folders.size()) break;
      start = end + 1;
    }
  }
  return std::nullopt;
}

// Needs at least one argument. Returns false when the start fails; the child's exit status is not
// looked at.
bool runAndWait(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  KeyboardSignalsIgnored ignored;
  // The child gets the keyboard signals back with their default actions.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  // Ignored signals stay ignored across exec, so the defaults must be asked for.
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

  pid_t child = 0;
  const int error = posix_spawnp(&child, args[0], nullptr, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    std::fprintf(stderr, "raydeck: cannot start %s: %s\n", args[0], std::strerror(error));
    return false;
  }
  int status = 0;
  // A signal can interrupt the wait while the child still runs.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

void runUserShell() {
  const std::string shell = userShell();
  if (::isatty(STDIN_FILENO)) {
    // Puts buffered output on the terminal before the shell writes there.
    std::fflush(stdout);
    runAndWait({shell});
    return;
  }
  if (const auto terminal = findInPath({"x-terminal-emulator", "xterm"})) {
    runAndWait({terminal->string(), "-e", shell});
    return;
  }
  std::fprintf(stderr,
               "raydeck: no terminal for the DOS shell: RAYDECK was not started from a terminal, "
               "and neither x-terminal-emulator nor xterm is installed\n");
}

}  // namespace raydeck
