// A program run on a pseudo-terminal of its own, for the text screen: the program sees a real
// terminal (TERM=xterm, 80x25) and everything it writes is handed to the owner as it comes.
//
// Choices:
// - forkpty: the child gets its own session with the terminal as its controlling terminal, so
//   Ctrl+C (interrupt()) reaches the terminal's foreground process group, as a typed Ctrl+C
//   would, and never the owner.
// - One reader thread per process, blocked in poll() on the terminal, the child's pidfd and a
//   wake-up pipe, so nothing burns a core while the program is quiet. It delivers each chunk in
//   order, then onEnd once, after the last chunk, once the child is reaped and the terminal has
//   closed (or, when a background job of the program keeps it open, has been quiet 100 ms).
// - Keys are written without blocking the owner: what the terminal does not take at once is
//   written by the reader thread as the program reads.
// - A child that cannot be started (no such program, a folder it cannot enter) writes the
//   reason to its terminal and exits 127, so the owner sees it like any other output.
// - Redirected streams: an inputFd / outputFd replaces the child's stdin / stdout; stderr
//   always stays on the terminal. The owner keeps its descriptors (they are not closed).
// - Ending: hangUp() sends SIGHUP to the child's session, then SIGKILL after a grace of
//   kHangUpGrace; the destructor does the same when the program still runs.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace raydeck::screenhost {

struct PtyOptions {
  std::vector<std::string> argv;         // argv[0] a path
  std::filesystem::path folder;          // empty: the owner's working folder
  std::vector<std::string> environment;  // "NAME=VALUE"; TERM=xterm is set over it
  int inputFd = -1, outputFd = -1;       // redirections: replace the child's stdin/stdout
  int rows = 25, columns = 80;
};

// How it ended: status 128+signal when signalled, 127 when it could not be started.
struct PtyEnd {
  int status = 0;
  int signal = 0;
};

class PtyProcess {
 public:
  static constexpr std::chrono::milliseconds kHangUpGrace{500};

  // Starts the program on a new pseudo-terminal. The callbacks must not destroy the process. `onOutput` is called on the process's own
  // reader thread with each chunk the program writes to the terminal, in order; `onEnd` once,
  // on that thread, after the last chunk. A program that cannot be started gives a chunk with
  // the reason and ends with status 127. Throws std::system_error when no pseudo-terminal or
  // thread can be had, and std::invalid_argument for an empty argv or a size outside 1..1000.
  PtyProcess(PtyOptions options, std::function<void(std::string_view)> onOutput, std::function<void()> onEnd);
  ~PtyProcess();  // ends the program (SIGHUP, then SIGKILL) and joins the reader
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  void send(std::string_view bytes);  // keys typed for the program; dropped once it ended
  void interrupt();                   // Ctrl+C: SIGINT to the terminal's foreground process group
  void hangUp();                      // the window closed: SIGHUP, then SIGKILL after a grace
  bool finished() const;              // onEnd has been called
  PtyEnd wait();                      // blocks until it ended and every chunk was delivered

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace raydeck::screenhost
