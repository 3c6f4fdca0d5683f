// What a windowed RAYDECK's text mode is: where its text-mode lines go and where its DOS shell
// runs. The standalone program uses the terminal it was started from (TerminalTextMode, the
// window hidden meanwhile); the window pov keeps gives its own text screen.
#pragma once

#include <string_view>

#include "platform/sdl/sdl_window.h"
#include "platform/sdl/text_terminal.h"

namespace raydeck {

class TextMode {
 public:
  virtual ~TextMode() = default;
  // The screen switched to the 80x25 text screen, cleared.
  virtual void enter() = 0;
  // The screen is about to show graphics again.
  virtual void leave() = 0;
  virtual void setColour(int colour) = 0;
  virtual void printLine(std::string_view text) = 0;
  // The user's interactive shell with no command; returns when the user leaves it.
  virtual void runCommandShell() = 0;
};

// The terminal RAYDECK was started from; the window is hidden while the text screen is up.
class TerminalTextMode : public TextMode {
 public:
  explicit TerminalTextMode(SdlWindow& window);
  void enter() override;
  void leave() override;
  void setColour(int colour) override { terminal_.setColour(colour); }
  void printLine(std::string_view text) override { terminal_.printLine(text); }
  void runCommandShell() override;

 private:
  SdlWindow& window_;
  TextTerminal terminal_;
};

}  // namespace raydeck
