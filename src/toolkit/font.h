// The bitmap font and text drawing. Every text RAYDECK shows in graphics mode is drawn pixel by
// pixel from its own 5x5 font, read from RAYDECK.fnt at start-up. The font covers the codes 32
// to 96 only (blank, punctuation, digits, upper-case letters), so screen text is upper case.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace raydeck {

struct Canvas;
class Platform;

constexpr const char* kFontFileName = "RAYDECK.fnt";
constexpr int kFirstGlyph = 32;
constexpr int kLastGlyph = 96;
constexpr int kGlyphCount = 65;
constexpr std::size_t kFontDataBytes = 3250;
constexpr std::size_t kFontHeaderBytes = 7;

// Text drawing modes.
constexpr int kOpaque = -1;
constexpr int kTransparent = 0;

// 65 x 5 x 5 elements; the element for (code, column, row) is number
// (code - 32) + 65 * column + 325 * row. Non-zero is ink.
struct GlyphFont {
  std::array<std::int16_t, kGlyphCount * 25> elements{};

  bool ink(int code, int column, int row) const {
    return elements[static_cast<std::size_t>((code - kFirstGlyph) + kGlyphCount * column + 325 * row)] != 0;
  }
};

// Fills the font from the bytes of a font file: the 7-byte header, then as many data bytes as
// its length field announces, never more than 3250.
GlyphFont decodeFont(std::span<const std::uint8_t> fileBytes);

// Start-up step: loads RAYDECK.fnt from the program's folder; a missing file stops start-up.
void loadFont(Canvas& canvas);

void drawText(Canvas& canvas, std::string_view text, int x, int y, int foreground, int background, int mode);
int centreTextX(std::string_view text, int left, int right);

}  // namespace raydeck
