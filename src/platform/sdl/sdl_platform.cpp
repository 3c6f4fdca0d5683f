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

// How long readMouse sleeps when nothing has changed but a button is held: the dialogs step a
// held button every few ticks, so the loop must come round; any event ends the wait at once.
constexpr int kHeldWaitMs = 25;

// Presses kept for the next readings; more between two readings are not a user's clicks.
constexpr std::size_t kMaxUnreportedPresses = 8;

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

std::uint16_t buttonsOfState(Uint32 state) {
  std::uint16_t bits = 0;
  for (std::uint8_t button = SDL_BUTTON_LEFT; button <= SDL_BUTTON_X2; ++button)
    if (state & SDL_BUTTON(button)) bits |= buttonBit(button);
  return bits;
}

}  // namespace

SdlPlatform::SdlPlatform(std::filesystem::path folder)
    : HostPlatform(std::move(folder)),
      ownWindow_(std::make_unique<SdlWindow>()),
      ownTextMode_(std::make_unique<TerminalTextMode>(*ownWindow_)),
      window_(ownWindow_.get()),
      textMode_(ownTextMode_.get()),
      frame_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight) {}

SdlPlatform::SdlPlatform(SdlWindow& window, TextMode& textMode, std::filesystem::path folder)
    : HostPlatform(std::move(folder)),
      window_(&window),
      textMode_(&textMode),
      frame_(static_cast<std::size_t>(kScreenWidth) * kScreenHeight) {}

SdlPlatform::~SdlPlatform() = default;

void SdlPlatform::readButtonsAfresh() {
  // The display's own state, which a hidden window cannot follow. SDL drops a press of a button
  // it still believes down, one whose release it never saw because the window was hidden (the
  // DOS shell) when it came: such a button's next release ends a press that must count.
  // The display's state is one round trip; the events it sent before it are then taken in,
  // so a release still on its way is not mistaken for one SDL never saw.
  buttonsDown_ = buttonsOfState(SDL_GetGlobalMouseState(nullptr, nullptr));
  SDL_PumpEvents();
  buttonsStaleInSdl_ = static_cast<std::uint16_t>(buttonsOfState(SDL_GetMouseState(nullptr, nullptr)) & ~buttonsDown_);
}

void SdlPlatform::startTurn() {
  unreportedPresses_.clear();
  keyboard_.clear();
  readButtonsAfresh();
  closeRequested_ = false;
  warpPending_ = false;
  reportedPastPress_ = false;
  eventsAtMouseReading_ = eventsAtKeyReading_ = ~std::uint64_t{0};
  textureStale_ = true;
  repaint_ = true;
}

// ---- Display --------------------------------------------------------------------------------

void SdlPlatform::enterGraphicsMode() {
  textMode_->leave();
  window_->usePicture(kScreenWidth, kScreenHeight, PictureFit::IntegerScale);
  window_->show();
  textureStale_ = true;
  repaint_ = true;
}

void SdlPlatform::enterTextMode() { textMode_->enter(); }

void SdlPlatform::uploadImage() {
  // The colour registers as the DAC shows them; the index buffer goes through them whole.
  std::array<std::uint32_t, 16> argb;
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const Rgb6& reg = screen_->registers[i];
    argb[i] = 0xFF000000u | static_cast<std::uint32_t>(dacTo8Bit(reg.red)) << 16 |
              static_cast<std::uint32_t>(dacTo8Bit(reg.green)) << 8 | dacTo8Bit(reg.blue);
  }
  const std::uint8_t* source = screen_->pixels.data();
  for (std::uint32_t& pixel : frame_) pixel = argb[*source++ & 15];
  uploadedGeneration_ = screen_->generation;
  textureStale_ = false;
}

void SdlPlatform::present() {
  if (!screen_ || !window_->shown() || !screen_->graphicsMode) return;
  if (textureStale_ || screen_->generation != uploadedGeneration_) {
    uploadImage();
    window_->showFrame(frame_);
    repaint_ = false;
    return;
  }
  if (!repaint_) return;
  window_->repaint();
  repaint_ = false;
}

// ---- Events ---------------------------------------------------------------------------------

bool SdlPlatform::handleEvents(int timeoutMs) {
  SDL_Event event;
  // SDL_WaitEventTimeout returns at once when an event is queued, else sleeps on the display
  // connection until one arrives or the time is up.
  const bool any = timeoutMs == kWaitForEvent ? SDL_WaitEvent(&event) != 0
                   : timeoutMs > 0           ? SDL_WaitEventTimeout(&event, timeoutMs) != 0
                                             : SDL_PollEvent(&event) != 0;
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
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
      // The window repaints its last frame itself: only the panel's own frame counts here.
      else if (window_->handleWindowEvent(event)) repaint_ = true;
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      window_->handleWindowEvent(event);
      textureStale_ = true;
      break;
    case SDL_MOUSEMOTION:
      warpPending_ = false;
      break;
    case SDL_MOUSEBUTTONDOWN:
      buttonsStaleInSdl_ &= static_cast<std::uint16_t>(~buttonBit(event.button.button));
      buttonsDown_ |= buttonBit(event.button.button);
      rememberPress(event.button);
      break;
    case SDL_MOUSEBUTTONUP:
      // A release with no press before it, of a button SDL wrongly held down: the end of a press
      // SDL swallowed. It counts.
      if (buttonsStaleInSdl_ & buttonBit(event.button.button)) {
        buttonsStaleInSdl_ &= static_cast<std::uint16_t>(~buttonBit(event.button.button));
        buttonsDown_ |= buttonBit(event.button.button);
        rememberPress(event.button);
      }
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
    if (!key.repeat) window_->toggleFullScreen();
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

void SdlPlatform::pointerReset() {
  // As the mouse driver's reset: the buttons are read afresh from the display (a release made
  // while the window was hidden, for the DOS shell, never reached it) and no press is pending.
  readButtonsAfresh();
  unreportedPresses_.clear();
  reportedPastPress_ = false;
  pointerMoveTo(kScreenWidth / 2, kScreenHeight / 2);
}

void SdlPlatform::setPointerVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void SdlPlatform::pointerMoveTo(int x, int y) {
  x = std::clamp(x, 0, kScreenWidth - 1);
  y = std::clamp(y, 0, kScreenHeight - 1);
  // The middle of the screen pixel, so that reading the position back gives the same pixel.
  int windowX = 0, windowY = 0;
  window_->pictureToWindow(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, windowX, windowY);
  warpWindowX_ = windowX;
  warpWindowY_ = windowY;
  warpPending_ = true;
  if (window_->shown()) SDL_WarpMouseInWindow(window_->window(), windowX, windowY);
}

MouseReading SdlPlatform::currentReading() const {
  // SDL's mouse state is in window coordinates (its events are already scaled, but they say
  // nothing about a warp that SDL has not seen arrive yet).
  int windowX = warpWindowX_, windowY = warpWindowY_;
  if (!warpPending_) SDL_GetMouseState(&windowX, &windowY);
  float logicalX = 0, logicalY = 0;
  window_->windowToPicture(windowX, windowY, logicalX, logicalY);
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
  // comes (for a short while only with a button held). One wait on the display connection.
  // A reading that reported a past press did not show the state of now: the next one must.
  const bool quiet = unreportedPresses_.empty() && eventsHandled_ == eventsAtMouseReading_ && !reportedPastPress_;
  handleEvents(!quiet ? 0 : buttonsDown_ != 0 ? kHeldWaitMs : kWaitForEvent);
  quitIfClosed();
  eventsAtMouseReading_ = eventsHandled_;
  // A click that began since the previous reading is reported where it was made, even when the
  // button is up again or the pointer has moved on: the main loop polls only every tick.
  reportedPastPress_ = !unreportedPresses_.empty();
  if (reportedPastPress_) {
    const MouseReading reading = unreportedPresses_.front().reading;
    unreportedPresses_.pop_front();
    return reading;
  }
  return currentReading();
}

std::int16_t SdlPlatform::readKey() {
  present();
  const bool quiet = keyboard_.empty() && eventsHandled_ == eventsAtKeyReading_;
  handleEvents(quiet ? kWaitForEvent : 0);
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
  const bool graphics = screen_ && screen_->graphicsMode;
  textMode_->runCommandShell();
  // Whatever the shell's screen did to the window, the panel comes back as it was.
  if (graphics) enterGraphicsMode();
}

}  // namespace raydeck
