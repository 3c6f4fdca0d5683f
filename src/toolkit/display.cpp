/*
 * Keeps the 16-colour pixels and the text cells in one screen image, which the constructor
 * attaches to the platform. A change to the image is followed by touch(), which raises its
 * generation count; mode switches, text lines and pointer visibility are passed on to the platform
 * as well. saveRect and restoreRect share one planar layout through planeRowBytes, setByte and
 * byteAt, so a change to the layout has to be made on both sides.
 */
#include "toolkit/display.h"

#include <algorithm>
#include <cstdlib>

namespace raydeck {

namespace {

bool onScreen(int x, int y) { return x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight; }

// Rounded up to whole bytes: 8 pixels take 1 byte, 9 take 2.
int planeRowBytes(int width) { return (width + 7) / 8; }

// SaveBuffer elements hold two bytes each, low byte first, as the planar image lies in memory.
std::uint8_t byteAt(const SaveBuffer& buffer, std::size_t index) {
  const auto word = static_cast<std::uint16_t>(buffer[index / 2]);
  return static_cast<std::uint8_t>(index % 2 == 0 ? word & 0xFF : word >> 8);
}

// Replaces one half of an element and keeps the other: value 0x12 at index 3 turns element 1 from
// 0x00FF into 0x12FF.
void setByte(SaveBuffer& buffer, std::size_t index, std::uint8_t value) {
  auto word = static_cast<std::uint16_t>(buffer[index / 2]);
  word = index % 2 == 0 ? static_cast<std::uint16_t>((word & 0xFF00) | value)
                        : static_cast<std::uint16_t>((word & 0x00FF) | (value << 8));
  buffer[index / 2] = static_cast<std::int16_t>(word);
}

}  // namespace

Display::Display(Platform& platform) : platform_(platform) { platform_.attachScreen(image_); }

// The image is cleared and given its colours before the platform switches, so old pixels are not
// there to be presented in the new mode.
void Display::enterGraphicsMode() {
  image_.graphicsMode = true;
  image_.pixels.fill(0);
  image_.registers = kStandardVgaColours;
  touch();
  platform_.enterGraphicsMode();
}

void Display::enterTextMode() {
  image_.graphicsMode = false;
  image_.text.fill(TextCell{});
  cursorRow_ = 0;
  textColour_ = 7;
  touch();
  platform_.enterTextMode();
}

void Display::setColourRegister(int index, int red, int green, int blue) {
  if (index < 0 || index > 15) return;
  // Six bits a channel; larger values wrap instead of being clamped, so 64 becomes 0.
  image_.registers[index] = Rgb6{static_cast<std::uint8_t>(red & 63), static_cast<std::uint8_t>(green & 63),
                                 static_cast<std::uint8_t>(blue & 63)};
  touch();
}

void Display::setPixel(int x, int y, int colour) {
  if (!onScreen(x, y)) return;
  image_.pixels[static_cast<std::size_t>(y) * kScreenWidth + x] = static_cast<std::uint8_t>(colour & 15);
  touch();
}

void Display::drawLine(int x1, int y1, int x2, int y2, int colour) {
  // Bresenham, both end points included.
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // err holds the balance of both axes. From (0,0) to (2,1) it starts at 2 - 1 = 1 and the points
  // are (0,0), (1,1) and (2,1).
  int err = dx + dy;
  for (;;) {
    setPixel(x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    // Taken once, because the x step changes err before the y test; both tests must see the same
    // value.
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x1 += sx; }
    if (e2 <= dx) { err += dx; y1 += sy; }
  }
}

void Display::fillBox(int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Clipping follows the swaps. A box wholly off one side ends up with crossed edges, such as x
  // 700..639, and is dropped by the test below.
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenWidth - 1);
  y2 = std::min(y2, kScreenHeight - 1);
  if (x1 > x2 || y1 > y2) return;
  for (int y = y1; y <= y2; ++y) {
    auto row = image_.pixels.begin() + static_cast<std::ptrdiff_t>(y) * kScreenWidth;
    std::fill(row + x1, row + x2 + 1, static_cast<std::uint8_t>(colour & 15));
  }
  touch();
}

void Display::saveRect(int x1, int y1, int x2, int y2, SaveBuffer& buffer) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int width = x2 - x1 + 1, height = y2 - y1 + 1;
  const int rowBytes = planeRowBytes(width);
  // The header plus four planes a row: 10 by 2 pixels need 4 + 2 * 4 * 2 = 20 bytes, or 10
  // elements.
  const std::size_t bytes = 4 + static_cast<std::size_t>(height) * 4 * rowBytes;
  // The caller sizes the buffer with saveBufferWords; a short one is grown, never overrun.
  if (buffer.size() * 2 < bytes) buffer.resize((bytes + 1) / 2);
  buffer[0] = static_cast<std::int16_t>(width - 1);
  buffer[1] = static_cast<std::int16_t>(height - 1);
  std::size_t at = 4;
  for (int row = 0; row < height; ++row) {
    for (int plane = 0; plane < 4; ++plane) {
      for (int b = 0; b < rowBytes; ++b) {
        std::uint8_t value = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const int x = x1 + b * 8 + bit, y = y1 + row;
          // Padding bits and off-screen pixels stay 0, so the saved rectangle keeps its full size
          // even where it hangs over an edge.
          if (b * 8 + bit >= width || !onScreen(x, y)) continue;
          if (image_.pixel(x, y) & (1 << plane)) value |= static_cast<std::uint8_t>(0x80 >> bit);
        }
        setByte(buffer, at++, value);
      }
    }
  }
}

// (x, y) is the top left corner, and the size comes from the buffer's header. Pixels that fall off
// the screen are skipped.
void Display::restoreRect(int x, int y, const SaveBuffer& buffer) {
  if (buffer.size() < 2) return;
  const int width = static_cast<std::uint16_t>(buffer[0]) + 1;
  const int height = static_cast<std::uint16_t>(buffer[1]) + 1;
  const int rowBytes = planeRowBytes(width);
  // A buffer too short for the size in its header draws nothing at all, which also keeps byteAt
  // within bounds.
  if (buffer.size() * 2 < 4 + static_cast<std::size_t>(height) * 4 * rowBytes) return;
  for (int row = 0; row < height; ++row) {
    const std::size_t rowStart = 4 + static_cast<std::size_t>(row) * 4 * rowBytes;
    for (int col = 0; col < width; ++col) {
      if (!onScreen(x + col, y + row)) continue;
      int colour = 0;
      for (int plane = 0; plane < 4; ++plane) {
        // Column 9 is in byte 1 of its plane, under mask 0x40.
        const std::uint8_t value = byteAt(buffer, rowStart + plane * rowBytes + col / 8);
        if (value & (0x80 >> (col % 8))) colour |= 1 << plane;
      }
      image_.pixels[static_cast<std::size_t>(y + row) * kScreenWidth + x + col] = static_cast<std::uint8_t>(colour);
    }
  }
  touch();
}

void Display::setTextColour(int colour) {
  textColour_ = colour & 15;
  platform_.setTextColour(textColour_);
}

// Moves the rows up by one, blanks the last and leaves the cursor on it, so cursorRow_ is a valid
// row again after it had reached kTextRows.
void Display::scrollText() {
  std::move(image_.text.begin() + kTextColumns, image_.text.end(), image_.text.begin());
  std::fill(image_.text.end() - kTextColumns, image_.text.end(), TextCell{});
  cursorRow_ = kTextRows - 1;
}

void Display::printLine(std::string_view text) {
  // The text runs on into the next row past column 80, as the BIOS teletype output does.
  std::size_t column = 0;
  for (char c : text) {
    // Tested before a character is stored, so exactly 80 characters stay on one row and the 81st
    // opens the next.
    if (column == kTextColumns) {
      column = 0;
      if (++cursorRow_ == kTextRows) scrollText();
    }
    image_.text[static_cast<std::size_t>(cursorRow_) * kTextColumns + column++] =
        TextCell{c, static_cast<std::uint8_t>(textColour_)};
  }
  // An empty text also takes a row.
  if (++cursorRow_ == kTextRows) scrollText();
  touch();
  platform_.printLine(text);
}

void Display::pointerReset() {
  // Hidden, and one pointerShow away from visible.
  pointerCounter_ = -1;
  platform_.pointerReset();
  platform_.setPointerVisible(false);
}

void Display::pointerHide() {
  // The platform is told just on the step from 0 to -1; deeper hides only count, and each needs
  // its own show.
  if (pointerCounter_-- == 0) platform_.setPointerVisible(false);
}

void Display::pointerShow() {
  // Without this stop the counter could reach 1, and the next hide would then leave the pointer on
  // the screen.
  if (pointerCounter_ == 0) return;
  if (++pointerCounter_ == 0) platform_.setPointerVisible(true);
}

}  // namespace raydeck
