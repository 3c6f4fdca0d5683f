// make-console-font CONSOLE.PSF.GZ RAYDECK-VGA.FNT: builds the text screen's font from a Linux
// console font, so that running RAYDECK needs no font package.
//
// Source: a gzip'd PSF1 font (magic 36 04, a mode byte, the glyph height), 8 pixels wide and
// 16 high, with a Unicode table (mode bit 1): for each glyph, 16-bit little-endian code points,
// then optionally 0xFFFE and sequences (combining forms, skipped here), ended by 0xFFFF. The
// glyphs are not in any code page's order, so every character is taken through the table; a
// code point the table names twice keeps its first glyph.
//
// The VGA font lacks the dark shade U+2593 (code page 437's 0xB2, common on DOS screens): it is
// made as the light shade U+2591 inverted when the source has that.
//
// Anything else (not gzip, another magic, a font that is not 8x16, no table, data cut short)
// is reported naming the source and no font file is written.
//
// Output: the layout of src/platform/screenhost/console_font.h: magic "RDVGA16\0", a 32-bit
// record count, then (32-bit code point, 16 rows) records sorted by code point.
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "generator_output.h"

namespace {

constexpr int kHeight = 16;
constexpr std::uint8_t kMode512 = 0x01, kModeTable = 0x02;

bool fail(const std::string& source, const std::string& message) {
  std::cerr << source << ": " << message << "\n";
  return false;
}

bool readGzip(const std::string& source, std::vector<std::uint8_t>& bytes) {
  gzFile in = gzopen(source.c_str(), "rb");
  if (!in) return fail(source, "cannot open");
  std::array<std::uint8_t, 16384> chunk{};
  int got = 0;
  while ((got = gzread(in, chunk.data(), chunk.size())) > 0) bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
  int code = Z_OK;
  // The message belongs to the stream: copy it before the stream is closed.
  const std::string message = gzerror(in, &code);
  const bool broken = got < 0 || code != Z_OK;  // Z_BUF_ERROR: the stream is cut short
  gzclose(in);
  if (broken) return fail(source, "cannot decompress: " + message);
  return true;
}

using Glyph = std::array<std::uint8_t, kHeight>;

bool parsePsf1(const std::string& source, const std::vector<std::uint8_t>& bytes, std::map<std::uint32_t, Glyph>& out) {
  if (bytes.size() < 4 || bytes[0] != 0x36 || bytes[1] != 0x04) return fail(source, "not a PSF1 font (no magic 36 04)");
  const std::uint8_t mode = bytes[2];
  const std::size_t height = bytes[3];
  if (height != kHeight) return fail(source, "glyphs are " + std::to_string(height) + " rows high, not 16");
  if (!(mode & kModeTable)) return fail(source, "has no Unicode table, so its characters cannot be found");
  const std::size_t count = (mode & kMode512) ? 512 : 256;
  const std::size_t tableStart = 4 + count * height;
  if (bytes.size() < tableStart) return fail(source, "cut short in its glyph data");

  std::size_t at = tableStart;
  for (std::size_t index = 0; index < count; ++index) {
    Glyph glyph{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(4 + index * height), kHeight, glyph.begin());
    bool inSequences = false;
    while (true) {
      if (at + 2 > bytes.size()) return fail(source, "cut short in its Unicode table (glyph " + std::to_string(index) + ")");
      const std::uint16_t point = static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
      at += 2;
      if (point == 0xFFFF) break;
      if (point == 0xFFFE) {
        inSequences = true;
        continue;
      }
      if (!inSequences) out.emplace(point, glyph);  // the first glyph named for a point wins
    }
  }
  if (out.empty()) return fail(source, "its Unicode table names no character");
  if (!out.count(0x2593) && out.count(0x2591)) {
    Glyph dark = out.at(0x2591);
    for (std::uint8_t& row : dark) row = static_cast<std::uint8_t>(~row);
    out.emplace(0x2593, dark);
  }
  return true;
}

std::vector<std::uint8_t> encode(const std::map<std::uint32_t, Glyph>& glyphs) {
  std::vector<std::uint8_t> bytes = {'R', 'D', 'V', 'G', 'A', '1', '6', 0};
  auto put32 = [&](std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  };
  put32(static_cast<std::uint32_t>(glyphs.size()));
  for (const auto& [point, rows] : glyphs) {
    put32(point);
    bytes.insert(bytes.end(), rows.begin(), rows.end());
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make-console-font CONSOLE.PSF.GZ RAYDECK-VGA.FNT\n";
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  std::map<std::uint32_t, Glyph> glyphs;
  if (!readGzip(argv[1], bytes) || !parsePsf1(argv[1], bytes, glyphs)) return 1;
  return writeGeneratedFile(argv[2], encode(glyphs)) ? 0 : 1;
}
