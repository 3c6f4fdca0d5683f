// Reads back text that the program drew with its font: each 5x5 cell is matched against the
// glyphs of the built RAYDECK.fnt, so tests can state what a screen shows as plain text.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/screen_image.h"
#include "support/workspace.h"
#include "toolkit/font.h"

namespace raydeck::testing {

inline GlyphFont builtFont() {
  std::ifstream in(dataDir() / kFontFileName, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return decodeFont(bytes);
}

// The `count` characters at (x, y) drawn in `ink` on `paper`. A cell holding any other colour,
// or a pattern no glyph has, reads as '?'.
inline std::string screenText(const ScreenImage& screen, int x, int y, int count, int ink, int paper) {
  static const GlyphFont font = builtFont();
  std::string text;
  for (int cell = 0; cell < count; ++cell) {
    const int left = x + 6 * cell;
    char read = '?';
    bool clean = true;
    for (int row = 0; row < 5 && clean; ++row)
      for (int column = 0; column < 5 && clean; ++column) {
        const int colour = screen.pixel(left + column, y + row);
        clean = colour == ink || colour == paper;
      }
    for (int code = kFirstGlyph; clean && code <= kLastGlyph && read == '?'; ++code) {
      bool same = true;
      for (int row = 0; row < 5 && same; ++row)
        for (int column = 0; column < 5 && same; ++column)
          same = font.ink(code, column, row) == (screen.pixel(left + column, y + row) == ink);
      if (same) read = static_cast<char>(code);
    }
    text += read;
  }
  return text;
}

// The first pixel where two screens differ inside the rectangle, as text; empty when equal.
inline std::string firstDifference(const ScreenImage& a, const ScreenImage& b, int x1 = 0, int y1 = 0,
                                   int x2 = kScreenWidth - 1, int y2 = kScreenHeight - 1) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return "(" + std::to_string(x) + "," + std::to_string(y) + "): " + std::to_string(a.pixel(x, y)) + " vs " +
               std::to_string(b.pixel(x, y));
  return {};
}

}  // namespace raydeck::testing
