/*
 * Opens an SDL window with its renderer and draws ARGB pictures in it, letterboxed on black.
 * usePicture sets the picture's size and fit, showFrame copies a frame into the texture, and
 * present draws that texture after applyLayout has matched the layout to the window's size.
 * Setting layoutWidth_ to -1 forces a new layout, and frameKept_ tells whether the texture may be
 * drawn again. The coordinate conversions rely on the latest layout, so usePicture must come
 * before positions in a new picture are converted.
 */
#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/fit_rect.h"
#include "platform/sdl/window_identity.h"

namespace raydeck {

namespace {

constexpr int kPanelWidth = 640, kPanelHeight = 480;

// The scale that fits the desktop: 2 where 1280x960 fits, else 1.
int windowScale() {
  SDL_Rect usable;
  // The usable bounds leave out desktop bars: 1920x1040 gives 2, 1366x768 gives 1. A failed query
  // also gives 1.
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= 2 * kPanelWidth && usable.h >= 2 * kPanelHeight)
    return 2;
  return 1;
}

std::string sdlFailure(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

}  // namespace

SdlWindow::SdlWindow() {
  // Ctrl+C and SIGTERM keep their default actions; only the window's close button is QUIT.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL reads this hint when a texture is created, so it must be set before showFrame makes one.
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
  window_ = SDL_CreateWindow("RAYDECK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kPanelWidth * scale,
                             kPanelHeight * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw DisplayUnavailable(sdlFailure("cannot open the window"));
  }
  // Below the panel's size no whole scale of at least 1 would fit.
  SDL_SetWindowMinimumSize(window_, kPanelWidth, kPanelHeight);
  setWindowIdentity(window_);

  // The dummy driver has only the software renderer, and nothing to wait for a refresh of.
  if (!driver || std::strcmp(driver, "dummy") != 0)
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // Also the fallback when the accelerated renderer cannot be made.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    // The message is built before the clean-up, whose SDL calls could replace the error text. The
    // destructor does not run when a constructor throws, so the window and the video subsystem are
    // released here.
    const std::string failure = sdlFailure("cannot draw in the window");
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw DisplayUnavailable(failure);
  }
  applyLayout();
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
}

SdlWindow::~SdlWindow() {
  SDL_StopTextInput();
  // The texture goes before its renderer, because destroying the renderer frees its textures too.
  if (texture_) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

void SdlWindow::show() {
  if (shown_) return;
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  shown_ = true;
}

void SdlWindow::hide() {
  if (!shown_) return;
  SDL_HideWindow(window_);
  shown_ = false;
}

void SdlWindow::toggleFullScreen() {
  if (!fullScreen_) {
    // The size is taken while still windowed; once in full screen it would be the desktop's.
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) fullScreen_ = true;
  } else if (SDL_SetWindowFullscreen(window_, 0) == 0) {
    fullScreen_ = false;
    // Some window managers (and none at all) leave the window at the desktop's size: the
    // window gets its own size back, and the layout follows whatever size it really has.
    if (windowedWidth_ > 0 && windowedHeight_ > 0) SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
  }
  layoutWidth_ = -1;
  repaint();
}

void SdlWindow::usePicture(int width, int height, PictureFit fit) {
  if (width != pictureWidth_ || height != pictureHeight_ || fit != fit_) {
    pictureWidth_ = width;
    pictureHeight_ = height;
    fit_ = fit;
    // The texture still holds a picture of the old kind, so repaint draws nothing until showFrame
    // brings a new one. With an unchanged size and fit the frame stays valid.
    frameKept_ = false;
    layoutWidth_ = -1;
  }
  applyLayout();
}

void SdlWindow::applyLayout() {
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) SDL_GetWindowSize(window_, &width, &height);
  // Called before each drawing, so an unchanged size costs only the query. The initial -1 never
  // matches a real width, which makes the first call do the full layout.
  if (width == layoutWidth_ && height == layoutHeight_) return;
  layoutWidth_ = width;
  layoutHeight_ = height;
  if (fit_ == PictureFit::IntegerScale) {
    SDL_RenderSetLogicalSize(renderer_, pictureWidth_, pictureHeight_);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    return;
  }
  // Undoes what the integer fit left in the renderer, so that aspectTarget_ counts in plain output
  // pixels.
  SDL_RenderSetLogicalSize(renderer_, 0, 0);
  SDL_RenderSetIntegerScale(renderer_, SDL_FALSE);
  SDL_RenderSetScale(renderer_, 1.0f, 1.0f);
  SDL_RenderSetViewport(renderer_, nullptr);
  // The largest rectangle of the picture's aspect inside the window, centred.
  const FitRect fit = fitImage(pictureWidth_, pictureHeight_, width, height);
  aspectTarget_ = {fit.x, fit.y, fit.width, fit.height};
}

void SdlWindow::showFrame(std::span<const std::uint32_t> argb) {
  // A short frame is ignored, since SDL_UpdateTexture would read past its end. The product is
  // taken in long long so that large sizes do not overflow int.
  if (static_cast<long long>(argb.size()) < static_cast<long long>(pictureWidth_) * pictureHeight_) return;
  if (!texture_ || textureWidth_ != pictureWidth_ || textureHeight_ != pictureHeight_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pictureWidth_,
                                 pictureHeight_);
    if (!texture_) throw DisplayUnavailable(sdlFailure("cannot make the screen texture"));
    textureWidth_ = pictureWidth_;
    textureHeight_ = pictureHeight_;
  }
  // The pitch is in bytes, four to a pixel: 2560 for a picture 640 wide.
  SDL_UpdateTexture(texture_, nullptr, argb.data(), pictureWidth_ * 4);
  frameKept_ = true;
  present();
}

void SdlWindow::repaint() {
  if (frameKept_) present();
}

void SdlWindow::present() {
  // A frame given while hidden is still kept in the texture; the event that follows show() gets it
  // drawn through repaint.
  if (!shown_) return;
  applyLayout();
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // Without a target rectangle the copy fills the logical picture area, which SDL scales and
  // centres itself.
  if (texture_ && frameKept_)
    SDL_RenderCopy(renderer_, texture_, nullptr, fit_ == PictureFit::Aspect ? &aspectTarget_ : nullptr);
  SDL_RenderPresent(renderer_);
}

bool SdlWindow::handleWindowEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          // Forces a new layout even at an equal size, as the renderer's state may have changed
          // with the window.
          layoutWidth_ = -1;
          repaint();
          return true;
        default: return false;
      }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The texture's content (or the texture itself) is gone: the owner's next frame refills it.
      if (event.type == SDL_RENDER_DEVICE_RESET && texture_) {
        SDL_DestroyTexture(texture_);
        texture_ = nullptr;
      }
      // Stops repaint from drawing lost content. SdlPlatform marks its image stale on the same
      // events and so uploads it again.
      frameKept_ = false;
      return true;
    default: return false;
  }
}

void SdlWindow::windowToPicture(int windowX, int windowY, float& x, float& y) const {
  if (fit_ == PictureFit::IntegerScale) {
    SDL_RenderWindowToLogical(renderer_, windowX, windowY, &x, &y);
    return;
  }
  // Picture pixels per window pixel: a picture 1280 wide shown 640 wide gives 2, so 100 pixels
  // right of the target's edge is x = 200. An empty target gives 1 instead of a division by zero.
  const float scale = aspectTarget_.w > 0 ? static_cast<float>(pictureWidth_) / static_cast<float>(aspectTarget_.w) : 1.0f;
  x = static_cast<float>(windowX - aspectTarget_.x) * scale;
  y = static_cast<float>(windowY - aspectTarget_.y) * scale;
}

void SdlWindow::pictureToWindow(float x, float y, int& windowX, int& windowY) const {
  if (fit_ == PictureFit::IntegerScale) {
    SDL_RenderLogicalToWindow(renderer_, x, y, &windowX, &windowY);
    return;
  }
  // The inverse ratio, 0.5 in that example: x = 200.5 gives 100.25, cut to 100, which converts
  // back to 200.
  const float scale = pictureWidth_ > 0 ? static_cast<float>(aspectTarget_.w) / static_cast<float>(pictureWidth_) : 1.0f;
  windowX = aspectTarget_.x + static_cast<int>(x * scale);
  windowY = aspectTarget_.y + static_cast<int>(y * scale);
}

}  // namespace raydeck
