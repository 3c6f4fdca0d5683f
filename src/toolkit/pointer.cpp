/*
 * Turns mouse readings into button states and hit tests. Each poll overwrites the canvas's
 * pointerPosition and hitTest reads only that, so poll first; several rectangles can then be
 * tested against one reading.
 */
#include "toolkit/pointer.h"

#include "toolkit/canvas.h"

namespace raydeck {

PointerState decodeButtons(std::uint16_t mask, std::int16_t x, std::int16_t y) {
  PointerState state;
  state.left = mask == 1 || mask == 3;
  state.right = mask == 2 || mask == 3;
  state.x = x;
  state.y = y;
  return state;
}

PointerState pollPointer(Canvas& canvas) {
  const MouseReading reading = canvas.display.readMouse();
  canvas.pointerPosition = PointerPosition{reading.x, reading.y};
  return decodeButtons(reading.buttons, reading.x, reading.y);
}

bool contains(const Rect& rect, PointerPosition at) {
  return rect.x1 <= at.x && at.x <= rect.x2 && rect.y1 <= at.y && at.y <= rect.y2;
}

int hitTest(const Canvas& canvas, const Rect& rect) { return contains(rect, canvas.pointerPosition) ? 1 : 0; }

// Each pass also updates pointerPosition, so later hit tests use the position at release.
void waitForLeftRelease(Canvas& canvas) {
  while (pollPointer(canvas).left) {
  }
}

void toggleFlag(std::int16_t& flag) { flag = flag == -1 ? 0 : -1; }

}  // namespace raydeck
