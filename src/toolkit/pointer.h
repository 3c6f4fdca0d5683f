// Pointer polling and hit testing: every click on RAYDECK's screens is found by polling the
// pointer and testing the last polled position against rectangles.
#pragma once

#include <cstdint>

namespace raydeck {

struct Canvas;

// An inclusive screen rectangle. No normalisation: x2 < x1 or y2 < y1 never hits.
struct Rect {
  std::int16_t x1, y1, x2, y2;
};

struct PointerPosition {
  std::int16_t x = 0;
  std::int16_t y = 0;
};

struct PointerState {
  bool left = false;
  bool right = false;
  std::int16_t x = 0;
  std::int16_t y = 0;
};

// Decodes a mouse driver button mask by its whole value: 1 left, 2 right, 3 both, anything
// else (0, or a further button's bit) neither.
PointerState decodeButtons(std::uint16_t mask, std::int16_t x, std::int16_t y);

// Reads the mouse and records the position in the canvas's one pointerPosition.
PointerState pollPointer(Canvas& canvas);

// 1 when the last polled position lies inside `rect` (edges included), else 0.
int hitTest(const Canvas& canvas, const Rect& rect);
bool contains(const Rect& rect, PointerPosition at);

// Polls until the left button is up. A window that opens or closes on a press sees the button
// still down; waiting keeps that one press from acting twice.
void waitForLeftRelease(Canvas& canvas);

// -1 becomes 0, any other value becomes -1.
void toggleFlag(std::int16_t& flag);

}  // namespace raydeck
