// The internal commands of the batch language (DIR, TYPE, COPY, DEL, REN, MD, RD, CLS, MORE,
// VER), run on the DOS file world of dos_world.h as COMMAND.COM ran them on a DOS disk, with
// DOS's messages (dos_messages.h).
//
// Choices:
// - One table maps each name (and its alias: ERASE, RENAME, MKDIR, RMDIR) to a function, so one
//   more command is one more entry.
// - A command writes to its standard output and reads its standard input through DosIo: the
//   console, a redirected file or a pipe's temporary file. Pauses (DIR /P, MORE) read a key from
//   the console itself, as DOS read the keyboard, whatever the input is.
// - Messages of failure go to the screen even when the output is redirected, so they are seen
//   and never end up inside a file; a command's own report (COPY's count, DIR's lines) goes
//   with its output.
// - Internal commands leave ERRORLEVEL as it was, as in DOS 5, so they return nothing.
// - Files are read whole before they are written, so a command that reads and writes one file
//   never loses it half-way; a failed write says so.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace raydeck::launcher {

struct DosIo {
  std::function<void(std::string_view)> write;  // standard output, "\r\n" line ends
  std::function<int()> readInput;                // standard input, a byte at a time; -1 at its end
  std::function<int()> readKey;                  // a key from the console; -1 when none can come
  std::function<void()> clearScreen;
  std::function<void(std::string_view)> screen;  // the console itself, for error messages

  void line(std::string_view text) const {
    write(text);
    write("\r\n");
  }
  // A failure's message goes to the screen even when the output is redirected, so it is seen.
  void error(std::string_view text) const {
    screen(text);
    screen("\r\n");
  }
};

struct DosCommandCall {
  std::filesystem::path folder;  // the current folder on the host
  std::string arguments;         // what follows the command's name
  const DosIo& io;
};

using DosCommandFunction = void (*)(const DosCommandCall& call);

struct DosCommand {
  std::string_view name;
  DosCommandFunction run;
};

std::span<const DosCommand> dosCommands();

// The internal command a line starts with, and the rest of the line after its name; nullptr
// when the first word names none. The name ends at a blank or at one of "/\\.,;=+".
const DosCommand* findDosCommand(std::string_view line, std::string_view& rest);

// The commands, one function each (dos_commands.cpp, dos_dir.cpp, dos_copy.cpp).
void runDir(const DosCommandCall& call);
void runType(const DosCommandCall& call);
void runCopy(const DosCommandCall& call);
void runDel(const DosCommandCall& call);
void runRen(const DosCommandCall& call);
void runMd(const DosCommandCall& call);
void runRd(const DosCommandCall& call);
void runCls(const DosCommandCall& call);
void runMore(const DosCommandCall& call);
void runVer(const DosCommandCall& call);

// Reads a line of the command's input as DOS's buffered input does, echoing it; nullopt at the
// end of the input. Used by the Y/N questions.
std::optional<std::string> readAnswer(const DosIo& io);

}  // namespace raydeck::launcher
