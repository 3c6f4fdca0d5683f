/*
 * Turns SDL key presses and text input into the 16-bit codes that SdlPlatform queues. A press is
 * tested by isFullScreenToggle before keyCodeOfPress sees it, while typed characters come through
 * keyCodesOfText.
 */
#include "platform/sdl/key_codes.h"

namespace raydeck {

namespace {

// The low byte stays 0, so an extended key never equals a character code: F1 gives 0x3B00, or
// 15104. F12's 0x8600 turns negative, -31232, so callers must test against 0, not the sign.
constexpr std::int16_t extendedKey(int scanCode) { return static_cast<std::int16_t>(scanCode << 8); }

}  // namespace

std::int16_t keyCodeOfPress(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    // The extended keys by their scan codes of the PC keyboard.
    case SDLK_F1: return extendedKey(0x3B);
    case SDLK_F2: return extendedKey(0x3C);
    case SDLK_F3: return extendedKey(0x3D);
    case SDLK_F4: return extendedKey(0x3E);
    case SDLK_F5: return extendedKey(0x3F);
    case SDLK_F6: return extendedKey(0x40);
    case SDLK_F7: return extendedKey(0x41);
    case SDLK_F8: return extendedKey(0x42);
    case SDLK_F9: return extendedKey(0x43);
    case SDLK_F10: return extendedKey(0x44);
    case SDLK_F11: return extendedKey(0x85);
    case SDLK_F12: return extendedKey(0x86);
    case SDLK_HOME: return extendedKey(0x47);
    case SDLK_UP: return extendedKey(0x48);
    case SDLK_PAGEUP: return extendedKey(0x49);
    case SDLK_LEFT: return extendedKey(0x4B);
    case SDLK_RIGHT: return extendedKey(0x4D);
    case SDLK_END: return extendedKey(0x4F);
    case SDLK_DOWN: return extendedKey(0x50);
    case SDLK_PAGEDOWN: return extendedKey(0x51);
    case SDLK_INSERT: return extendedKey(0x52);
    case SDLK_DELETE: return extendedKey(0x53);
    // Letters and digits end here because their text event brings them; a code here too would
    // queue them twice.
    default: return 0;
  }
}

std::vector<std::int16_t> keyCodesOfText(std::string_view utf8) {
  std::vector<std::int16_t> codes;
  // Each byte of a multi-byte UTF-8 character is 128 or more, so such a character is dropped
  // whole.
  for (unsigned char c : utf8)
    if (c >= 32 && c <= 126) codes.push_back(static_cast<std::int16_t>(c));
  return codes;
}

bool isFullScreenToggle(const SDL_Keysym& key) {
  if (key.sym == SDLK_F11) return true;
  return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

}  // namespace raydeck
