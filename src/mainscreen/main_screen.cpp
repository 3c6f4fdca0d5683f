#include "mainscreen/main_screen.h"

#include <string_view>

#include "program/program.h"
#include "toolkit/font.h"
#include "toolkit/panels.h"

namespace raydeck {

namespace {

constexpr int kLabelColour = 14;

void drawLabel(Program& program, std::string_view text, int x, int y, int colour = kLabelColour) {
  drawText(program, text, x, y, colour, 8, kTransparent);
}

// A label centred between left and right.
void drawCentred(Program& program, std::string_view text, int left, int right, int y, int colour = kLabelColour) {
  drawLabel(program, text, centreTextX(text, left, right), y, colour);
}

void drawTitleAndWindows(Program& program) {
  drawPanel(program, 482, 5, 634, 48, 8);
  drawLabel(program, "RAYDECK PROGRAM", 492, 12, 15);
  drawFrame(program, "TRACE OPTIONS", 482, 53, 634, 350);
  drawFrame(program, "OTHER OPTIONS", 482, 355, 634, 474);
}

void drawCommandButtons(Program& program) {
  drawPanel(program, 490, 378, 625, 427, 8);
  drawCentred(program, "-----------", 490, 625, 390, 12);
  drawCentred(program, "R E N D E R", 490, 625, 400, 13);
  drawCentred(program, "-----------", 490, 625, 410, 12);

  struct Button {
    int x1, y1, x2, y2;
    std::string_view caption;
  };
  static constexpr Button kButtons[] = {
      {490, 434, 555, 450, "SET PATHS"},
      {560, 434, 625, 450, "EDIT BATCH"},
      {490, 454, 555, 470, "DOS SHELL"},
      {560, 454, 625, 470, "QUIT"},
  };
  for (const Button& b : kButtons) {
    drawPanel(program, b.x1, b.y1, b.x2, b.y2, 8);
    drawCentred(program, b.caption, b.x1, b.x2, b.y1 + 6);
  }
}

void drawTraceOptions(Program& program) {
  // The three labels are 15 characters each, so their colons line up before the value boxes.
  drawPanel(program, 575, 77, 595, 88, 8);
  drawLabel(program, "   VIDEO MODE: ", 490, 80);
  drawPanel(program, 575, 92, 589, 103, 8);
  drawLabel(program, "TRACE QUALITY: ", 490, 95);
  drawPanel(program, 575, 107, 600, 118, 8);
  drawLabel(program, "ANTI-ALIASING: ", 490, 110);
  drawLabel(program, "VIDEO WHILE TRACING", 510, 125);
  drawLabel(program, "WRITE TO FILE", 510, 140);
  drawLabel(program, "USE ANTI-ALIASING", 510, 155);
  for (int k = 0; k < 8; ++k)
    drawLabel(program, program.state.resolutionNames[static_cast<std::size_t>(k)], 510, 175 + 15 * k);

  // The custom size: a bracket from below the CUSTOM mark towards the width and height boxes.
  program.display.drawLine(498, 290, 498, 299, 7);
  program.display.drawLine(498, 299, 510, 299, 7);
  drawPanel(program, 520, 292, 555, 303, 8);
  drawLabel(program, "X", 561, 295);
  drawPanel(program, 570, 292, 605, 303, 8);

  drawLabel(program, "ALLOW ABORTS", 510, 315);
  drawLabel(program, "ALLOW CONTINUE TRACE", 510, 330);
}

void drawFileBoxes(Program& program) {
  static constexpr std::string_view kLabels[] = {"[ POV FILES ]", "[ INC FILES ]", "[ DXF FILES ]", "[ DOC FILES ]"};
  for (int k = 0; k < 4; ++k) {
    const int x1 = 5 + 120 * k, x2 = x1 + 105;
    drawPanel(program, x1, 5, x2, 20, 8);
    drawPanel(program, x1, 21, x2, 36, 8);
    drawCentred(program, kLabels[k], x1, x2, 10);
  }
}

void drawBatchButtons(Program& program) {
  // Numbered down the columns: 1..21 on the left, 22..42 on the right. Titles are drawn as
  // their whole field and are not clipped to their bar.
  std::size_t number = 0;
  for (int x : {5, 245}) {
    for (int y = 50; y <= 450; y += 20, ++number) {
      drawPanel(program, x, y, x + 225, y + 15, 8);
      drawLabel(program, program.state.settings.batchButtons[number].title.view(), x + 5, y + 5);
    }
  }
}

}  // namespace

void drawMainScreen(Program& program) {
  Display& display = program.display;
  // Graphics mode restores the standard colours, so the two greys are set on every call.
  display.setColourRegister(8, 25, 25, 25);
  display.setColourRegister(6, 14, 14, 14);
  display.pointerHide();
  display.fillBox(0, 0, 639, 479, 6);
  drawTitleAndWindows(program);
  drawCommandButtons(program);
  drawTraceOptions(program);
  drawFileBoxes(program);
  drawBatchButtons(program);
  drawLabel(program, "PRESS RIGHT MOUSE BUTTON ON OPTION BAR FOR HELP", 85, 470, 11);
  display.pointerShow();
}

}  // namespace raydeck
