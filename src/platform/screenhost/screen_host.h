// The one window of a run of pov, kept from its start to QUIT: it shows RAYDECK's 640x480 panel
// (through the SdlPlatform it lends RAYDECK for each turn), the 80x25 text screen where the
// scripts, POV-Ray, the DOS shell and the editor run, or an image for VIEW.
//
// Choices:
// - The text screen is drawn 640x400 with the VGA console font and scaled to the window as the
//   panel is (integer scale, letterboxed); an image is scaled to fit with its aspect kept.
// - Programs run on a pseudo-terminal (PtyProcess) whose reader thread hands each chunk over
//   and posts one SDL user event; the window's thread sleeps in SDL_WaitEvent until output,
//   input or a window event comes, and redraws only when a cell or the cursor changed, just
//   before it sleeps (so drawing never delays the start of a command).
// - Keys typed in the window go to the running program as a terminal sends them; Ctrl+C is the
//   terminal's interrupt, so it stops the command and never pov. Closing the window while a
//   program runs stops it as Ctrl+C does (hung up after a grace) and marks the window closed:
//   the owner ends the cycle.
// - RAYDECK's text mode (its lines before a hand-off) prints on the same text screen, and its
//   DOS shell is the user's shell ($SHELL, else /bin/sh) run there in RAYDECK's folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screenhost/console_font.h"
#include "platform/screenhost/image_file.h"
#include "platform/screenhost/pty_process.h"
#include "platform/screenhost/text_screen.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/text_mode.h"

namespace raydeck::screenhost {

// What a wait for the user gave.
constexpr int kWindowClosed = -1;
constexpr int kClicked = -2;

class ScreenHost : private TextMode {
 public:
  // Opens the window (hidden until something is shown) and reads the console font. Throws
  // DisplayUnavailable without a display and FileError for a missing or damaged font.
  ScreenHost(const std::filesystem::path& consoleFont, const std::filesystem::path& folder);
  ~ScreenHost() override;
  ScreenHost(const ScreenHost&) = delete;
  ScreenHost& operator=(const ScreenHost&) = delete;

  // RAYDECK's display in this window, for one turn after another (startTurn before each).
  SdlPlatform& platform() { return platform_; }
  TextScreen& text() { return text_; }
  std::uint32_t windowId() const { return window_.id(); }
  // The user closed the window (while a command ran, or on the text screen).
  bool closed() const { return closed_; }

  // Puts the text screen in the window; what it shows is drawn at the next wait for the user
  // or a program (never before a program starts, which it would only delay).
  void showText();
  // Runs a program on the text screen, live, until it ends; `transcript`, when given, receives
  // a copy of everything it wrote to the terminal.
  PtyEnd run(PtyOptions options, std::string* transcript = nullptr);
  // Waits on the text screen for a key: the first byte a terminal would send for it; with
  // `clickCounts` a mouse click gives kClicked; kWindowClosed once the window is closed.
  int waitKey(bool clickCounts);
  // Shows the image scaled to fit until a key or a click; false when the window was closed.
  // Throws std::invalid_argument for an image without pixels, DisplayUnavailable when the
  // window cannot take it.
  bool view(const RgbImage& image);
  // Every key and click so far is forgotten (before a question the user must answer).
  void forgetInput();

 private:
  struct Output;

  // TextMode: RAYDECK's text mode and DOS shell in this window.
  void enter() override;
  void leave() override;
  void setColour(int colour) override;
  void printLine(std::string_view text) override;
  void runCommandShell() override;

  // Handles the events there are, waiting up to `timeoutMs` (-1: as long as it takes) for the
  // first; redraws the text screen if it is shown and changed.
  void pump(int timeoutMs);
  void handle(const SDL_Event& event);
  void present();
  void handleKey(const SDL_KeyboardEvent& key);
  void drainOutput();
  void drawText();

  enum class Shown { Nothing, Text, Image };

  SdlWindow window_;
  ConsoleFont font_;
  TextScreen text_;
  std::filesystem::path folder_;
  SdlPlatform platform_;
  std::uint32_t wakeEvent_ = 0;

  Shown shown_ = Shown::Nothing;
  std::uint64_t drawnGeneration_ = ~std::uint64_t{0};
  std::vector<std::uint8_t> indices_;
  std::vector<std::uint32_t> frame_;

  bool closed_ = false;
  std::vector<std::string> typed_;  // bytes of each key typed, oldest first
  int clicks_ = 0;

  // The program running on the text screen, if any, and what it wrote not yet shown.
  std::shared_ptr<Output> output_;
  PtyProcess* running_ = nullptr;
  std::string* transcript_ = nullptr;
};

}  // namespace raydeck::screenhost
