// Programs on a pseudo-terminal of their own: output whole and in order, the end after the
// last chunk, exit statuses and signals, keys reaching the program, Ctrl+C, hanging up, a
// program that cannot start, redirected streams, and the terminal the program sees.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/screenhost/pty_process.h"

namespace raydeck::screenhost {
namespace {

namespace fs = std::filesystem;

// Everything a process hands over, and in which order.
struct Received {
  std::mutex mutex;
  std::condition_variable changed;
  std::string output;
  int ends = 0;
  bool chunkAfterEnd = false;

  std::function<void(std::string_view)> onOutput() {
    return [this](std::string_view chunk) {
      std::lock_guard lock(mutex);
      if (ends > 0) chunkAfterEnd = true;
      output.append(chunk);
      changed.notify_all();
    };
  }
  std::function<void()> onEnd() {
    return [this] {
      std::lock_guard lock(mutex);
      ++ends;
      changed.notify_all();
    };
  }
  // Waits (at most 10 s) until the output holds `text`.
  bool waitFor(std::string_view text) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return output.find(text) != std::string::npos; });
  }
  std::string text() {
    std::lock_guard lock(mutex);
    return output;
  }
};

PtyOptions program(std::vector<std::string> argv, std::filesystem::path folder = {}) {
  PtyOptions options;
  options.argv = std::move(argv);
  options.folder = std::move(folder);
  options.environment = {"PATH=/usr/bin:/bin"};
  return options;
}

PtyOptions shell(const std::string& script) { return program({"/bin/sh", "-c", script}); }

std::string withoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

TEST(PtyProcess, OutputArrivesWholeAndInOrderBeforeTheEnd) {
  Received received;
  PtyProcess process(program({"/usr/bin/seq", "1", "20000"}), received.onOutput(), received.onEnd());
  const PtyEnd end = process.wait();
  EXPECT_EQ(end.status, 0);
  EXPECT_TRUE(process.finished());
  std::ostringstream expected;
  for (int i = 1; i <= 20000; ++i) expected << i << "\n";
  EXPECT_EQ(withoutCarriageReturns(received.text()), expected.str());
  EXPECT_EQ(received.ends, 1);
  EXPECT_FALSE(received.chunkAfterEnd);
}

TEST(PtyProcess, ReportsHowTheProgramEnded) {
  struct Case {
    const char* script;
    int status, signal;
  };
  const Case cases[] = {
      {"exit 0", 0, 0},
      {"exit 3", 3, 0},
      {"echo last words; exit 1", 1, 0},
      {"kill -TERM $$", 128 + SIGTERM, SIGTERM},
  };
  for (const Case& c : cases) {
    Received received;
    PtyProcess process(shell(c.script), received.onOutput(), received.onEnd());
    const PtyEnd end = process.wait();
    EXPECT_EQ(end.status, c.status) << c.script;
    EXPECT_EQ(end.signal, c.signal) << c.script;
  }
}

TEST(PtyProcess, ShowsTheProgramARealXtermTerminal) {
  Received received;
  PtyOptions options = shell("echo \"term=$TERM\"; stty size; test -t 0 && test -t 1 && test -t 2 && echo all-terminal; pwd");
  options.environment.push_back("TERM=dumb");  // set over by xterm
  options.folder = fs::temp_directory_path();
  options.rows = 25;
  options.columns = 80;
  PtyProcess process(options, received.onOutput(), received.onEnd());
  EXPECT_EQ(process.wait().status, 0);
  const std::string text = withoutCarriageReturns(received.text());
  EXPECT_NE(text.find("term=xterm\n"), std::string::npos) << text;
  EXPECT_NE(text.find("25 80\n"), std::string::npos) << text;
  EXPECT_NE(text.find("all-terminal\n"), std::string::npos) << text;
  EXPECT_NE(text.find(fs::canonical(fs::temp_directory_path()).string() + "\n"), std::string::npos) << text;
}

TEST(PtyProcess, KeysSentReachTheProgram) {
  Received received;
  PtyProcess process(shell("printf 'name? '; read answer; echo \"got:$answer\""), received.onOutput(), received.onEnd());
  ASSERT_TRUE(received.waitFor("name? "));
  process.send("hello world\r");  // Enter sends CR; the terminal makes it a line end
  EXPECT_EQ(process.wait().status, 0);
  EXPECT_NE(received.text().find("got:hello world"), std::string::npos) << received.text();
  process.send("too late");  // after the end: dropped, no fault
}

TEST(PtyProcess, ManyKeysForAProgramThatReadsLateDoNotBlockTheSender) {
  Received received;
  // The program reads nothing for a moment; 2,000 lines are far more than a terminal buffers.
  PtyProcess process(shell("sleep 0.3; stty -echo; wc -l"), received.onOutput(), received.onEnd());
  std::string keys;
  for (int line = 0; line < 2000; ++line) keys += std::string(99, 'k') + "\r";
  process.send(keys);  // returns at once; the reader thread feeds the rest
  process.send("\x04");  // Ctrl+D: the end of input
  EXPECT_EQ(process.wait().status, 0);
  EXPECT_NE(received.text().find("2000"), std::string::npos) << received.text().substr(0, 200);
}

TEST(PtyProcess, InterruptStopsTheRunningCommandAsCtrlCDoes) {
  Received received;
  PtyProcess process(shell("echo started; exec sleep 30"), received.onOutput(), received.onEnd());
  ASSERT_TRUE(received.waitFor("started"));
  process.interrupt();
  const PtyEnd end = process.wait();
  EXPECT_EQ(end.signal, SIGINT);
  EXPECT_EQ(end.status, 130);

  // Under an interactive shell, whose jobs run in process groups of their own, Ctrl+C stops
  // the job in the foreground and the shell takes the next command.
  Received nested;
  PtyOptions interactive = program({"/bin/sh", "-i"});
  interactive.environment.push_back("PS1=PROMPT> ");
  PtyProcess job(interactive, nested.onOutput(), nested.onEnd());
  ASSERT_TRUE(nested.waitFor("PROMPT> "));
  job.send("sleep 30; echo after\r");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  job.interrupt();
  job.send("echo alive\r");
  ASSERT_TRUE(nested.waitFor("alive\r\nPROMPT> ")) << nested.text();  // its output, then the prompt
  job.send("exit\r");
  EXPECT_EQ(job.wait().status, 0);
  EXPECT_EQ(nested.text().find("after\r\nPROMPT> "), std::string::npos) << nested.text();
}

TEST(PtyProcess, HangingUpEndsEvenAProgramThatIgnoresIt) {
  Received received;
  PtyProcess process(shell("trap '' HUP; echo ready; sleep 30"), received.onOutput(), received.onEnd());
  ASSERT_TRUE(received.waitFor("ready"));
  process.hangUp();
  const PtyEnd end = process.wait();
  EXPECT_EQ(end.signal, SIGKILL);
  EXPECT_EQ(received.ends, 1);

  // A program that closed its terminal and ignores the hang-up is still ended.
  Received detached;
  PtyProcess closed(shell("trap '' HUP; echo closing; exec sleep 30 </dev/null >/dev/null 2>&1"), detached.onOutput(),
                    detached.onEnd());
  ASSERT_TRUE(detached.waitFor("closing"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  closed.hangUp();
  EXPECT_EQ(closed.wait().signal, SIGKILL);

  // The destructor ends a program still running, and the end is still reported once.
  Received dropped;
  {
    PtyProcess running(program({"/bin/sleep", "30"}), dropped.onOutput(), dropped.onEnd());
  }
  EXPECT_EQ(dropped.ends, 1);
}

TEST(PtyProcess, ABackgroundJobHoldingTheTerminalDoesNotHoldTheEnd) {
  Received received;
  PtyProcess process(shell("sleep 5 & echo parent done"), received.onOutput(), received.onEnd());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(process.wait().status, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_NE(received.text().find("parent done"), std::string::npos);
}

TEST(PtyProcess, AProgramThatCannotStartEndsWith127AndTheReason) {
  struct Case {
    PtyOptions options;
    const char* reason;
  };
  const fs::path notProgram = fs::temp_directory_path() / ("pty-not-a-program-" + std::to_string(::getpid()));
  std::ofstream(notProgram) << "text\n";
  fs::permissions(notProgram, fs::perms::owner_read | fs::perms::owner_write);
  const Case cases[] = {
      {program({"/no/such/program"}), "cannot start /no/such/program: No such file or directory"},
      {program({notProgram.string()}), "Permission denied"},
      {program({"/bin/true"}, "/no/such/folder"), "cannot enter /no/such/folder: No such file or directory"},
  };
  for (const Case& c : cases) {
    Received received;
    PtyProcess process(c.options, received.onOutput(), received.onEnd());
    EXPECT_EQ(process.wait().status, 127) << c.reason;
    EXPECT_NE(received.text().find(c.reason), std::string::npos) << received.text();
  }
  fs::remove(notProgram);
  EXPECT_THROW(PtyProcess(PtyOptions{}, nullptr, nullptr), std::invalid_argument);
  PtyOptions noRows = program({"/bin/true"});
  noRows.rows = 0;
  EXPECT_THROW(PtyProcess(noRows, nullptr, nullptr), std::invalid_argument);
}

TEST(PtyProcess, RedirectedStreamsReplaceStandardInputAndOutput) {
  const fs::path folder = fs::temp_directory_path() / ("pty-redirect-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "in.txt") << "from the file\n";
  const int input = ::open((folder / "in.txt").c_str(), O_RDONLY | O_CLOEXEC);
  const int output = ::open((folder / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(input, 0);
  ASSERT_GE(output, 0);
  PtyOptions options = shell("cat; test -t 0 || echo 'stdin is no terminal' >&2");
  options.inputFd = input;
  options.outputFd = output;
  Received received;
  PtyProcess process(options, received.onOutput(), received.onEnd());
  EXPECT_EQ(process.wait().status, 0);
  ::close(input);
  ::close(output);
  std::ifstream written(folder / "out.txt");
  const std::string file{std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()};
  EXPECT_EQ(file, "from the file\n");
  EXPECT_EQ(received.text().find("from the file"), std::string::npos);  // not on the terminal
  EXPECT_NE(received.text().find("stdin is no terminal"), std::string::npos);  // stderr still is
  fs::remove_all(folder);
}

TEST(PtyProcess, AQuietProgramCostsNoProcessorTime) {
  // The reader blocks while the program is quiet: a busy loop would spend the whole second.
  rusage before{}, after{};
  ::getrusage(RUSAGE_SELF, &before);
  Received received;
  PtyProcess process(program({"/bin/sleep", "1"}), received.onOutput(), received.onEnd());
  EXPECT_EQ(process.wait().status, 0);
  ::getrusage(RUSAGE_SELF, &after);
  const auto micros = [](const rusage& usage) {
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000L + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
  };
  EXPECT_LT(micros(after) - micros(before), 200000L);
}

}  // namespace
}  // namespace raydeck::screenhost
