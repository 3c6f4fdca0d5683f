// What the keyboard gives RAYDECK, as the BIOS keyboard services give it: a character code for
// an ordinary key, the PC scan code x 256 for an extended key. Printable characters come from
// SDL's text input (so the keyboard layout and the shift state are the system's), the control
// keys and the extended keys from key presses; no key yields both.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace raydeck {

// The code of a key press, or 0 when the press is not a key RAYDECK hears as a press (printable
// characters arrive as text instead).
std::int16_t keyCodeOfPress(const SDL_Keysym& key);

// The character codes of a text input event: printable ASCII only (32..126), letter case kept.
std::vector<std::int16_t> keyCodesOfText(std::string_view utf8);

// Alt+Enter and F11 switch between the window and full screen; they never reach the program.
bool isFullScreenToggle(const SDL_Keysym& key);

}  // namespace raydeck
