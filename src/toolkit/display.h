// The display surface every screen is drawn and read with: the VGA 640x480 16-colour mode with
// its colour registers, the 80x25 text mode, the mouse pointer, the keyboard and the timer tick.
// Drawing works on the screen image owned here; the backend (Platform) only presents it, reads
// input, keeps time and moves the pointer.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/screen_image.h"

namespace raydeck {

// A saved screen rectangle, laid out as the VGA planar image of the 16-colour mode: a 4-byte
// header (width - 1 and height - 1 as 16-bit words), then for every row the four bit planes
// of ceil(width / 8) bytes each, the leftmost pixel in the high bit. Two bytes per element.
using SaveBuffer = std::vector<std::int16_t>;

// BIOS video mode numbers.
constexpr int kGraphicsVideoMode = 18;  // 640x480, 16 colours
constexpr int kTextVideoMode = 3;       // 80x25 colour text

class Display {
 public:
  explicit Display(Platform& platform);
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  Platform& platform() { return platform_; }
  const ScreenImage& image() const { return image_; }

  // Modes.
  void enterGraphicsMode();  // screen cleared to 0, standard colours
  void enterTextMode();      // text screen cleared
  int currentVideoMode() const { return image_.graphicsMode ? kGraphicsVideoMode : kTextVideoMode; }

  // Graphics. Pixels outside the screen are skipped.
  void setColourRegister(int index, int red, int green, int blue);
  void setPixel(int x, int y, int colour);
  void drawLine(int x1, int y1, int x2, int y2, int colour);
  void fillBox(int x1, int y1, int x2, int y2, int colour);
  void saveRect(int x1, int y1, int x2, int y2, SaveBuffer& buffer) const;
  void restoreRect(int x, int y, const SaveBuffer& buffer);

  // Text mode.
  void setTextColour(int colour);
  void printLine(std::string_view text);

  // Pointer: hide and show nest as a counter; visible only at 0, a show at 0 does nothing.
  void pointerReset();
  void pointerHide();
  void pointerShow();
  bool pointerVisible() const { return pointerCounter_ == 0; }
  int pointerCounter() const { return pointerCounter_; }
  void pointerMoveTo(int x, int y) { platform_.pointerMoveTo(x, y); }
  MouseReading readMouse() { return platform_.readMouse(); }

  std::int16_t readKey() { return platform_.readKey(); }
  void waitTicks(int n) { platform_.waitTicks(n); }

 private:
  void touch() { ++image_.generation; }
  void scrollText();

  Platform& platform_;
  ScreenImage image_;
  int pointerCounter_ = -1;
  int textColour_ = 7;
  int cursorRow_ = 0;
};

}  // namespace raydeck
