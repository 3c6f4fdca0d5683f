// How the desktop knows RAYDECK's window: its X11 class, which the menu entry's StartupWMClass
// names so the window is grouped under the entry, and its icon.
//
// Choices: SDL 2.26 reads the class (and on Wayland the app id) from the environment variables
// SDL_VIDEO_X11_WMCLASS and SDL_VIDEO_WAYLAND_WMCLASS, not from hints, once, when video starts;
// so startVideoAsRaydeck sets them (and the hints, for SDL versions that read those) only for
// that call and removes them after it, so that the programs started from RAYDECK (POV-Ray's own
// preview window among them) keep their own class. A value the user put in the environment is
// left as it is. The icon is compiled in (drawn at build time from data/icon.txt), so a window
// run from the build tree has it too.
#pragma once

#include <SDL.h>

namespace raydeck {

// The window class, and the name of the icon in the icon theme.
inline constexpr const char* kWindowClass = "raydeck";

// SDL_InitSubSystem(SDL_INIT_VIDEO) with the window class set; returns what it returns.
int startVideoAsRaydeck();

// Gives a window made after startVideoAsRaydeck RAYDECK's icon. A failure leaves the window
// without one; nothing else depends on it.
void setWindowIdentity(SDL_Window* window);

}  // namespace raydeck
