// RAYDECK in a window: the SDL2 display. The 640x480 index image is shown at an integer scale
// (nearest neighbour, letterboxed, Alt+Enter or F11 for full screen), converted through the 16
// colour registers when it is presented, so a register change recolours every pixel of its
// index at once. The OS pointer is the overlay pointer; input is read from SDL's events, which
// the platform keeps handling while the program waits, so no click is lost between two polls.
// The standalone program makes its own window and its text screen is the terminal it was
// started from; inside pov the platform draws in pov's window and its text mode is pov's.
//
// Idle: a reading of the mouse or the keyboard that finds nothing changed since the previous
// one, and no button down, sleeps in SDL until the next event (the portable loops poll without
// pause). With a button held it sleeps a short while only, so a held button steps on time.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/host_platform.h"
#include "platform/screen_image.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/text_mode.h"
#include "platform/sdl/tick_clock.h"

namespace raydeck {

class SdlPlatform : public HostPlatform {
 public:
  // Files live in `folder`. Opens a window of its own, hidden; enterGraphicsMode shows it.
  explicit SdlPlatform(std::filesystem::path folder = ".");
  // Draws in `window` (kept by its owner) with `textMode` as the text screen and the shell.
  SdlPlatform(SdlWindow& window, TextMode& textMode, std::filesystem::path folder);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Platform
  void attachScreen(const ScreenImage& screen) override { screen_ = &screen; }
  void enterGraphicsMode() override;
  void enterTextMode() override;
  void setTextColour(int colour) override { textMode_->setColour(colour); }
  void printLine(std::string_view text) override { textMode_->printLine(text); }
  void pointerReset() override;
  void setPointerVisible(bool visible) override;
  void pointerMoveTo(int x, int y) override;
  MouseReading readMouse() override;
  std::int16_t readKey() override;
  void waitTicks(int n) override;
  void runCommandShell() override;

  // A new turn of the program begins: what the window's input did while someone else read it
  // (the text screen) is forgotten, and the picture is uploaded afresh.
  void startTurn();

 private:
  // Shows the screen image if it changed, or the window needs repainting.
  void present();
  void uploadImage();
  // Handles every queued event; true when there was one. With a positive timeout, waits up to
  // `timeoutMs` for the first when the queue is empty; kWaitForEvent waits as long as it takes.
  static constexpr int kWaitForEvent = -1;
  bool handleEvents(int timeoutMs);
  void handleEvent(const SDL_Event& event);
  void handleKeyPress(const SDL_KeyboardEvent& key);
  // Throws QuitRequested once the window has been closed.
  void quitIfClosed();
  MouseReading currentReading() const;
  // The buttons as the display has them now, and which of them SDL wrongly holds down.
  void readButtonsAfresh();
  void rememberPress(const SDL_MouseButtonEvent& press);

  std::unique_ptr<SdlWindow> ownWindow_;
  std::unique_ptr<TerminalTextMode> ownTextMode_;
  SdlWindow* window_;
  TextMode* textMode_;
  TickClock clock_;
  const ScreenImage* screen_ = nullptr;
  std::vector<std::uint32_t> frame_;

  bool repaint_ = true;            // the window lost its picture (exposed, resized, shown)
  bool textureStale_ = true;       // the window does not show the image of uploadedGeneration_
  std::uint64_t uploadedGeneration_ = 0;
  bool closeRequested_ = false;

  // A warp's target in window coordinates, used until SDL has seen the pointer move there.
  bool warpPending_ = false;
  int warpWindowX_ = 0, warpWindowY_ = 0;
  // The button bits, from the press and release events.
  std::uint16_t buttonsDown_ = 0;
  // Buttons SDL holds down that are up on the display: their release was never seen.
  std::uint16_t buttonsStaleInSdl_ = 0;
  // Presses not yet reported, each with the buttons and the screen position it had, and keys
  // not yet read, each numbered in the order the user made them.
  struct Press {
    MouseReading reading;
    std::uint64_t order;
  };
  struct Key {
    std::int16_t code;
    std::uint64_t order;
  };
  std::deque<Press> unreportedPresses_;
  // Events handled so far, and their number at the latest reading of the mouse and of the
  // keyboard: equal numbers mean nothing has changed since.
  std::uint64_t eventsHandled_ = 0;
  std::uint64_t eventsAtMouseReading_ = ~std::uint64_t{0};
  std::uint64_t eventsAtKeyReading_ = ~std::uint64_t{0};
  bool reportedPastPress_ = false;  // the latest reading was a press from the queue

  std::deque<Key> keyboard_;
  std::uint64_t inputOrder_ = 0;
};

}  // namespace raydeck
