// The 80x25 text screen of a windowed RAYDECK: the terminal it was started from. On a terminal
// the screen is cleared and the 16 PC text colours become ANSI colours; anything else (a pipe,
// a file, a launcher's log) gets the plain lines.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace raydeck {

// The ANSI SGR foreground code of a PC text colour 0..15: 30-37, and 90-97 for the bright
// half, so no bold is needed.
int ansiForegroundOf(int pcColour);

class TextTerminal {
 public:
  // Writes to `out`; `isTerminal` says whether it is a terminal that understands ANSI codes.
  TextTerminal(std::FILE* out, bool isTerminal) : out_(out), isTerminal_(isTerminal) {}
  // Leaves the terminal in its own colours.
  ~TextTerminal();

  void clear();
  void setColour(int colour);
  void printLine(std::string_view text);
  // The terminal's own colours again (before a shell takes it over, or the window returns).
  void resetColour();

 private:
  void write(std::string_view bytes);

  std::FILE* out_;
  bool isTerminal_;
  bool coloured_ = false;
};

}  // namespace raydeck
