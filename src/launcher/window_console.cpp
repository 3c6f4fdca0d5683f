/*
 * Adapts the console interface to one screen host window. Window events become plain results: a
 * closed window ends key reads with -1 and commands with a hang-up status, and exceptions from
 * starting a program or showing an image become a line of text and a nonzero status.
 */
#include "launcher/window_console.h"

#include <csignal>
#include <exception>

namespace raydeck::launcher {

namespace {

// What a command gets once the window is gone: it was hung up.
constexpr ProcessEnd kHungUp{128 + SIGHUP, SIGHUP};

}  // namespace

void WindowConsole::write(std::string_view bytes) {
  // The text changes first and is then shown, so each write appears at once.
  host_.text().write(bytes);
  host_.showText();
}

int WindowConsole::readKey() {
  const int key = host_.waitKey(false);
  return key == screenhost::kWindowClosed ? -1 : key;
}

int WindowConsole::readKeyOrClick() {
  const int key = host_.waitKey(true);
  if (key == screenhost::kWindowClosed) return -1;
  // A click reads as Enter, so callers need no separate case for the mouse.
  return key == screenhost::kClicked ? '\r' : key;
}

ProcessEnd WindowConsole::run(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                              const std::vector<std::string>& environment, StreamRedirect redirect) {
  // With the window gone nothing is started; the result is 129 (128 + SIGHUP, which is 1).
  if (host_.closed()) return kHungUp;
  screenhost::PtyOptions options;
  options.argv = argv;
  options.folder = folder;
  options.environment = environment;
  options.inputFd = redirect.input;
  options.outputFd = redirect.output;
  try {
    const screenhost::PtyEnd end = host_.run(std::move(options), redirect.transcript);
    return {end.status, end.signal};
  } catch (const std::exception& error) {
    // No terminal or no process to be had: the command is not started, as DOS would say.
    writeLine(std::string("pov: cannot start ") + argv.at(0) + ": " + error.what());
    return {127, 0};
  }
}

ProcessEnd WindowConsole::view(const std::filesystem::path& image) {
  if (host_.closed()) return kHungUp;
  screenhost::RgbImage picture;
  try {
    picture = screenhost::readImage(image);
  } catch (const FileError& error) {
    writeLine(std::string("VIEW: ") + error.what());
    return {1, 0};
  }
  try {
    // A false result means the window went away during viewing, which is reported as a hang-up,
    // not a bad image.
    return host_.view(picture) ? ProcessEnd{0, 0} : kHungUp;
  } catch (const std::exception& error) {
    writeLine("VIEW: " + image.string() + ": cannot be shown: " + error.what());
    return {1, 0};
  }
}

}  // namespace raydeck::launcher
