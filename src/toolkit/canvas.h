// What every toolkit routine draws and polls with: the display, the font read at start-up and
// the pointer position last polled. The program is a canvas with its state on top, so the
// screens hand themselves to the toolkit and the toolkit never sees the settings.
#pragma once

#include "platform/platform.h"
#include "toolkit/display.h"
#include "toolkit/font.h"
#include "toolkit/pointer.h"

namespace raydeck {

struct Canvas {
  explicit Canvas(Platform& host) : display(host) {}
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  Display display;
  GlyphFont font;
  PointerPosition pointerPosition;
};

}  // namespace raydeck
