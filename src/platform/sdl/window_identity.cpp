#include "platform/sdl/window_identity.h"

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

#include <raydeck_window_icon.h>  // generated in the build tree from data/icon.txt

namespace raydeck {

namespace {

// The X11 class and the Wayland app id, which SDL reads from these at video start. The app id
// "raydeck" is also the menu entry's file name, by which Wayland desktops match the two.
constexpr const char* kClassVariables[] = {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"};

}  // namespace

int startVideoAsRaydeck() {
  bool setHere[std::size(kClassVariables)] = {};
  for (std::size_t i = 0; i < std::size(kClassVariables); ++i) {
    const char* name = kClassVariables[i];
    if (std::getenv(name)) continue;  // the user's own choice stands
    ::setenv(name, kWindowClass, 1);
    SDL_SetHint(name, kWindowClass);
    setHere[i] = true;
  }
  const int result = SDL_InitSubSystem(SDL_INIT_VIDEO);
  for (std::size_t i = 0; i < std::size(kClassVariables); ++i)
    if (setHere[i]) ::unsetenv(kClassVariables[i]);
  return result;
}

void setWindowIdentity(SDL_Window* window) {
  // SDL only reads the pixels (the surface does not own them).
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(kWindowIconPixels), kWindowIconSize,
                                                         kWindowIconSize, 32, kWindowIconSize * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace raydeck
