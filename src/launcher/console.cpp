#include "launcher/console.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <thread>

namespace raydeck::launcher {

namespace {

void writeAll(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t done = ::write(fd, bytes, length);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;  // standard output is gone: the transcript still gets every byte
    bytes += done;
    length -= static_cast<std::size_t>(done);
  }
}

// Copies what the program writes into the pipe to standard output and into the transcript,
// until every writer closed the pipe, or (once the program ended) until it has been quiet for
// a moment: a background job of the program may hold the pipe open.
void copyTranscript(int readEnd, const std::atomic<bool>& ended, std::string& transcript) {
  char buffer[16384];
  while (true) {
    pollfd ready{readEnd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, ended ? 100 : 200);
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) {
      if (ended) return;
      continue;
    }
    const ssize_t got = ::read(readEnd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    writeAll(STDOUT_FILENO, buffer, static_cast<std::size_t>(got));
    transcript.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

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
  if (!redirect.transcript) return runProcess(argv, folder, environment, redirect.input, redirect.output);
  // The program's output (unless redirected) and errors go through a pipe that is copied to
  // pov's standard output and into the transcript; its input stays the terminal.
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    writeLine(std::string("pov: cannot keep a transcript: ") + std::strerror(errno));
    return runProcess(argv, folder, environment, redirect.input, redirect.output);
  }
  std::cout.flush();
  std::atomic<bool> ended{false};
  std::string copied;
  std::thread copier(copyTranscript, pipeEnds[0], std::cref(ended), std::ref(copied));
  const ProcessEnd end = runProcess(argv, folder, environment, redirect.input,
                                    redirect.output >= 0 ? redirect.output : pipeEnds[1], pipeEnds[1]);
  ::close(pipeEnds[1]);
  ended = true;
  copier.join();
  ::close(pipeEnds[0]);
  redirect.transcript->append(copied);
  return end;
}

}  // namespace raydeck::launcher
