// Test helper: one piece of a test run in a child process, for cases the test process itself
// cannot show. Root reads and writes every file whatever its mode, so a case about permissions
// runs as the unprivileged user "nobody"; and every piece runs under a time limit, so that a
// program that would wait forever (a FIFO opened for reading) fails its case instead of hanging
// the whole run. The piece reports back a text; the parent gets it and how the child ended.
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace raydeck::testing {

struct ChildRun {
  bool finished = false;  // false: killed (by the time limit or otherwise)
  std::string report;     // what the piece returned, or why it could not run
};

// Runs `piece` in a forked child, as "nobody" (uid and gid 65534) when `unprivileged` and the
// test runs as root, and kills it after `seconds`.
inline ChildRun runInChild(const std::function<std::string()>& piece, bool unprivileged, unsigned seconds = 20) {
  int channel[2];
  if (::pipe(channel) != 0) return {false, "no pipe"};
  const pid_t child = ::fork();
  if (child < 0) return {false, "no fork"};
  if (child == 0) {
    ::close(channel[0]);
    ::alarm(seconds);
    std::string report;
    if (unprivileged && ::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      report = "cannot give up root";
    else
      report = piece();
    for (std::size_t done = 0; done < report.size();) {
      const ssize_t n = ::write(channel[1], report.data() + done, report.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  ChildRun run;
  char chunk[4096];
  for (ssize_t n; (n = ::read(channel[0], chunk, sizeof chunk)) > 0;) run.report.append(chunk, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.finished = WIFEXITED(status);
  if (!run.finished) run.report += WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM ? " (timed out)" : " (killed)";
  return run;
}

}  // namespace raydeck::testing
