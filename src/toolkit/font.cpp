/*
 * Turns the font file into the glyph table on the canvas and draws text from it in 5 by 5 pixel
 * glyphs. loadFont has to run before drawText, which reads canvas.font. Each character moves the
 * pen 6 pixels, and centreTextX relies on the same step.
 */
#include "toolkit/font.h"

#include <algorithm>
#include <cmath>

#include "toolkit/canvas.h"

namespace raydeck {

GlyphFont decodeFont(std::span<const std::uint8_t> fileBytes) {
  GlyphFont font;
  if (fileBytes.size() < kFontHeaderBytes) return font;
  // Low byte first: 0x34 then 0x12 announces 0x1234 = 4660 bytes.
  const std::size_t announced = static_cast<std::size_t>(fileBytes[5] | (fileBytes[6] << 8));
  // Never more than the table holds; a file shorter than its length field keeps the elements
  // it supplies and leaves the rest as background.
  const std::size_t count = std::min({announced, kFontDataBytes, fileBytes.size() - kFontHeaderBytes});
  for (std::size_t i = 0; i < count; ++i) {
    auto& element = font.elements[i / 2];
    const std::uint8_t byte = fileBytes[kFontHeaderBytes + i];
    const auto word = static_cast<std::uint16_t>(element);
    element = static_cast<std::int16_t>(i % 2 == 0 ? (word & 0xFF00) | byte : (word & 0x00FF) | (byte << 8));
  }
  return font;
}

void loadFont(Canvas& canvas) {
  // A missing font stops start-up before anything is drawn: "File not found".
  const auto bytes = canvas.display.platform().readFile(kFontFileName, FileOpen::MustExist, 0, kFontHeaderBytes + kFontDataBytes);
  canvas.font = decodeFont(bytes);
}

void drawText(Canvas& canvas, std::string_view text, int x, int y, int foreground, int background, int mode) {
  Display& display = canvas.display;
  const GlyphFont& font = canvas.font;
  // Paired with the show at the end; as the two nest, a pointer the caller had hidden stays
  // hidden.
  display.pointerHide();
  if (mode == kOpaque || mode == kTransparent) {
    int pen = x;
    for (const char ch : text) {
      // Through unsigned char, since a plain char above 127 may be negative.
      int code = static_cast<unsigned char>(ch);
      if (mode == kOpaque) {
        // Drawn as a blank, so the cell's old pixels are still covered.
        if (code < kFirstGlyph || code > kLastGlyph) code = ' ';
        for (int row = 0; row < 5; ++row)
          for (int column = 0; column < 5; ++column)
            display.setPixel(pen + column, y + row, font.ink(code, column, row) ? foreground : background);
      } else if (code > kFirstGlyph && code <= kLastGlyph) {
        for (int row = 0; row < 5; ++row)
          for (int column = 0; column < 5; ++column)
            if (font.ink(code, column, row)) display.setPixel(pen + column, y + row, foreground);
      }
      // Skipped characters advance too. The sixth column is not painted, even in opaque mode.
      pen += 6;
    }
  }
  display.pointerShow();
}

int centreTextX(std::string_view text, int left, int right) {
  const double n = static_cast<double>(text.size());
  // Half of 6 pixels a character: 4 characters between 0 and 639 give 319.5 - 12 + 1 = 308.5,
  // which goes to 308, while 309.5 would go to 310.
  const double x = left + (right - left) / 2.0 - 3.0 * n + 1.0;
  // Halves go to the even neighbour.
  const double down = std::floor(x);
  const double fraction = x - down;
  if (fraction < 0.5) return static_cast<int>(down);
  if (fraction > 0.5) return static_cast<int>(down) + 1;
  return static_cast<int>(std::fmod(down, 2.0) == 0.0 ? down : down + 1);
}

}  // namespace raydeck
