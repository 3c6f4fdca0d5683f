#include "dialogs/batch_editor.h"

#include <array>
#include <string>

#include "program/program.h"
#include "toolkit/font.h"
#include "toolkit/panels.h"
#include "toolkit/pointer.h"
#include "toolkit/text_field.h"

namespace raydeck {

namespace {

constexpr int kTitleWidth = 50;
constexpr int kLineWidth = 80;

// The working copy of the picked button, as variable-length texts.
struct WorkingButton {
  std::string title;
  std::array<std::string, kBatchLineCount> lines;
};

constexpr Rect kTitleBox{145, 105, 461, 120};
constexpr Rect kLinesArea{55, 125, 550, 325};
constexpr Rect kAcceptButton{190, 330, 250, 345};
constexpr Rect kClearButton{270, 330, 330, 345};
constexpr Rect kCancelButton{350, 330, 410, 345};

// The bar of button 1..42 on the main screen: 21 down the left column, 21 down the right.
Rect barOf(int number) {
  const int column = (number - 1) / 21, row = (number - 1) % 21;
  const int x = 5 + 240 * column, y = 50 + 20 * row;
  return Rect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(x + 225),
              static_cast<std::int16_t>(y + 15)};
}

// Top of the box of line 1..10.
int lineTop(int line) { return 105 + 20 * line; }

// The hit rectangle of a line stops at x 550, one pixel short of its drawn box.
Rect lineHitRect(int line) {
  const auto top = static_cast<std::int16_t>(lineTop(line));
  return Rect{55, top, 550, static_cast<std::int16_t>(top + 15)};
}

// Runs the banner until a button bar is clicked and returns its number.
int pickButton(Program& program, SaveBuffer& bannerBuffer) {
  Display& display = program.display;
  display.pointerHide();
  display.saveRect(5, 5, 470, 45, bannerBuffer);
  drawFrame(program, "PICK BATCH BUTTON TO EDIT", 5, 5, 470, 45);
  const std::string prompt = "MOVE MOUSE TO BUTTON BAR YOU WANT TO EDIT THEN CLICK LEFT BUTTON";
  drawText(program, prompt, centreTextX(prompt, 5, 470), 30, 14, 8, kTransparent);
  display.pointerShow();
  for (;;) {
    if (!pollPointer(program).left) continue;
    for (int number = 1; number <= kBatchButtonCount; ++number)
      if (hitTest(program, barOf(number))) return number;
  }
}

void drawContents(Program& program, const WorkingButton& work) {
  drawPanel(program, kTitleBox.x1, kTitleBox.y1, kTitleBox.x2, kTitleBox.y2, 8);
  drawText(program, "BUTTON TITLE:", 60, 110, 14, 8, kTransparent);
  drawText(program, work.title, 150, 110, 10, 8, kTransparent);
  for (int line = 1; line <= kBatchLineCount; ++line) {
    const int top = lineTop(line);
    drawPanel(program, 55, top, 551, top + 15, 8);
    drawText(program, work.lines[static_cast<std::size_t>(line - 1)], 60, top + 5, 10, 8, kTransparent);
  }
  drawCentredButton(program, kAcceptButton, program.state.acceptCaption);
  drawCentredButton(program, kClearButton, "CLEAR");
  drawCentredButton(program, kCancelButton, program.state.cancelCaption);
}

// Polls the edit window until ACCEPT (true) or CANCEL (false).
bool runEditWindow(Program& program, WorkingButton& work) {
  for (;;) {
    if (!pollPointer(program).left) continue;
    if (hitTest(program, kTitleBox)) {
      editField(program, work.title, 150, 110, 10, 8, kTitleWidth);
    } else if (hitTest(program, kLinesArea)) {
      // A press in the gap between two boxes edits nothing.
      for (int line = 1; line <= kBatchLineCount; ++line) {
        if (!hitTest(program, lineHitRect(line))) continue;
        editField(program, work.lines[static_cast<std::size_t>(line - 1)], 60, lineTop(line) + 5, 10, 8, kLineWidth);
        break;
      }
    } else if (hitTest(program, kAcceptButton)) {
      return true;
    } else if (hitTest(program, kClearButton)) {
      work.title.assign(kTitleWidth, ' ');
      for (auto& line : work.lines) line.assign(kLineWidth, ' ');
      // The drawing hides the pointer for itself; the show balances nothing and changes nothing.
      drawContents(program, work);
      program.display.pointerShow();
    } else if (hitTest(program, kCancelButton)) {
      return false;
    }
  }
}

// Every bar as the main screen draws it, so that a changed title shows at once.
void drawBars(Program& program) {
  for (int number = 1; number <= kBatchButtonCount; ++number) {
    const Rect bar = barOf(number);
    drawPanel(program, bar.x1, bar.y1, bar.x2, bar.y2, 8);
    drawText(program, program.state.settings.batchButtons[static_cast<std::size_t>(number - 1)].title.view(),
             bar.x1 + 5, bar.y1 + 5, 14, 8, kTransparent);
  }
}

}  // namespace

void editBatchButton(Program& program) {
  Display& display = program.display;
  // The edit window is kept in two bands; during the pick phase the first also holds the
  // smaller banner rectangle.
  SaveBuffer upperBand(static_cast<std::size_t>(saveBufferWords(display, 45, 80, 560, 240)) + 1, 0);
  SaveBuffer lowerBand(static_cast<std::size_t>(saveBufferWords(display, 45, 241, 560, 360)) + 1, 0);

  const int number = pickButton(program, upperBand);
  BatchButton& button = program.state.settings.batchButtons[static_cast<std::size_t>(number - 1)];
  WorkingButton work;
  work.title = button.title.trimmed();
  for (int line = 0; line < kBatchLineCount; ++line)
    work.lines[static_cast<std::size_t>(line)] = button.lines[static_cast<std::size_t>(line)].trimmed();

  display.pointerHide();
  display.restoreRect(5, 5, upperBand);
  display.saveRect(45, 80, 560, 240, upperBand);
  display.saveRect(45, 241, 560, 360, lowerBand);
  drawFrame(program, "EDIT BATCH BUTTON " + std::to_string(number), 45, 80, 560, 360);
  drawContents(program, work);
  display.pointerShow();
  // The frame puts the pointer on line 5 while the press that picked the bar may still be down.
  waitForLeftRelease(program);

  if (runEditWindow(program, work)) {
    for (int line = 0; line < kBatchLineCount; ++line)
      button.lines[static_cast<std::size_t>(line)] = work.lines[static_cast<std::size_t>(line)];
    button.title = work.title;
  }
  display.pointerHide();
  display.restoreRect(45, 80, upperBand);
  display.restoreRect(45, 241, lowerBand);
  display.pointerShow();
  drawBars(program);
}

}  // namespace raydeck
