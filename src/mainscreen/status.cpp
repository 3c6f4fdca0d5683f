#include "mainscreen/status.h"

#include <string_view>

#include "program/program.h"
#include "toolkit/font.h"
#include "toolkit/panels.h"

namespace raydeck {

namespace {

constexpr int kValueColour = 10;
constexpr int kOn = 2;   // green: a switch that is on, the selected size
constexpr int kOff = 8;  // the grey of ordinary panels

// Values change in place, so they are drawn opaque over their own old cells, blanks included.
void drawValue(Program& program, std::string_view value, int x, int y) {
  drawText(program, value, x, y, kValueColour, 8, kOpaque);
}

// A 16 x 11 mark square whose top edge is at y.
void drawMark(Program& program, int y, bool on) { drawPanel(program, 490, y, 505, y + 10, on ? kOn : kOff); }

}  // namespace

void enforceSizeRule(Settings& settings) {
  if (settings.resolutionIndex > 4) settings.displayWhileTracing = 0;
}

void drawStatus(Program& program) {
  Settings& s = program.state.settings;
  program.display.pointerHide();

  // Selected names, centred by their full length. Transparent, as the name panels are
  // repainted by whoever changes a name.
  for (int k = 0; k < 4; ++k) {
    const int x1 = 5 + 120 * k;
    const std::string& name = s.selectedFile[static_cast<std::size_t>(k)];
    drawText(program, name, centreTextX(name, x1, x1 + 105), 26, kValueColour, 8, kTransparent);
  }

  drawValue(program, s.videoMode.view(), 580, 80);
  drawValue(program, s.traceQuality.view(), 580, 95);
  drawValue(program, s.aaThreshold.view(), 580, 110);

  enforceSizeRule(s);

  drawMark(program, 122, isOn(s.displayWhileTracing));
  drawMark(program, 137, isOn(s.writeToFile));
  drawMark(program, 152, isOn(s.antiAliasOn));
  for (int k = 0; k < 8; ++k) drawMark(program, 172 + 15 * k, k == s.resolutionIndex);

  drawValue(program, s.customWidth.view(), 523, 295);
  drawValue(program, s.customHeight.view(), 573, 295);

  drawMark(program, 312, isOn(s.allowAbort));
  drawMark(program, 327, isOn(s.allowContinue));

  program.display.pointerShow();
}

}  // namespace raydeck
