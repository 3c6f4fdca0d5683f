#include "launcher/console.h"

#include <unistd.h>

#include <cerrno>
#include <iostream>

namespace raydeck::launcher {

void TerminalConsole::write(std::string_view bytes) {
  // A terminal needs no carriage return before its line feed, and a log or a pipe wants plain
  // lines: "\r\n" reaches standard output as "\n".
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text.push_back(bytes[i]);
  }
  std::cout << text << std::flush;
}

ProcessEnd Console::view(const std::filesystem::path& image) {
  writeLine("VIEW needs the window: pov runs on a terminal here (" + image.filename().string() + " not shown)");
  return {1, 0};
}

int TerminalConsole::readKey() {
  if (::isatty(STDIN_FILENO)) return waitForKey();
  unsigned char key = 0;
  ssize_t got = 0;
  while ((got = ::read(STDIN_FILENO, &key, 1)) < 0 && errno == EINTR) {
  }
  return got == 1 ? key : -1;
}

ProcessEnd TerminalConsole::run(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                                const std::vector<std::string>& environment, StreamRedirect redirect) {
  return runProcess(argv, folder, environment, redirect.input, redirect.output);
}

}  // namespace raydeck::launcher
