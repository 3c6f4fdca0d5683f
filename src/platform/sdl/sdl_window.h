// The one SDL window a display draws in: opened once, titled RAYDECK, shown and hidden, put in
// and out of full screen, and given whole pictures to show.
//
// Choices:
// - A picture is an ARGB frame of any size, shown either at the largest integer scale that fits
//   (the panel's 640x480, the text screen's 640x400: nearest neighbour, letterboxed, so every
//   screen pixel is a whole square) or scaled to fit with its aspect kept (an image for VIEW).
// - The renderer's logical size follows the picture, so window coordinates map onto picture
//   pixels the same way whatever is shown; it is set again whenever the window's size has
//   changed (leaving full screen included), so the scale, the centring and the mapping of
//   clicks always match the window as it is now.
// - The last frame is kept in its texture: an exposed or resized window is repainted without
//   asking its owner.
// - Everything here runs on the thread that made the window.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <stdexcept>

namespace raydeck {

// SDL could not give RAYDECK a window.
class DisplayUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class PictureFit {
  IntegerScale,  // the largest whole multiple that fits, centred on black
  Aspect,        // as large as fits with its aspect ratio kept, centred on black
};

class SdlWindow {
 public:
  // Starts SDL's video and opens the window hidden, sized for a 640x480 picture at the scale
  // that fits the desktop. Throws DisplayUnavailable without a display.
  SdlWindow();
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  std::uint32_t id() const { return SDL_GetWindowID(window_); }

  void show();
  void hide();
  bool shown() const { return shown_; }
  void toggleFullScreen();

  // The size and fit of the pictures to come: sets the mapping between window and picture
  // coordinates at once (a pointer warp may come before the first frame).
  void usePicture(int width, int height, PictureFit fit);
  // Shows one frame of the picture size set by usePicture (`argb` has width*height entries).
  void showFrame(std::span<const std::uint32_t> argb);
  // Shows the last frame again (the window was exposed or resized) when one is kept.
  void repaint();
  // Handles the window events that concern the window itself (exposed, resized, renderer
  // reset); true when it was one of them.
  bool handleWindowEvent(const SDL_Event& event);

  // Window coordinates and picture pixels, both ways (picture pixels may lie outside it).
  void windowToPicture(int windowX, int windowY, float& x, float& y) const;
  void pictureToWindow(float x, float y, int& windowX, int& windowY) const;
  int pictureWidth() const { return pictureWidth_; }
  int pictureHeight() const { return pictureHeight_; }

 private:
  void applyLayout();
  void present();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  bool frameKept_ = false;  // the texture holds a frame of the current picture
  int pictureWidth_ = 640, pictureHeight_ = 480;
  PictureFit fit_ = PictureFit::IntegerScale;
  int layoutWidth_ = -1, layoutHeight_ = -1;  // the window size the layout was made for
  SDL_Rect aspectTarget_{0, 0, 0, 0};
  bool shown_ = false;
  bool fullScreen_ = false;
  int windowedWidth_ = 0, windowedHeight_ = 0;
};

}  // namespace raydeck
