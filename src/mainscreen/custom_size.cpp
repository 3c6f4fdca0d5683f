#include "mainscreen/custom_size.h"

#include <string>

#include "program/program.h"
#include "mainscreen/status.h"
#include "toolkit/panels.h"
#include "toolkit/text_field.h"

namespace raydeck {

namespace {

constexpr int kSizeDigits = 4;
constexpr int kValueY = 295;

// An image size is a number: every key but a digit is ignored.
char digitOf(std::int16_t code) { return code >= '0' && code <= '9' ? static_cast<char>(code) : 0; }

void editSize(Program& program, FixedText<4>& value, const Rect& box, int textX) {
  Display& display = program.display;
  // Four digits, the cursor and the blank behind it run two cells past the box's fill and over
  // its right edge; that strip is put back when the field is done.
  const int stripX1 = box.x2 - 1, stripX2 = textX + 6 * (kSizeDigits + 2) - 2;
  SaveBuffer strip(static_cast<std::size_t>(saveBufferWords(display, stripX1, kValueY, stripX2, kValueY + 4)) + 1, 0);
  display.pointerHide();
  display.saveRect(stripX1, kValueY, stripX2, kValueY + 4, strip);

  std::string text = value.held();
  const bool accepted = editField(program, text, textX, kValueY, 10, 8, kSizeDigits, digitOf);
  display.restoreRect(stripX1, kValueY, strip);
  display.pointerShow();
  if (accepted) {
    value = text;
    drawStatus(program);
  }
}

}  // namespace

void editCustomWidth(Program& program) {
  editSize(program, program.state.settings.customWidth, kCustomWidthBox, 523);
}

void editCustomHeight(Program& program) {
  editSize(program, program.state.settings.customHeight, kCustomHeightBox, 573);
}

}  // namespace raydeck
