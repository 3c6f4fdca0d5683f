// The text screen's font: the built RAYDECK-VGA.fnt finds characters through the console
// font's Unicode table (not by glyph position), falls back for characters it lacks, and a
// broken file is refused naming the file.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/screenhost/console_font.h"

namespace raydeck::screenhost {
namespace {

const std::filesystem::path kBuiltFont = std::filesystem::path(RAYDECK_DATA_DIR) / "RAYDECK-VGA.fnt";

using Rows = std::array<std::uint8_t, 16>;

Rows rowsOf(std::span<const std::uint8_t, 16> glyph) {
  Rows rows{};
  std::copy(glyph.begin(), glyph.end(), rows.begin());
  return rows;
}

// A font file with the given (code point, rows) records, in the order given.
std::vector<std::uint8_t> fontBytes(const std::vector<std::pair<char32_t, Rows>>& records) {
  std::vector<std::uint8_t> bytes(std::begin(ConsoleFont::kMagic), std::end(ConsoleFont::kMagic));
  auto put32 = [&](std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
  };
  put32(static_cast<std::uint32_t>(records.size()));
  for (const auto& [point, rows] : records) {
    put32(point);
    bytes.insert(bytes.end(), rows.begin(), rows.end());
  }
  return bytes;
}

Rows filled(std::uint8_t value) {
  Rows rows{};
  rows.fill(value);
  return rows;
}

TEST(ConsoleFont, FindsCharactersThroughTheUnicodeTable) {
  const ConsoleFont font = ConsoleFont::load(kBuiltFont);
  // Rows as the VGA font draws them; the source's glyph 0 is ©, so a lookup by position would
  // give the wrong shapes.
  struct Case {
    char32_t character;
    Rows rows;
  };
  const Case cases[] = {
      {U'A', {0x00, 0x00, 0x10, 0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00, 0x00, 0x00}},
      {U'\u2500', {0, 0, 0, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}},  // ─
      {U'\u2588', filled(0xFF)},                                         // █
      {U'\u00E9', {0x00, 0x00, 0x0C, 0x18, 0x00, 0x7C, 0xC6, 0xFE, 0xC0, 0xC0, 0xC6, 0x7C, 0x00, 0x00, 0x00, 0x00}},  // é
      {U'\u00A9', {0x00, 0x00, 0x3C, 0x42, 0x99, 0xA5, 0xA1, 0xA1, 0xA5, 0x99, 0x42, 0x3C, 0x00, 0x00, 0x00, 0x00}},  // ©
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(font.has(c.character)) << static_cast<std::uint32_t>(c.character);
    EXPECT_EQ(rowsOf(font.glyph(c.character)), c.rows) << "U+" << std::hex << static_cast<std::uint32_t>(c.character);
  }
  EXPECT_GE(font.size(), 512u);  // every glyph of the source has at least one code point
  // The dark shade the VGA font lacks is the light one inverted.
  ASSERT_TRUE(font.has(U'\u2593'));
  for (int row = 0; row < 16; ++row)
    EXPECT_EQ(font.glyph(U'\u2593')[row], static_cast<std::uint8_t>(~font.glyph(U'\u2591')[row])) << row;
}

TEST(ConsoleFont, ACharacterItLacksGetsTheReplacementGlyph) {
  const ConsoleFont font = ConsoleFont::load(kBuiltFont);
  ASSERT_FALSE(font.has(U'\u4E00'));
  ASSERT_TRUE(font.has(U'\uFFFD'));
  EXPECT_EQ(rowsOf(font.glyph(U'\u4E00')), rowsOf(font.glyph(U'\uFFFD')));
  EXPECT_NE(rowsOf(font.glyph(U'\u4E00')), filled(0));

  // Without U+FFFD the question mark stands in, and without that a blank.
  const ConsoleFont small = ConsoleFont::parse(fontBytes({{U'?', filled(0x3C)}, {U'A', filled(0x81)}}), "small.fnt");
  EXPECT_EQ(rowsOf(small.glyph(U'B')), filled(0x3C));
  EXPECT_EQ(rowsOf(small.glyph(U'A')), filled(0x81));
  const ConsoleFont bare = ConsoleFont::parse(fontBytes({{U'A', filled(0x81)}}), "bare.fnt");
  EXPECT_EQ(rowsOf(bare.glyph(U'?')), filled(0));
}

TEST(ConsoleFont, ABrokenFileIsRefusedNamingIt) {
  const std::vector<std::uint8_t> good = fontBytes({{U'A', filled(1)}, {U'B', filled(2)}});
  std::vector<std::uint8_t> badMagic = good;
  badMagic[0] = 'X';
  const std::vector<std::uint8_t> cut(good.begin(), good.end() - 1);
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"bad magic", badMagic},
      {"cut short", cut},
      {"trailing bytes", longer},
      {"no glyphs", fontBytes({})},
      {"out of order", fontBytes({{U'B', filled(2)}, {U'A', filled(1)}})},
      {"a point twice", fontBytes({{U'A', filled(2)}, {U'A', filled(1)}})},
  };
  EXPECT_NO_THROW(ConsoleFont::parse(good, "good.fnt"));
  for (const Case& c : cases) {
    try {
      ConsoleFont::parse(c.bytes, "broken.fnt");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const FileError& error) {
      EXPECT_EQ(error.file(), "broken.fnt") << c.what;
      EXPECT_FALSE(error.reason().empty()) << c.what;
    }
  }
  // A huge count in a short file is refused before anything is reserved.
  std::vector<std::uint8_t> huge = good;
  huge[8] = huge[9] = huge[10] = huge[11] = 0xFF;
  EXPECT_THROW(ConsoleFont::parse(huge, "huge.fnt"), FileError);
}

TEST(ConsoleFont, AMissingFileIsAFileErrorNamingIt) {
  const std::filesystem::path missing = std::filesystem::temp_directory_path() / "no-such-dir-raydeck" / "RAYDECK-VGA.fnt";
  try {
    ConsoleFont::load(missing);
    ADD_FAILURE() << "a missing font loaded";
  } catch (const FileError& error) {
    EXPECT_EQ(error.file(), missing.string());
    EXPECT_NE(error.reason().find("No such file"), std::string::npos) << error.reason();
  }
}

}  // namespace
}  // namespace raydeck::screenhost
