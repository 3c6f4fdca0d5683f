#include "platform/sdl/window_identity.h"

#include <cstdlib>
#include <optional>
#include <string>

#include <raydeck_window_icon.h>  // generated in the build tree from data/icon.txt

namespace raydeck {

namespace {

constexpr const char* kClassVariable = "SDL_VIDEO_X11_WMCLASS";

}  // namespace

int startVideoAsRaydeck() {
  const char* before = std::getenv(kClassVariable);
  const std::optional<std::string> userClass = before ? std::optional<std::string>(before) : std::nullopt;
  if (!userClass) ::setenv(kClassVariable, kWindowClass, 1);
  SDL_SetHint(kClassVariable, userClass ? userClass->c_str() : kWindowClass);
  const int result = SDL_InitSubSystem(SDL_INIT_VIDEO);
  if (!userClass) ::unsetenv(kClassVariable);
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
