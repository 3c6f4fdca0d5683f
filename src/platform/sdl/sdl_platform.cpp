#include "platform/sdl/sdl_platform.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/command_shell.h"
#include "platform/sdl/key_codes.h"
#include "platform/sdl/window_identity.h"

namespace raydeck {

namespace {

// How long readMouse and readKey sleep when nothing has changed since the previous reading:
// any event ends the wait at once, so input is never late; long enough that a loop polling
// without pause stays well under 1% of a core (each wake costs a pass of the X event pump).
constexpr int kIdleWaitMs = 25;

// Presses kept for the next readings; more between two readings are not a user's clicks.
constexpr std::size_t kMaxUnreportedPresses = 8;

// The scale that fits the desktop: 2 where 1280x960 fits, else 1.
int windowScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= 2 * kScreenWidth && usable.h >= 2 * kScreenHeight)
    return 2;
  return 1;
}

std::uint16_t buttonBit(std::uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    case SDL_BUTTON_X1: return 8;
    case SDL_BUTTON_X2: return 16;
    default: return 0;
  }
}

std::string sdlFailure(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

}  // namespace

SdlPlatform::SdlPlatform(std::filesystem::path folder)
    : HostPlatform(std::move(folder)), terminal_(stdout, ::isatty(STDOUT_FILENO) != 0) {
  // Ctrl+C and SIGTERM keep their default actions; only the window's close button is QUIT.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (startVideoAsRaydeck() != 0) throw DisplayUnavailable(sdlFailure("cannot start SDL video"));
  // With no display SDL falls back to drawing off screen: a window nobody sees and that takes
  // no input, so the program could never be left. Only a driver asked for by name is taken.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (driver && std::strcmp(driver, "offscreen") == 0 && !(requested && *requested)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw DisplayUnavailable(
        "no display to open the window on (no X server or Wayland compositor could be reached); "
        "SDL_VIDEODRIVER=dummy runs without one");
  }

  const int scale = windowScale();
  window_ = SDL_CreateWindow("RAYDECK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                             kScreenHeight * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw DisplayUnavailable(sdlFailure("cannot open the window"));
  }
  SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
  setWindowIdentity(window_);

  // The dummy driver has only the software renderer, and nothing to wait for a refresh of.
  if (!driver || std::strcmp(driver, "dummy") != 0)
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    const std::string failure = sdlFailure("cannot draw in the window");
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw DisplayUnavailable(failure);
  }
  SDL_RenderSetLogicalSize(renderer_, kScreenWidth, kScreenHeight);
  SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
  createTexture();
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
}

SdlPlatform::~SdlPlatform() {
  SDL_StopTextInput();
  if (texture_) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

void SdlPlatform::createTexture() {
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                               kScreenHeight);
  if (!texture_) throw DisplayUnavailable(sdlFailure("cannot make the screen texture"));
  textureStale_ = true;
}

// ---- Display --------------------------------------------------------------------------------

void SdlPlatform::enterGraphicsMode() {
  terminal_.resetColour();
  if (!windowShown_) {
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    windowShown_ = true;
  }
  repaint_ = true;
}

void SdlPlatform::enterTextMode() {
  if (windowShown_) {
    SDL_HideWindow(window_);
    windowShown_ = false;
  }
  terminal_.clear();
}

void SdlPlatform::uploadImage() {
  // The colour registers as the DAC shows them; the index buffer goes through them whole.
  std::array<std::uint32_t, 16> argb;
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const Rgb6& reg = screen_->registers[i];
    argb[i] = 0xFF000000u | static_cast<std::uint32_t>(dacTo8Bit(reg.red)) << 16 |
              static_cast<std::uint32_t>(dacTo8Bit(reg.green)) << 8 | dacTo8Bit(reg.blue);
  }
  void* memory = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &memory, &pitch) != 0) return;
  const std::uint8_t* source = screen_->pixels.data();
  for (int y = 0; y < kScreenHeight; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(memory) + static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < kScreenWidth; ++x) row[x] = argb[*source++ & 15];
  }
  SDL_UnlockTexture(texture_);
  uploadedGeneration_ = screen_->generation;
  textureStale_ = false;
}

void SdlPlatform::present() {
  if (!screen_ || !windowShown_ || !screen_->graphicsMode) return;
  if (textureStale_ || screen_->generation != uploadedGeneration_) {
    uploadImage();
    repaint_ = true;
  }
  if (!repaint_) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  repaint_ = false;
}

void SdlPlatform::toggleFullScreen() {
  const Uint32 mode = fullScreen_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(window_, mode) == 0) fullScreen_ = !fullScreen_;
  repaint_ = true;
}

// ---- Events ---------------------------------------------------------------------------------

bool SdlPlatform::handleEvents(int timeoutMs) {
  SDL_Event event;
  // SDL_WaitEventTimeout returns at once when an event is queued, else sleeps on the display
  // connection until one arrives or the time is up.
  const bool any = timeoutMs > 0 ? SDL_WaitEventTimeout(&event, timeoutMs) != 0 : SDL_PollEvent(&event) != 0;
  if (!any) return false;
  handleEvent(event);
  while (SDL_PollEvent(&event)) handleEvent(event);
  return true;
}

void SdlPlatform::handleEvent(const SDL_Event& event) {
  ++eventsHandled_;
  switch (event.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: closeRequested_ = true; break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED: repaint_ = true; break;
        default: break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      textureStale_ = true;
      break;
    case SDL_RENDER_DEVICE_RESET:
      createTexture();
      break;
    case SDL_MOUSEMOTION:
      warpPending_ = false;
      break;
    case SDL_MOUSEBUTTONDOWN:
      buttonsDown_ |= buttonBit(event.button.button);
      rememberPress(event.button);
      break;
    case SDL_MOUSEBUTTONUP:
      buttonsDown_ &= static_cast<std::uint16_t>(~buttonBit(event.button.button));
      break;
    case SDL_KEYDOWN:
      handleKeyPress(event.key);
      break;
    case SDL_TEXTINPUT:
      for (std::int16_t code : keyCodesOfText(event.text.text)) keyboard_.push_back(Key{code, ++inputOrder_});
      break;
    default:
      break;
  }
}

void SdlPlatform::handleKeyPress(const SDL_KeyboardEvent& key) {
  if (isFullScreenToggle(key.keysym)) {
    if (!key.repeat) toggleFullScreen();
    return;
  }
  if (const std::int16_t code = keyCodeOfPress(key.keysym)) keyboard_.push_back(Key{code, ++inputOrder_});
}

void SdlPlatform::quitIfClosed() {
  if (!closeRequested_) return;
  closeRequested_ = false;
  throw QuitRequested{};
}

// ---- Pointer and keyboard -------------------------------------------------------------------

void SdlPlatform::pointerReset() { pointerMoveTo(kScreenWidth / 2, kScreenHeight / 2); }

void SdlPlatform::setPointerVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlPlatform::pointerMoveTo(int x, int y) {
  x = std::clamp(x, 0, kScreenWidth - 1);
  y = std::clamp(y, 0, kScreenHeight - 1);
  // The middle of the screen pixel, so that reading the position back gives the same pixel.
  int windowX = 0, windowY = 0;
  SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, &windowX, &windowY);
  warpWindowX_ = windowX;
  warpWindowY_ = windowY;
  warpPending_ = true;
  if (windowShown_) SDL_WarpMouseInWindow(window_, windowX, windowY);
}

MouseReading SdlPlatform::currentReading() const {
  // SDL's mouse state is in window coordinates (its events are already scaled, but they say
  // nothing about a warp that SDL has not seen arrive yet).
  int windowX = warpWindowX_, windowY = warpWindowY_;
  if (!warpPending_) SDL_GetMouseState(&windowX, &windowY);
  float logicalX = 0, logicalY = 0;
  SDL_RenderWindowToLogical(renderer_, windowX, windowY, &logicalX, &logicalY);
  MouseReading reading;
  reading.buttons = buttonsDown_;
  reading.x = static_cast<std::int16_t>(std::clamp(static_cast<int>(std::floor(logicalX)), 0, kScreenWidth - 1));
  reading.y = static_cast<std::int16_t>(std::clamp(static_cast<int>(std::floor(logicalY)), 0, kScreenHeight - 1));
  return reading;
}

void SdlPlatform::rememberPress(const SDL_MouseButtonEvent& press) {
  // SDL has already scaled the event's position to screen pixels.
  if (unreportedPresses_.size() == kMaxUnreportedPresses) return;
  unreportedPresses_.push_back(Press{MouseReading{buttonsDown_,
                                                  static_cast<std::int16_t>(std::clamp(press.x, 0, kScreenWidth - 1)),
                                                  static_cast<std::int16_t>(std::clamp(press.y, 0, kScreenHeight - 1))},
                                     ++inputOrder_});
}

MouseReading SdlPlatform::readMouse() {
  present();
  // Nothing can have changed if no event came since the previous reading: then sleep until one
  // comes, or for a short while. One wait on the display connection, no other pumping.
  const bool quiet = unreportedPresses_.empty() && eventsHandled_ == eventsAtMouseReading_;
  handleEvents(quiet ? kIdleWaitMs : 0);
  quitIfClosed();
  eventsAtMouseReading_ = eventsHandled_;
  // A click that began since the previous reading is reported where it was made, even when the
  // button is up again or the pointer has moved on: the main loop polls only every tick.
  if (!unreportedPresses_.empty()) {
    const MouseReading reading = unreportedPresses_.front().reading;
    unreportedPresses_.pop_front();
    return reading;
  }
  return currentReading();
}

std::int16_t SdlPlatform::readKey() {
  present();
  const bool quiet = keyboard_.empty() && eventsHandled_ == eventsAtKeyReading_;
  handleEvents(quiet ? kIdleWaitMs : 0);
  quitIfClosed();
  eventsAtKeyReading_ = eventsHandled_;
  // While the program reads the keyboard nobody looks at the mouse: clicks made before the key
  // it gets now (or before now, when there is none) are not left for the next reading of the
  // mouse. A click made after that key, say on ACCEPT right after Enter, is kept.
  const std::uint64_t readUpTo = keyboard_.empty() ? inputOrder_ : keyboard_.front().order;
  while (!unreportedPresses_.empty() && unreportedPresses_.front().order <= readUpTo) unreportedPresses_.pop_front();
  if (keyboard_.empty()) return 0;
  const std::int16_t code = keyboard_.front().code;
  keyboard_.pop_front();
  return code;
}

// ---- Time -----------------------------------------------------------------------------------

void SdlPlatform::waitTicks(int n) {
  const auto target = clock_.startOf(clock_.tickAt(TickClock::Clock::now()) + static_cast<std::uint64_t>(std::max(n, 1)));
  present();
  for (;;) {
    const auto now = TickClock::Clock::now();
    if (now >= target) break;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(target - now).count();
    handleEvents(static_cast<int>(std::max<std::int64_t>(left, 1)));
    quitIfClosed();
    present();
  }
  // Whatever arrived at the last moment is seen now, a closed window included.
  handleEvents(0);
  quitIfClosed();
}

// ---- Command shell --------------------------------------------------------------------------

void SdlPlatform::runCommandShell() {
  const bool wasShown = windowShown_;
  if (wasShown) {
    SDL_HideWindow(window_);
    windowShown_ = false;
  }
  terminal_.resetColour();
  runUserShell();
  if (wasShown) enterGraphicsMode();
}

}  // namespace raydeck
