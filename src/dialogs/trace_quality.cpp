/*
 * Shows ten digit buttons and keeps the chosen value in a local variable, which ACCEPT alone
 * writes to the first character of the quality setting. The loop polls the pointer and tests the
 * buttons while the left button is down; after either way out the status is drawn before the
 * dialog area closes.
 */
#include "dialogs/trace_quality.h"

#include <string>

#include "program/program.h"
#include "mainscreen/status.h"
#include "toolkit/font.h"
#include "toolkit/panels.h"
#include "toolkit/pointer.h"

namespace raydeck {

namespace {

constexpr Rect kAcceptButton{120, 220, 164, 233};
constexpr Rect kCancelButton{180, 220, 224, 233};
constexpr int kQualityCount = 10;

// Two columns of five, filled downwards: 7 falls in column 1, row 2, giving x 185 and y 160.
Rect qualityButton(int q) {
  const int x = 125 + 60 * (q / 5), y = 130 + 15 * (q % 5);
  return Rect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(x + 10),
              static_cast<std::int16_t>(y + 9)};
}

// Repaints all ten, which also clears the highlight of the previous choice.
void drawChoices(Program& program, int current) {
  for (int q = 0; q < kQualityCount; ++q) {
    const Rect r = qualityButton(q);
    drawPanel(program, r.x1, r.y1, r.x2, r.y2, q == current ? 2 : 8);
    drawText(program, std::string(1, static_cast<char>('0' + q)), r.x1 + 21, r.y1 + 2, 14, 8, kTransparent);
  }
}

}  // namespace

void editTraceQuality(Program& program) {
  Display& display = program.display;
  Settings& settings = program.state.settings;

  // A digit gives its value, anything else 0.
  const char stored = settings.traceQuality[0];
  // The fallback reaches the setting only through ACCEPT, which then stores '0' even if no digit
  // was pressed.
  int quality = stored >= '0' && stored <= '9' ? stored - '0' : 0;
  DialogArea area(program, 100, 100, 250, 240);
  drawFrame(program, "SET TRACE QUALITY", 100, 100, 250, 240);
  drawButton(program, kAcceptButton, program.state.acceptCaption, kAcceptButton.x1 + 5, kAcceptButton.y1 + 5);
  drawButton(program, kCancelButton, program.state.cancelCaption, kCancelButton.x1 + 5, kCancelButton.y1 + 5);
  drawChoices(program, quality);
  display.pointerShow();

  for (;;) {
    if (!pollPointer(program).left) continue;
    if (hitTest(program, kAcceptButton)) {
      settings.traceQuality[0] = static_cast<char>('0' + quality);
      break;
    }
    if (hitTest(program, kCancelButton)) break;
    for (int q = 0; q < kQualityCount; ++q) {
      if (!hitTest(program, qualityButton(q))) continue;
      // A held button hits the same digit on poll after poll, so only a change causes a redraw.
      if (q != quality) {
        quality = q;
        display.pointerHide();
        drawChoices(program, quality);
        display.pointerShow();
      }
      break;
    }
  }
  drawStatus(program);
  area.close();
}

}  // namespace raydeck
