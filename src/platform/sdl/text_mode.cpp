/*
 * Shows the text screen in the terminal on standard output and keeps the window hidden while that
 * screen or a shell is in use.
 */
#include "platform/sdl/text_mode.h"

#include <unistd.h>

#include "platform/sdl/command_shell.h"

namespace raydeck {

TerminalTextMode::TerminalTextMode(SdlWindow& window)
    : window_(window), terminal_(stdout, ::isatty(STDOUT_FILENO) != 0) {}

void TerminalTextMode::enter() {
  window_.hide();
  terminal_.clear();
}

void TerminalTextMode::leave() { terminal_.resetColour(); }

void TerminalTextMode::runCommandShell() {
  // Read before hide(), so that a shell opened while the window was already hidden does not bring
  // it back.
  const bool wasShown = window_.shown();
  window_.hide();
  terminal_.resetColour();
  runUserShell();
  if (wasShown) window_.show();
}

}  // namespace raydeck
