// The terminal console's transcript of a host command: the program's output and errors reach
// pov's standard output and the transcript alike, redirections still hold, and without a
// transcript nothing changes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "launcher/console.h"

namespace raydeck::launcher {
namespace {

namespace fs = std::filesystem;

class TerminalTranscript : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder. Tests within one process reuse the name, which works because TearDown deletes the
  // folder after each.
  fs::path folder = fs::temp_directory_path() / ("console-transcript-" + std::to_string(::getpid()));
  TerminalConsole console;
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }
  ProcessEnd shell(const std::string& script, StreamRedirect redirect) {
    // The command's environment is given here, with the PATH through which sh finds cat and sleep.
    return console.run({"/bin/sh", "-c", script}, folder, {"PATH=/usr/bin:/bin"}, redirect);
  }
  std::string read(const std::string& name) {
    std::ifstream in(folder / name);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(TerminalTranscript, CopiesOutputAndErrorsToStandardOutputAndTheTranscript) {
  std::string transcript;
  ::testing::internal::CaptureStdout();
  // The two -1 values redirect neither input nor output. The script writes to both streams in
  // turn, so the transcript must also keep their order, and its bare carriage return must arrive
  // unchanged.
  const ProcessEnd end = shell("echo out; echo err >&2; printf 'Rendered 1 of 2\\rRendered 2 of 2\\n'; exit 1", {-1, -1, &transcript});
  const std::string shown = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(end.status, 1);
  EXPECT_EQ(transcript, "out\nerr\nRendered 1 of 2\rRendered 2 of 2\n");
  EXPECT_EQ(shown, transcript);
}

TEST_F(TerminalTranscript, RedirectionsStillHold) {
  std::ofstream(folder / "in.txt") << "typed\n";
  // O_CLOEXEC closes these descriptors at an exec, so the command can use the files only through
  // duplicates made for it.
  const int input = ::open((folder / "in.txt").c_str(), O_RDONLY | O_CLOEXEC);
  const int output = ::open((folder / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  std::string transcript;
  ::testing::internal::CaptureStdout();
  const ProcessEnd end = shell("cat; echo to-errors >&2", {input, output, &transcript});
  ::testing::internal::GetCapturedStdout();
  ::close(input);
  ::close(output);
  EXPECT_EQ(end.status, 0);
  EXPECT_EQ(read("out.txt"), "typed\n");       // the redirected output went to its file
  EXPECT_EQ(transcript, "to-errors\n");         // the errors still to the transcript
}

TEST_F(TerminalTranscript, AProgramThatCannotStartLeavesItsReasonInTheTranscript) {
  std::string transcript;
  ::testing::internal::CaptureStdout();
  // No shell is involved, so the message and the status 127, which shells also use for a command
  // not found, must come from the console's side.
  const ProcessEnd end = console.run({"/no/such/povray"}, folder, {}, {-1, -1, &transcript});
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(end.status, 127);
  EXPECT_NE(transcript.find("cannot start /no/such/povray"), std::string::npos) << transcript;
}

TEST_F(TerminalTranscript, ABackgroundJobHoldingThePipeDoesNotHoldTheCommand) {
  std::string transcript;
  const auto start = std::chrono::steady_clock::now();
  ::testing::internal::CaptureStdout();
  // The background sleep inherits the output pipe and keeps it open for 5 seconds. A reader
  // waiting for end of file would take that long, so finishing within 4 shows that the end of the
  // shell is enough.
  const ProcessEnd end = shell("sleep 5 & echo started", {-1, -1, &transcript});
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(end.status, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  // Returning early must not lose what the shell had already written.
  EXPECT_EQ(transcript, "started\n");
}

}  // namespace
}  // namespace raydeck::launcher
