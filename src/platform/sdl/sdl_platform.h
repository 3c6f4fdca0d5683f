// RAYDECK in a window: the SDL2 display. The 640x480 index image is shown at an integer scale
// (nearest neighbour, letterboxed, Alt+Enter or F11 for full screen), converted through the 16
// colour registers when it is presented, so a register change recolours every pixel of its
// index at once. The OS pointer is the overlay pointer; input is read from SDL's events, which
// the platform keeps handling while the program waits, so no click is lost between two polls.
// The text screen is the terminal RAYDECK was started from.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/platform.h"
#include "platform/host_platform.h"
#include "platform/screen_image.h"
#include "platform/sdl/text_terminal.h"
#include "platform/sdl/tick_clock.h"

namespace raydeck {

// SDL could not give RAYDECK a window.
class DisplayUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SdlPlatform : public HostPlatform {
 public:
  // Files live in `folder`. Opens the window hidden; enterGraphicsMode shows it.
  explicit SdlPlatform(std::filesystem::path folder = ".");
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Platform
  void attachScreen(const ScreenImage& screen) override { screen_ = &screen; }
  void enterGraphicsMode() override;
  void enterTextMode() override;
  void setTextColour(int colour) override { terminal_.setColour(colour); }
  void printLine(std::string_view text) override { terminal_.printLine(text); }
  void pointerReset() override;
  void setPointerVisible(bool visible) override;
  void pointerMoveTo(int x, int y) override;
  MouseReading readMouse() override;
  std::int16_t readKey() override;
  void waitTicks(int n) override;
  void runCommandShell() override;

 private:
  void createTexture();
  // Shows the screen image if it changed, or the window needs repainting.
  void present();
  void uploadImage();
  // Handles every queued event; true when there was one. With a positive timeout, waits up to
  // `timeoutMs` for the first when the queue is empty.
  bool handleEvents(int timeoutMs);
  void handleEvent(const SDL_Event& event);
  void handleKeyPress(const SDL_KeyboardEvent& key);
  void toggleFullScreen();
  // Throws QuitRequested once the window has been closed.
  void quitIfClosed();
  MouseReading currentReading() const;
  void rememberPress(const SDL_MouseButtonEvent& press);

  TextTerminal terminal_;
  TickClock clock_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  const ScreenImage* screen_ = nullptr;

  bool windowShown_ = false;
  bool fullScreen_ = false;
  bool repaint_ = true;            // the window lost its picture (exposed, resized, shown)
  bool textureStale_ = true;       // the texture does not hold the image of uploadedGeneration_
  std::uint64_t uploadedGeneration_ = 0;
  bool closeRequested_ = false;

  // A warp's target in window coordinates, used until SDL has seen the pointer move there.
  bool warpPending_ = false;
  int warpWindowX_ = 0, warpWindowY_ = 0;
  // The button bits, from the press and release events.
  std::uint16_t buttonsDown_ = 0;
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

  std::deque<Key> keyboard_;
  std::uint64_t inputOrder_ = 0;
};

}  // namespace raydeck
