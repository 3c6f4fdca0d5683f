/*
 * Loads a glyph file whole, checks it and answers lookups by code point. Loading hands the bytes
 * to the parser, which fills two parallel vectors, sorted code points and their glyphs, and throws
 * FileError at the first broken rule. Lookups share one binary search, which relies on the order
 * the parser enforced.
 */
#include "platform/screenhost/console_font.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/platform.h"

namespace raydeck::screenhost {

namespace {

// Lowest byte first: 01 02 00 00 gives 513. The caller makes sure that four bytes exist from `at`
// on.
std::uint32_t read32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

constexpr std::uint32_t kMaxRecords = 65536;

}  // namespace

ConsoleFont ConsoleFont::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw FileError(file.string(), std::strerror(errno));
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw FileError(file.string(), "cannot be read");
  return parse(bytes, file.string());
}

ConsoleFont ConsoleFont::parse(std::span<const std::uint8_t> bytes, const std::string& name) {
  if (bytes.size() < kHeaderSize || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
    throw FileError(name, "not a RAYDECK console font (bad magic)");
  const std::uint32_t count = read32(bytes, 8);
  if (count == 0 || count > kMaxRecords) throw FileError(name, "a console font needs 1 to 65536 glyphs, not " + std::to_string(count));
  // The size must match exactly: 2 glyphs need 12 + 2 * 20 = 52 bytes. This keeps every record
  // read below in range, and trailing bytes are refused too.
  if (bytes.size() != kHeaderSize + count * kRecordSize)
    throw FileError(name, "holds " + std::to_string(bytes.size()) + " bytes, not the " +
                              std::to_string(kHeaderSize + count * kRecordSize) + " of " + std::to_string(count) + " glyphs");
  ConsoleFont font;
  font.codePoints_.reserve(count);
  font.glyphs_.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = kHeaderSize + i * kRecordSize;
    const char32_t point = read32(bytes, at);
    // Strictly rising, so a repeated code point fails as well. The first record has no predecessor
    // to compare with.
    if (!font.codePoints_.empty() && point <= font.codePoints_.back())
      throw FileError(name, "glyph " + std::to_string(i) + " is out of order");
    font.codePoints_.push_back(point);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4), kHeight, font.glyphs_[i].begin());
  }
  return font;
}

// lower_bound stops at the first code point not below the character: with 65 and 67 stored, 66
// lands on 67, so the equality test returns null.
const ConsoleFont::Glyph* ConsoleFont::find(char32_t character) const {
  const auto at = std::lower_bound(codePoints_.begin(), codePoints_.end(), character);
  if (at == codePoints_.end() || *at != character) return nullptr;
  return &glyphs_[static_cast<std::size_t>(at - codePoints_.begin())];
}

bool ConsoleFont::has(char32_t character) const { return find(character) != nullptr; }

// The span points into this font's own storage, so the font must outlive it.
std::span<const std::uint8_t, 16> ConsoleFont::glyph(char32_t character) const {
  if (const Glyph* found = find(character)) return *found;
  if (const Glyph* replacement = find(U'\uFFFD')) return *replacement;
  if (const Glyph* question = find(U'?')) return *question;
  return blank_;
}

}  // namespace raydeck::screenhost
