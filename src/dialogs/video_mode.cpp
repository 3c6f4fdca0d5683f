/*
 * Lets one of eighteen modes and one of five palettes be picked and holds both in a local struct,
 * which ACCEPT stores as the first two characters of the video setting. Two helpers convert
 * between the mode character and the number that the buttons and the highlight use. A press is
 * tested against ACCEPT, CANCEL, the palette column and then the modes; leaving by either button
 * redraws the status before the dialog area closes.
 */
#include "dialogs/video_mode.h"

#include <array>
#include <string>

#include "program/program.h"
#include "mainscreen/status.h"
#include "toolkit/font.h"
#include "toolkit/panels.h"
#include "toolkit/pointer.h"

namespace raydeck {

namespace {

constexpr Rect kAcceptButton{125, 275, 175, 288};
constexpr Rect kCancelButton{225, 275, 275, 288};
// Bounds all five palette buttons, the last of which ends at y 199 (130 + 15 * 4 + 9); it must
// grow if kPalettes does.
constexpr Rect kPaletteColumn{205, 130, 215, 199};
constexpr int kModeCount = 18;

struct PaletteRow {
  char letter;
  const char* label;
};
constexpr std::array<PaletteRow, 5> kPalettes = {{
    {'3', "332 COLOR"}, {'H', "HI COLOR"}, {'0', "HSV"}, {'G', "GRAYSCALE"}, {'T', "TRUECOLOR"},
}};

// Nine to a column: mode 13 is column 1, row 4, so its button starts at x 165, y 190.
Rect modeButton(int m) {
  const int x = 125 + 40 * (m / 9), y = 130 + 15 * (m % 9);
  return Rect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(x + 10),
              static_cast<std::int16_t>(y + 9)};
}

Rect paletteButton(int row) {
  const int y = 130 + 15 * row;
  return Rect{205, static_cast<std::int16_t>(y), 215, static_cast<std::int16_t>(y + 9)};
}

// "0".."9" give their value, any other character its code minus 55 ("A".."H" give 10..17).
int modeNumberOf(char c) {
  // The cast keeps codes above 127 from turning negative where char is signed; 'C' is 67 and gives
  // 12.
  const int code = static_cast<unsigned char>(c);
  return c >= '0' && c <= '9' ? code - '0' : code - 55;
}

// The character of a mode in the display code: "0".."9", then "A".."H".
char modeCharacter(int m) { return static_cast<char>(m < 10 ? '0' + m : m + 55); }

struct VideoChoice {
  int mode;
  char palette;
};

// A mode outside 0..17 or a letter not in the table matches no button, so that group shows no
// highlight.
void drawChoices(Program& program, const VideoChoice& choice) {
  for (int m = 0; m < kModeCount; ++m) {
    const Rect r = modeButton(m);
    drawPanel(program, r.x1, r.y1, r.x2, r.y2, m == choice.mode ? 2 : 8);
    drawText(program, std::string(1, modeCharacter(m)), r.x1 + 21, r.y1 + 2, 14, 8, kTransparent);
  }
  for (int row = 0; row < static_cast<int>(kPalettes.size()); ++row) {
    const Rect r = paletteButton(row);
    const PaletteRow& palette = kPalettes[static_cast<std::size_t>(row)];
    drawPanel(program, r.x1, r.y1, r.x2, r.y2, palette.letter == choice.palette ? 2 : 8);
    drawText(program, palette.label, 220, r.y1 + 2, 14, 8, kTransparent);
  }
}

}  // namespace

void editVideoMode(Program& program) {
  Display& display = program.display;
  Settings& settings = program.state.settings;

  // Kept because the number cannot always be turned back: a blank (32) gives -23, which
  // modeCharacter would make code 25.
  const char openingModeCharacter = settings.videoMode[0];
  VideoChoice choice{modeNumberOf(openingModeCharacter), settings.videoMode[1]};
  DialogArea area(program, 100, 100, 300, 300);
  drawFrame(program, "SET VIDEO MODE", 100, 100, 300, 300);
  drawButton(program, kAcceptButton, program.state.acceptCaption, kAcceptButton.x1 + 8, kAcceptButton.y1 + 5);
  drawButton(program, kCancelButton, program.state.cancelCaption, kCancelButton.x1 + 8, kCancelButton.y1 + 5);
  drawChoices(program, choice);
  display.pointerShow();

  for (;;) {
    if (!pollPointer(program).left) continue;
    if (hitTest(program, kAcceptButton)) {
      // A mode number outside 0..17 can only be the one read at opening: its character, a
      // letter past "H" or one below "0", goes back as it was.
      const bool known = choice.mode >= 0 && choice.mode < kModeCount;
      settings.videoMode[0] = known ? modeCharacter(choice.mode) : openingModeCharacter;
      // Without a palette press this is the letter read at opening, even one the table lacks.
      settings.videoMode[1] = choice.palette;
      break;
    }
    if (hitTest(program, kCancelButton)) break;
    if (hitTest(program, kPaletteColumn)) {
      for (int row = 0; row < static_cast<int>(kPalettes.size()); ++row) {
        if (!hitTest(program, paletteButton(row))) continue;
        const char letter = kPalettes[static_cast<std::size_t>(row)].letter;
        if (letter != choice.palette) {
          // The panels and texts hide the pointer for their own drawing.
          choice.palette = letter;
          drawChoices(program, choice);
          display.pointerShow();
        }
        break;
      }
      // A press in the gap between two palette buttons ends here too; no mode button reaches into
      // this column.
      continue;
    }
    for (int m = 0; m < kModeCount; ++m) {
      if (!hitTest(program, modeButton(m))) continue;
      if (m != choice.mode) {
        choice.mode = m;
        display.pointerHide();
        drawChoices(program, choice);
        display.pointerShow();
      }
      break;
    }
  }
  drawStatus(program);
  area.close();
}

}  // namespace raydeck
