// The one-line text field: RAYDECK's only keyboard input. The user appends characters and
// deletes the last one; Enter accepts, Escape abandons. Letters are folded to upper case
// because the font has none of the lower case.
#pragma once

#include <cstdint>
#include <string>

namespace raydeck {

struct Canvas;

// Decides what a typed key code adds to a field: the character to append, or 0 to ignore the
// key. Enter, Escape and Backspace never reach it.
using FieldCharacterRule = char (*)(std::int16_t code);

// The rule of every field: 32 to 96 as typed, 97 to 122 as their upper-case form, nothing else.
char fontCharacterOf(std::int16_t code);

// Edits `text` in place at (x, y), the first character's top-left pixel, in opaque mode with
// the given colours. The working copy starts as `text` without its trailing blanks and zero
// bytes and may grow to maxLength characters. Enter replaces `text` by the working copy and
// draws it followed by two blanks; Escape leaves `text` as it was and draws it, blanks
// included, followed by two blanks. The pointer stays hidden throughout and the mouse is not
// read. Returns true on Enter.
bool editField(Canvas& canvas, std::string& text, int x, int y, int foreground, int background, int maxLength,
               FieldCharacterRule rule = fontCharacterOf);

}  // namespace raydeck
