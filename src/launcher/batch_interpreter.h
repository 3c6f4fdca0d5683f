// Runs CTRL.BAT as MS-DOS 5's COMMAND.COM runs a batch file: line by line, with labels and
// GOTO, IF, FOR, CALL, SHIFT and %0 to %9, the internal commands of dos_commands.h on the DOS
// file world, redirection and pipes, and every other line handed to the host. The host (the
// real one runs commands on the console; the tests' one records them) is the only way to the
// screen, the keyboard and processes, so the interpreter itself never starts a process.
//
// Choices:
// - A line's variables are expanded first, then it is split into pipeline stages and their
//   redirections (batch_redirection.h), then its statement is read. A pipe that holds an
//   internal command runs stage after stage through temporary files, as DOS ran pipes; one of
//   host programs alone runs on the host with real pipes, so its output flows as it comes.
// - A line in the host shell's terms ("$(...)", "`", "${", or ";", "&&", "||" between host
//   commands), which no DOS line holds, goes to the host whole, as written.
// - A command word is, in this order: an internal command, a batch file in the current folder
//   (NAME or NAME.BAT), a host program. A host program with an internal command's name is
//   reached by its path ("/BIN/MORE").
// - ERRORLEVEL is the last host command's exit status clipped to a byte (128 + the signal for
//   one that was stopped); internal commands leave it as it was.
// - A batch file run without CALL replaces the running one; CALL runs it and comes back, its
//   echo state restored. CALL nests at most 32 deep. EXIT ends every batch file at once, as
//   leaving COMMAND.COM did. A batch file over 1 MiB is not read.
// - "NUL" as a redirection's file is the host's /dev/null, "CON" the console.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/batch_script.h"

namespace raydeck::launcher {

// A host command's redirected streams as host files; unset ones are the console's.
struct HostRedirection {
  std::optional<std::filesystem::path> input;
  std::optional<std::filesystem::path> output;
  bool append = false;
};

class BatchHost {
 public:
  explicit BatchHost(std::filesystem::path folder) : folder_(std::move(folder)) {}
  virtual ~BatchHost() = default;

  // Bytes for the screen, "\r\n" ending each line.
  virtual void write(std::string_view bytes) = 0;
  // One key from the keyboard; -1 when none can come.
  virtual int readKey() = 0;
  virtual void clearScreen() = 0;
  // A host command with its variables expanded: its exit status, or nullopt when it was not
  // run (no such program: the host says so).
  virtual std::optional<int> runCommand(std::string_view line, const BatchEnvironment& environment,
                                        const HostRedirection& redirect) = 0;
  // A new empty file for a pipe between two stages; the interpreter removes it.
  virtual std::optional<std::filesystem::path> temporaryFile() = 0;
  // The prompt that stands before an echoed line, as "C:\>" does in DOS.
  virtual std::string prompt() { return folder_.string() + ">"; }
  // What CD alone prints.
  virtual std::string currentFolderName() { return folder_.string(); }
  // Asked before every line: true ends every batch file at once (a loop of GOTO never ends by
  // itself, as in DOS).
  virtual bool interrupted() { return false; }
  // VIEW: shows the image a DOS path names until a key or a click ("" when none was given).
  virtual void view(std::string_view dosFile) { print("VIEW cannot show images here"); }

  void print(std::string_view line) {
    write(line);
    write("\r\n");
  }
  const std::filesystem::path& folder() const { return folder_; }
  // CD through the DOS world: false when the folder does not exist.
  bool changeFolder(std::string_view dosFolder);

 private:
  std::filesystem::path folder_;
};

enum class BatchEnd {
  PovLine,      // the script ran the launcher again: start the program anew
  EndOfScript,  // the script ended without it (or with EXIT): the cycle ends
};

// Runs the script's bytes. Echo starts on, as in DOS; the environment carries SET over to the
// commands that follow and is left as the script made it. A line longer than kMaxLineBytes once
// expanded is not run: "Line too long" is printed and the script goes on.
BatchEnd runBatch(std::string_view bytes, BatchEnvironment& environment, BatchHost& host);

}  // namespace raydeck::launcher
