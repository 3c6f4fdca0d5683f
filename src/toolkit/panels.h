// Bevelled panels (buttons, bars, value boxes, mark squares, title bars, window bodies), dialog
// frames, and the life cycle of a dialog window: save the screen under it, draw, poll, restore.
#pragma once

#include <string_view>

#include "toolkit/display.h"
#include "toolkit/pointer.h"

namespace raydeck {

struct Canvas;

// A black outline with open corners, the fill, a light bevel left and top, a dark one bottom
// and right. Colours: 0 outline, 7 light, 6 dark.
void drawPanel(Canvas& canvas, int x1, int y1, int x2, int y2, int fill);

// A button: a panel of fill 8 with its caption drawn transparent at (textX, textY).
void drawButton(Canvas& canvas, const Rect& button, std::string_view caption, int textX, int textY,
                int colour = 14);
// The same with the caption centred between the button's edges, 5 pixels below its top.
void drawCentredButton(Canvas& canvas, const Rect& button, std::string_view caption, int colour = 14);

// A title bar (fill 3) with "[ title ]" centred in colour 0, the body (fill 8) below it, and
// the pointer moved to the frame's centre.
void drawFrame(Canvas& canvas, std::string_view title, int x1, int y1, int x2, int y2);

// Words a saved copy of the rectangle needs in the current video mode (0 for an unknown mode);
// the caller allocates one element more. An int, since a large rectangle exceeds 16 bits.
int saveBufferWords(const Display& display, int x1, int y1, int x2, int y2);
int saveBufferWords(int videoMode, int x1, int y1, int x2, int y2);

// The screen under a dialog window, from opening to closing. Constructing it sizes the buffer,
// hides the pointer and saves the rectangle; the dialog then draws its window, shows the
// pointer and polls. close() hides the pointer, puts back exactly what was under the window,
// optionally moves the pointer, and shows it again.
class DialogArea {
 public:
  DialogArea(Canvas& canvas, int x1, int y1, int x2, int y2);
  DialogArea(const DialogArea&) = delete;
  DialogArea& operator=(const DialogArea&) = delete;

  void close();
  void closeMovingPointerTo(int x, int y);
  const SaveBuffer& buffer() const { return buffer_; }

 private:
  Canvas& canvas_;
  int x1_, y1_;
  SaveBuffer buffer_;
};

}  // namespace raydeck
