#include "platform/screenhost/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace raydeck::screenhost {

namespace {

using Clock = std::chrono::steady_clock;

// After the program ended, output still on its way through the terminal is read until the
// terminal closes, or until it has been quiet this long (a background job may keep it open).
constexpr std::chrono::milliseconds kDrainQuiet{100};

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void writeAll(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t done = ::write(fd, text, left);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    text += done;
    left -= static_cast<std::size_t>(done);
  }
}

}  // namespace

struct PtyProcess::State {
  std::function<void(std::string_view)> onOutput;
  std::function<void()> onEnd;
  int master = -1;
  int pidFd = -1;                   // readable once the child ended (-1: the kernel has none)
  int wakeRead = -1, wakeWrite = -1;  // tells the reader of new input to send or a deadline
  pid_t child = -1;

  std::mutex mutex;
  std::condition_variable endedSignal;
  std::string pendingInput;                // keys the terminal did not take yet
  std::optional<Clock::time_point> killAt;  // hangUp's deadline for SIGKILL
  bool killed = false;
  bool finished = false;
  PtyEnd end;

  void wake() {
    const char byte = 1;
    while (::write(wakeWrite, &byte, 1) < 0 && errno == EINTR) {
    }
  }

  // Writes what it can of the pending input without blocking. Holds the mutex.
  void flushInputLocked() {
    while (!pendingInput.empty()) {
      const ssize_t done = ::write(master, pendingInput.data(), pendingInput.size());
      if (done < 0 && errno == EINTR) continue;
      if (done < 0 && errno == EAGAIN) return;
      if (done <= 0) {  // the terminal closed: nobody reads these keys any more
        pendingInput.clear();
        return;
      }
      pendingInput.erase(0, static_cast<std::size_t>(done));
    }
  }

  void signalSession(int signal) {
    // The child leads its own session and process group; a job it started in a group of its
    // own is the terminal's foreground group.
    const pid_t foreground = ::tcgetpgrp(master);
    if (foreground > 0 && foreground != child) ::kill(-foreground, signal);
    if (::kill(-child, signal) != 0) ::kill(child, signal);
  }

  // hangUp's SIGKILL once its deadline has passed; else the poll timeout (ms, -1 for none)
  // shortened to reach the deadline. Holds the mutex.
  int killWhenDueLocked(int timeout) {
    if (!killAt || killed) return timeout;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*killAt - Clock::now()).count();
    if (left <= 0) {
      signalSession(SIGKILL);
      killed = true;
      return timeout;
    }
    return timeout < 0 ? static_cast<int>(left) : std::min(timeout, static_cast<int>(left));
  }

  // Delivers output until the terminal closes, or (once the child ended) until it is quiet.
  void readLoop() {
    std::array<char, 16384> buffer{};
    bool childEnded = false;
    std::optional<Clock::time_point> quietUntil;
    while (true) {
      bool wantWrite = false;
      int timeout = -1;
      {
        std::lock_guard lock(mutex);
        wantWrite = !pendingInput.empty();
        timeout = killWhenDueLocked(timeout);
      }
      if (quietUntil) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*quietUntil - Clock::now()).count();
        if (left <= 0) return;
        timeout = timeout < 0 ? static_cast<int>(left) : std::min(timeout, static_cast<int>(left));
      }
      pollfd fds[3] = {{master, static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0},
                       {wakeRead, POLLIN, 0},
                       {childEnded ? -1 : pidFd, POLLIN, 0}};
      const int ready = ::poll(fds, 3, timeout);
      if (ready < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (fds[1].revents & POLLIN) {
        char drain[64];
        while (::read(wakeRead, drain, sizeof drain) > 0) {
        }
      }
      if (fds[0].revents & POLLOUT) {
        std::lock_guard lock(mutex);
        flushInputLocked();
      }
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        const ssize_t got = ::read(master, buffer.data(), buffer.size());
        if (got > 0) {
          if (onOutput) onOutput(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
          if (quietUntil) quietUntil = Clock::now() + kDrainQuiet;
          continue;
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        return;  // EIO or end: every writer of the terminal closed it
      }
      if (fds[2].revents & POLLIN) {
        childEnded = true;
        quietUntil = Clock::now() + kDrainQuiet;
      }
    }
  }

  // Waits for the child to end. It may have closed the terminal and still run: hangUp's
  // deadline still holds while waiting.
  PtyEnd reap() {
    int status = 0;
    while (true) {
      const pid_t done = ::waitpid(child, &status, WNOHANG);
      if (done == child) break;
      if (done < 0 && errno != EINTR) return {127, 0};
      int timeout = pidFd >= 0 ? -1 : 50;  // without a pidfd, look again now and then
      {
        std::lock_guard lock(mutex);
        timeout = killWhenDueLocked(timeout);
      }
      pollfd fds[2] = {{pidFd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
      if (::poll(fds, 2, timeout) > 0 && (fds[1].revents & POLLIN)) {
        char drain[64];
        while (::read(wakeRead, drain, sizeof drain) > 0) {
        }
      }
    }
    if (WIFSIGNALED(status)) return {128 + WTERMSIG(status), WTERMSIG(status)};
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 127, 0};
  }

  void run() {
    readLoop();
    const PtyEnd result = reap();
    {
      std::lock_guard lock(mutex);
      end = result;
      pendingInput.clear();
    }
    if (onEnd) onEnd();
    {
      std::lock_guard lock(mutex);
      finished = true;
    }
    endedSignal.notify_all();
  }
};

PtyProcess::PtyProcess(PtyOptions options, std::function<void(std::string_view)> onOutput, std::function<void()> onEnd)
    : state_(std::make_shared<State>()) {
  if (options.argv.empty() || options.argv[0].empty()) throw std::invalid_argument("PtyProcess: no program to run");
  if (options.rows < 1 || options.rows > 1000 || options.columns < 1 || options.columns > 1000)
    throw std::invalid_argument("PtyProcess: a terminal of " + std::to_string(options.rows) + " rows and " +
                                std::to_string(options.columns) + " columns");
  state_->onOutput = std::move(onOutput);
  state_->onEnd = std::move(onEnd);

  // Everything the child needs is made before the fork: after it, only system calls.
  std::vector<char*> args;
  for (std::string& arg : options.argv) args.push_back(arg.data());
  args.push_back(nullptr);
  std::vector<std::string> environment;
  for (const std::string& entry : options.environment)
    if (!entry.starts_with("TERM=")) environment.push_back(entry);
  environment.emplace_back("TERM=xterm");
  std::vector<char*> env;
  for (std::string& entry : environment) env.push_back(entry.data());
  env.push_back(nullptr);
  const std::string folder = options.folder.string();
  const std::string cannotStart = "pov: cannot start " + options.argv[0] + ": ";
  const std::string cannotEnter = "pov: cannot enter " + folder + ": ";
  const std::string cannotRedirect = "pov: cannot redirect the streams of " + options.argv[0] + ": ";

  int wake[2];
  if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw std::system_error(errno, std::generic_category(), "PtyProcess: pipe");
  state_->wakeRead = wake[0];
  state_->wakeWrite = wake[1];

  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  // The terminal pair is made here; the child opens its end after setsid(), which makes it the
  // child's controlling terminal (what forkpty does, without forkpty's fork).
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  std::array<char, 128> slaveName{};
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 ||
      ::ptsname_r(master, slaveName.data(), slaveName.size()) != 0 || ::ioctl(master, TIOCSWINSZ, &size) != 0) {
    const int error = errno;
    if (master >= 0) ::close(master);
    closeFd(state_->wakeRead);
    closeFd(state_->wakeWrite);
    throw std::system_error(error, std::generic_category(), "PtyProcess: no pseudo-terminal");
  }
  // vfork: the child shares pov's memory until it calls execve, so starting a program costs
  // the same whatever pov's size (a fork would copy the page tables of the window's renderer,
  // several milliseconds). The child therefore only makes system calls on data made above.
  // No handler of pov's may run in the child before it has reset them: every signal waits.
  sigset_t all, parentMask;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &parentMask);
  const pid_t child = ::vfork();
  if (child < 0) {
    const int error = errno;
    ::pthread_sigmask(SIG_SETMASK, &parentMask, nullptr);
    ::close(master);
    closeFd(state_->wakeRead);
    closeFd(state_->wakeWrite);
    throw std::system_error(error, std::generic_category(), "PtyProcess: cannot start a process");
  }
  if (child == 0) {
    ::setsid();
    const int terminal = ::open(slaveName.data(), O_RDWR);
    if (terminal < 0) ::_exit(127);
    ::ioctl(terminal, TIOCSCTTY, 0);
    ::dup2(terminal, STDIN_FILENO);
    ::dup2(terminal, STDOUT_FILENO);
    ::dup2(terminal, STDERR_FILENO);
    if (terminal > STDERR_FILENO) ::close(terminal);
    // A program takes Ctrl+C, hang-ups and broken pipes as any program does, whatever its
    // parent ignores or blocks.
    for (int signal : {SIGINT, SIGQUIT, SIGHUP, SIGPIPE, SIGTERM, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU}) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if ((options.inputFd >= 0 && ::dup2(options.inputFd, STDIN_FILENO) < 0) ||
        (options.outputFd >= 0 && ::dup2(options.outputFd, STDOUT_FILENO) < 0)) {
      writeAll(STDERR_FILENO, cannotRedirect.c_str());
      writeAll(STDERR_FILENO, std::strerror(errno));
      writeAll(STDERR_FILENO, "\r\n");
      ::_exit(127);
    }
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
      writeAll(STDERR_FILENO, cannotEnter.c_str());
      writeAll(STDERR_FILENO, std::strerror(errno));
      writeAll(STDERR_FILENO, "\r\n");
      ::_exit(127);
    }
    ::execve(args[0], args.data(), env.data());
    writeAll(STDERR_FILENO, cannotStart.c_str());
    writeAll(STDERR_FILENO, std::strerror(errno));
    writeAll(STDERR_FILENO, "\r\n");
    ::_exit(127);
  }
  ::pthread_sigmask(SIG_SETMASK, &parentMask, nullptr);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  state_->master = master;
  state_->child = child;
  state_->pidFd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));

  try {
    std::thread([state = state_] { state->run(); }).detach();
  } catch (...) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    closeFd(state_->master);
    closeFd(state_->pidFd);
    closeFd(state_->wakeRead);
    closeFd(state_->wakeWrite);
    throw;
  }
}

PtyProcess::~PtyProcess() {
  std::unique_lock lock(state_->mutex);
  if (!state_->finished) {
    if (!state_->killAt) {
      state_->signalSession(SIGHUP);
      state_->killAt = Clock::now() + kHangUpGrace;
    }
    lock.unlock();
    state_->wake();
    lock.lock();
    state_->endedSignal.wait(lock, [this] { return state_->finished; });
  }
  lock.unlock();
  closeFd(state_->master);
  closeFd(state_->pidFd);
  closeFd(state_->wakeRead);
  closeFd(state_->wakeWrite);
}

void PtyProcess::send(std::string_view bytes) {
  std::lock_guard lock(state_->mutex);
  if (state_->finished || bytes.empty()) return;
  const bool wasEmpty = state_->pendingInput.empty();
  state_->pendingInput.append(bytes);
  state_->flushInputLocked();
  if (wasEmpty && !state_->pendingInput.empty()) state_->wake();
}

void PtyProcess::interrupt() {
  std::lock_guard lock(state_->mutex);
  if (state_->finished) return;
  const pid_t foreground = ::tcgetpgrp(state_->master);
  if (foreground > 0) {
    ::kill(-foreground, SIGINT);
  } else if (::kill(-state_->child, SIGINT) != 0) {
    ::kill(state_->child, SIGINT);
  }
}

void PtyProcess::hangUp() {
  {
    std::lock_guard lock(state_->mutex);
    if (state_->finished || state_->killAt) return;
    state_->signalSession(SIGHUP);
    state_->killAt = Clock::now() + kHangUpGrace;
  }
  state_->wake();
}

bool PtyProcess::finished() const {
  std::lock_guard lock(state_->mutex);
  return state_->finished;
}

PtyEnd PtyProcess::wait() {
  std::unique_lock lock(state_->mutex);
  state_->endedSignal.wait(lock, [this] { return state_->finished; });
  return state_->end;
}

}  // namespace raydeck::screenhost
