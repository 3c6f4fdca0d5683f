// Where the launcher's text goes and its keys come from: the terminal pov was started from, or
// the text screen of the window pov keeps. The batch interpreter, its internal commands, the
// render farm and the cycle's own messages write through a Console and nothing else, and every
// host command runs through one, so the same script behaves alike on either screen.
//
// Contract, shared by every console:
// - write takes bytes as a terminal takes them: "\r\n" ends a line, escape sequences are the
//   terminal's own. Nothing written is ever dropped or reordered.
// - readKey waits for one key and never returns early for anything else; -1 means no key can
//   come any more (end of input, the window closed).
// - run starts a host program with the console as its terminal: its standard input, output and
//   error are the console's, except a stream the caller redirects (an open descriptor, which
//   the console neither closes nor keeps). While it runs, Ctrl+C stops it and never the
//   launcher. A program that cannot be started ends with status 127 and a line on the console.
// - closed() turns true when the user closed the console's window: a command running then is
//   stopped as Ctrl+C stops it, nothing more is run (status 129) and the cycle ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/host_process.h"

namespace raydeck::launcher {

// Redirections of a host command's standard streams: -1 keeps the console's own.
struct StreamRedirect {
  int input = -1;
  int output = -1;
  // When set, also receives a copy of every byte the program wrote to the console (its output
  // and errors that were not redirected), for the render log.
  std::string* transcript = nullptr;
};

class Console {
 public:
  virtual ~Console() = default;
  virtual void write(std::string_view bytes) = 0;
  virtual int readKey() = 0;
  virtual ProcessEnd run(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                         const std::vector<std::string>& environment, StreamRedirect redirect = {}) = 0;
  // Waits for a key or a mouse click (a click reads as Enter); -1 as for readKey.
  virtual int readKeyOrClick() { return readKey(); }
  // VIEW: shows a TGA or PNG image until a key or a click. Status 0 when it was shown, 1 with a
  // line on the console when it cannot be (unreadable, or no window to show it in).
  virtual ProcessEnd view(const std::filesystem::path& image);
  virtual bool closed() const { return false; }

  // One line and its line end.
  void writeLine(std::string_view text) {
    write(text);
    write("\r\n");
  }
};

// The terminal (or pipe, or file) pov was started from: standard output for text, standard
// input for keys (one key, not a line, when it is a terminal).
class TerminalConsole : public Console {
 public:
  void write(std::string_view bytes) override;
  int readKey() override;
  ProcessEnd run(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                 const std::vector<std::string>& environment, StreamRedirect redirect = {}) override;
};

}  // namespace raydeck::launcher
