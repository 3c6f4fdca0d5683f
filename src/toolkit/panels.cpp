/*
 * Draws bevelled panels, builds buttons and dialog frames from them, and keeps the screen under a
 * dialog. Every shape goes through drawPanel, so captions are drawn after it, on top of the fill.
 * A DialogArea must be constructed before its window is drawn, because it saves what is on screen
 * at that moment.
 */
#include "toolkit/panels.h"

#include <cmath>
#include <string>

#include "toolkit/canvas.h"
#include "toolkit/font.h"

namespace raydeck {

void drawPanel(Canvas& canvas, int x1, int y1, int x2, int y2, int fill) {
  Display& d = canvas.display;
  d.pointerHide();
  d.drawLine(x1 + 1, y1, x2 - 1, y1, 0);
  d.drawLine(x1 + 1, y2, x2 - 1, y2, 0);
  d.drawLine(x1, y1 + 1, x1, y2 - 1, 0);
  d.drawLine(x2, y1 + 1, x2, y2 - 1, 0);
  d.fillBox(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fill);
  // The bevel overlaps the edges of the fill, so it has to follow fillBox. The dark lines stop
  // short of the light ones, leaving two fill pixels at the lower left and upper right corners.
  d.drawLine(x1 + 1, y2 - 2, x1 + 1, y1 + 1, 7);
  d.drawLine(x1 + 1, y1 + 1, x2 - 2, y1 + 1, 7);
  d.drawLine(x1 + 3, y2 - 1, x2 - 1, y2 - 1, 6);
  d.drawLine(x2 - 1, y2 - 1, x2 - 1, y1 + 3, 6);
  d.pointerShow();
}

void drawButton(Canvas& canvas, const Rect& button, std::string_view caption, int textX, int textY, int colour) {
  drawPanel(canvas, button.x1, button.y1, button.x2, button.y2, 8);
  drawText(canvas, caption, textX, textY, colour, 8, kTransparent);
}

void drawCentredButton(Canvas& canvas, const Rect& button, std::string_view caption, int colour) {
  drawButton(canvas, button, caption, centreTextX(caption, button.x1, button.x2), button.y1 + 5, colour);
}

void drawFrame(Canvas& canvas, std::string_view title, int x1, int y1, int x2, int y2) {
  drawPanel(canvas, x1, y1, x2, y1 + 15, 3);
  const std::string label = "[ " + std::string(title) + " ]";
  drawText(canvas, label, centreTextX(label, x1, x2), y1 + 5, 0, 8, kTransparent);
  drawPanel(canvas, x1, y1 + 16, x2, y2, 8);
  canvas.display.pointerMoveTo(x1 + (x2 - x1) / 2, y1 + (y2 - y1) / 2);
}

int saveBufferWords(int videoMode, int x1, int y1, int x2, int y2) {
  int bits = 0, planes = 0;
  switch (videoMode) {
    case 4: bits = 2; planes = 1; break;
    case 6: bits = 1; planes = 1; break;
    case 13: case 14: case 16: case 18: bits = 1; planes = 4; break;
    case 15: bits = 1; planes = 2; break;
    case 17: bits = 1; planes = 1; break;
    case 19: bits = 8; planes = 1; break;
    default: return 0;
  }
  const long w = x2 - x1 + 1, h = y2 - y1 + 1;
  // Rows are rounded up to whole bytes. In mode 19 a 3 by 3 area gives 3 * 1 * 3 + 4 = 13 bytes;
  // 6.5 rounds to 6, and the constructor's extra element makes 7.
  const long rowBytes = (w * bits + 7) / 8;
  // Half of an even number is whole; an odd byte count rounds to the even neighbour.
  return static_cast<int>(std::nearbyint(static_cast<double>(rowBytes * planes * h + 4) / 2.0));
}

int saveBufferWords(const Display& display, int x1, int y1, int x2, int y2) {
  return saveBufferWords(display.currentVideoMode(), x1, y1, x2, y2);
}

DialogArea::DialogArea(Canvas& canvas, int x1, int y1, int x2, int y2)
    : canvas_(canvas), x1_(x1), y1_(y1) {
  buffer_.assign(static_cast<std::size_t>(saveBufferWords(canvas.display, x1, y1, x2, y2)) + 1, 0);
  // Hidden before the save, or the pointer's image could be stored as background.
  canvas_.display.pointerHide();
  canvas_.display.saveRect(x1, y1, x2, y2, buffer_);
}

void DialogArea::close() {
  canvas_.display.pointerHide();
  canvas_.display.restoreRect(x1_, y1_, buffer_);
  canvas_.display.pointerShow();
}

void DialogArea::closeMovingPointerTo(int x, int y) {
  canvas_.display.pointerHide();
  canvas_.display.restoreRect(x1_, y1_, buffer_);
  // Moved while still hidden, so the pointer reappears at its new place.
  canvas_.display.pointerMoveTo(x, y);
  canvas_.display.pointerShow();
}

}  // namespace raydeck
