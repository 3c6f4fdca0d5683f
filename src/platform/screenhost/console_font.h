// The text screen's font: the 8x16 VGA glyphs, looked up by Unicode code point.
//
// Choices:
// - The glyphs come from a data file of ours, RAYDECK-VGA.fnt, built at build time from the
//   console font a Debian package ships (tools/make-console-font.cpp), so running needs no font
//   package. Its layout, all integers little-endian:
//     bytes 0..7   magic "RDVGA16\0"
//     bytes 8..11  record count N (1 .. 65536)
//     then N records of 20 bytes: the code point (uint32), then the 16 rows of the glyph, top
//     first, bit 7 the leftmost pixel. Records are sorted by code point, each point once.
// - A lookup is a binary search over the sorted code points.
// - A character the font lacks is drawn as U+FFFD, else '?', else a blank: never an error.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace raydeck::screenhost {

class ConsoleFont {
 public:
  static constexpr int kWidth = 8, kHeight = 16;
  static constexpr char kMagic[8] = {'R', 'D', 'V', 'G', 'A', '1', '6', '\0'};
  static constexpr std::size_t kHeaderSize = 12, kRecordSize = 4 + kHeight;
  using Glyph = std::array<std::uint8_t, kHeight>;

  // Reads RAYDECK-VGA.fnt; throws FileError (platform/platform.h) naming the file and what is
  // wrong with it (missing, short, bad magic, unsorted records).
  static ConsoleFont load(const std::filesystem::path& file);
  // The same from the file's bytes; `name` is the file named in a FileError.
  static ConsoleFont parse(std::span<const std::uint8_t> bytes, const std::string& name);

  // The 16 rows of a character (bit 7 leftmost); a character the font lacks gets the
  // replacement glyph (U+FFFD, else '?', else blank).
  std::span<const std::uint8_t, 16> glyph(char32_t character) const;
  // Whether the font has a glyph of its own for the character.
  bool has(char32_t character) const;
  std::size_t size() const { return codePoints_.size(); }

 private:
  const Glyph* find(char32_t character) const;

  std::vector<char32_t> codePoints_;  // sorted
  std::vector<Glyph> glyphs_;         // glyphs_[i] belongs to codePoints_[i]
  Glyph blank_{};
};

}  // namespace raydeck::screenhost
