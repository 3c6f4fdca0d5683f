/*
 * Finds programs, starts them and waits for them, and reads single keys from the terminal. A
 * caller can look a name up on PATH, then pass the resulting path as argv[0] together with an
 * environment, for instance a changed copy of this process's own. Running forks: the child sets up
 * its signals, descriptors and folder before it becomes the program, while the parent waits and
 * turns the wait status into a shell-style result.
 */
#include "launcher/host_process.h"
#include "platform/dos_world.h"
#include "platform/keyboard_signals.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace raydeck::launcher {

namespace {

namespace fs = std::filesystem;

bool isExecutableFile(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// An empty piece stands for the current folder, as POSIX has it: "/bin::/usr/bin" gives "/bin",
// "." and "/usr/bin", and an empty variable gives just ".".
std::vector<fs::path> pathFolders(std::string_view pathVariable) {
  std::vector<fs::path> folders;
  while (true) {
    const std::size_t colon = pathVariable.find(':');
    const std::string_view folder = pathVariable.substr(0, colon);
    folders.emplace_back(folder.empty() ? "." : std::string(folder));
    if (colon == std::string_view::npos) break;
    pathVariable.remove_prefix(colon + 1);
  }
  return folders;
}

}  // namespace

std::optional<fs::path> findOnPath(std::string_view name, std::string_view pathVariable) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) return fs::path(std::string(name));
  const std::vector<fs::path> folders = pathFolders(pathVariable);
  // This pass covers all folders before letter case is relaxed, so an exact name late in PATH
  // beats a near match in an early folder.
  for (const fs::path& folder : folders)
    if (isExecutableFile(folder / std::string(name))) return folder / std::string(name);
  const std::string wanted = dosworld::lowerCase(name);
  for (const fs::path& folder : folders) {
    std::error_code ec;
    // Directory order is not fixed, so among several matches in one folder the lowest name in byte
    // order wins: "POVRAY" before "PovRay".
    std::optional<fs::path> best;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      const std::string host = entry.path().filename().string();
      if (dosworld::lowerCase(host) == wanted && isExecutableFile(entry.path()) && (!best || host < best->filename().string()))
        best = entry.path();
    }
    if (best) return best;
  }
  return std::nullopt;
}

std::string ProcessEnd::describe() const {
  if (signal != 0) return std::string("was stopped by signal ") + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
  return "ended with status " + std::to_string(status);
}

ProcessEnd runProcess(const std::vector<std::string>& argv, const fs::path& folder,
                      const std::vector<std::string>& environment, int inputFd, int outputFd, int errorFd) {
  // These arrays only point into the strings of argv and environment, and execve needs the null at
  // the end of each. They are built before the fork, so the child has no memory to allocate.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  for (const std::string& entry : environment) env.push_back(const_cast<char*>(entry.c_str()));
  env.push_back(nullptr);

  // Flushed so that the launcher's earlier text appears ahead of the program's output.
  std::cout.flush();
  std::cerr.flush();
  // In place before the fork and until the function returns, so there is no gap around the child's
  // life. Ignored signals stay ignored across execve, which is why the child resets them.
  KeyboardSignalsIgnored guard;
  const pid_t child = ::fork();
  if (child < 0) {
    std::cerr << "pov: cannot start " << argv.at(0) << ": " << std::strerror(errno) << "\n";
    return {127, 0};
  }
  if (child == 0) {
    // The child takes Ctrl+C as any program does.
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGQUIT, SIG_DFL);
    if ((inputFd >= 0 && ::dup2(inputFd, STDIN_FILENO) < 0) || (outputFd >= 0 && ::dup2(outputFd, STDOUT_FILENO) < 0) ||
        (errorFd >= 0 && ::dup2(errorFd, STDERR_FILENO) < 0)) {
      std::fprintf(stderr, "pov: cannot redirect %s: %s\n", args[0], std::strerror(errno));
      ::_exit(127);
    }
    // Comes before execve, so a relative argv[0] is looked up from this folder, not the
    // launcher's.
    if (::chdir(folder.c_str()) != 0) {
      std::fprintf(stderr, "pov: cannot enter %s: %s\n", folder.c_str(), std::strerror(errno));
      ::_exit(127);
    }
    ::execve(args[0], args.data(), env.data());
    std::fprintf(stderr, "pov: cannot start %s: %s\n", args[0], std::strerror(errno));
    ::_exit(127);
  }
  int status = 0;
  // A signal handled during the wait interrupts it without the child having ended, so the wait is
  // repeated.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return {127, 0};
  }
  // A program ended by SIGINT, signal 2, gives status 130 and signal 2.
  if (WIFSIGNALED(status)) return {128 + WTERMSIG(status), WTERMSIG(status)};
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 127, 0};
}

fs::path ownExecutable() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : self;
}

std::vector<std::string> processEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
  return entries;
}

int waitForKey() {
  if (!::isatty(STDIN_FILENO)) return -1;
  // One key, not a line: the terminal leaves canonical mode and echo for the one read.
  termios saved {};
  if (::tcgetattr(STDIN_FILENO, &saved) != 0) return -1;
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  // The read blocks until one byte is there, with no time limit. A key that sends several bytes,
  // such as an arrow, yields its first byte here.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  unsigned char key = 0;
  ssize_t got = 0;
  while ((got = ::read(STDIN_FILENO, &key, 1)) < 0 && errno == EINTR) {
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  // End of input makes read return 0, which becomes -1 like a failed read.
  return got == 1 ? key : -1;
}

}  // namespace raydeck::launcher
