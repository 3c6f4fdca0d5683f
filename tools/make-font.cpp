// make-font FONT.TXT RAYDECK.FNT: builds the binary screen font from its readable source.
//
// The source holds one 5x5 grid per character code 32..96 (see data/font.txt for the format).
// Every code must appear exactly once with five rows of five "#"/"." cells; anything else is
// reported with its line number and no font file is written, so a broken source never
// installs a half-empty font.
//
// Output: a 7-byte block header (marker 0xFD, segment and offset words 0, length word 3250),
// then 1,625 16-bit little-endian elements; the element for (code, column, row) is number
// (code - 32) + 65 * column + 325 * row, 1 for ink and 0 for background.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "generator_output.h"
#include "generator_source.h"

namespace {

constexpr int kFirst = 32;
constexpr int kLast = 96;
constexpr int kCount = kLast - kFirst + 1;
constexpr int kDataBytes = kCount * 25 * 2;

struct Glyph {
  bool seen = false;
  std::array<std::string, 5> rows;
};

// Parses "code N C" and checks that C names code N (the word "blank" names 32).
bool parseHeader(const std::string& source, int lineNumber, const std::string& line, int& code) {
  std::istringstream words(line);
  std::string keyword, number, name, extra;
  words >> keyword >> number >> name >> extra;
  if (keyword != "code" || number.empty() || name.empty() || !extra.empty())
    return fail(source, lineNumber, "expected a header \"code N C\", found \"" + line + "\"");
  if (number.find_first_not_of("0123456789") != std::string::npos || number.size() > 3)
    return fail(source, lineNumber, "character code \"" + number + "\" is not a number");
  code = std::stoi(number);
  if (code < kFirst || code > kLast)
    return fail(source, lineNumber, "character code " + number + " is outside 32..96");
  const bool names = code == ' ' ? name == "blank" : name.size() == 1 && name[0] == static_cast<char>(code);
  if (!names) return fail(source, lineNumber, "\"" + name + "\" is not the character of code " + number);
  return true;
}

bool readSource(const std::string& source, std::array<Glyph, kCount>& glyphs) {
  std::ifstream in(source);
  if (!in) return fail(source, 0, "cannot open");
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    line = trimEnd(line);
    if (isIgnored(line)) continue;
    int code = 0;
    if (!parseHeader(source, lineNumber, line, code)) return false;
    Glyph& glyph = glyphs[static_cast<std::size_t>(code - kFirst)];
    if (glyph.seen) return fail(source, lineNumber, "code " + std::to_string(code) + " appears twice");
    glyph.seen = true;
    for (auto& row : glyph.rows) {
      if (!std::getline(in, line)) return fail(source, lineNumber, "glyph " + std::to_string(code) + " has fewer than 5 rows");
      ++lineNumber;
      row = trimEnd(line);
      if (row.size() != 5 || row.find_first_not_of("#.") != std::string::npos)
        return fail(source, lineNumber, "a row must be five cells of '#' or '.', found \"" + row + "\"");
    }
  }
  for (int code = kFirst; code <= kLast; ++code)
    if (!glyphs[static_cast<std::size_t>(code - kFirst)].seen)
      return fail(source, lineNumber, "code " + std::to_string(code) + " is missing");
  return true;
}

std::vector<std::uint8_t> encode(const std::array<Glyph, kCount>& glyphs) {
  std::vector<std::uint8_t> bytes = {0xFD, 0, 0, 0, 0, kDataBytes & 0xFF, kDataBytes >> 8};
  bytes.resize(7 + kDataBytes, 0);
  for (int code = 0; code < kCount; ++code)
    for (int column = 0; column < 5; ++column)
      for (int row = 0; row < 5; ++row)
        if (glyphs[static_cast<std::size_t>(code)].rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '#')
          bytes[7 + 2 * static_cast<std::size_t>(code + kCount * column + 325 * row)] = 1;  // high byte stays 0
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make-font FONT.TXT RAYDECK.FNT\n";
    return 2;
  }
  std::array<Glyph, kCount> glyphs;
  if (!readSource(argv[1], glyphs)) return 1;
  const auto bytes = encode(glyphs);
  return writeGeneratedFile(argv[2], bytes) ? 0 : 1;
}
