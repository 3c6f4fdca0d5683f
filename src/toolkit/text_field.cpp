#include "toolkit/text_field.h"

#include "toolkit/canvas.h"
#include "toolkit/font.h"

namespace raydeck {

namespace {

constexpr std::int16_t kEscape = 27;
constexpr std::int16_t kBackspace = 8;
constexpr std::int16_t kEnter = 13;

// A field of a new configuration file holds zero bytes, which the font shows as blanks; they
// count as empty room like trailing blanks, or such a field would refuse every key until it
// had been cleared with one Backspace per invisible character.
std::string workingCopyOf(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
  return text.substr(0, end);
}

}  // namespace

char fontCharacterOf(std::int16_t code) {
  if (code >= 32 && code <= 96) return static_cast<char>(code);
  if (code >= 97 && code <= 122) return static_cast<char>(code - 32);
  return 0;
}

bool editField(Canvas& canvas, std::string& text, int x, int y, int foreground, int background, int maxLength,
               FieldCharacterRule rule) {
  Display& display = canvas.display;
  display.pointerHide();
  std::string work = workingCopyOf(text);
  bool accepted = false;
  bool redraw = true;
  for (;;) {
    // The blank behind the cursor paints over the cell a deleted character or the cursor held.
    if (redraw) drawText(canvas, work + "_ ", x, y, foreground, background, kOpaque);
    redraw = false;
    const std::int16_t code = display.readKey();
    if (code == kEscape) break;
    if (code == kEnter) {
      text = work;
      accepted = true;
      break;
    }
    if (code == kBackspace) {
      if (!work.empty()) {
        work.pop_back();
        redraw = true;
      }
      continue;
    }
    const char typed = rule(code);
    if (typed != 0 && static_cast<int>(work.size()) < maxLength) {
      work += typed;
      redraw = true;
    }
  }
  drawText(canvas, text + "  ", x, y, foreground, background, kOpaque);
  display.pointerShow();
  return accepted;
}

}  // namespace raydeck
