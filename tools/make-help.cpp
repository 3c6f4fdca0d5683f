// make-help HELP.TXT RAYDECK.HLP: builds the binary help pages from their readable source.
//
// The source (see data/help.txt for an example) is read line by line:
//   ; ...           a comment, anywhere
//   == PAGE N ==    starts page N; the pages shown are 2, 3, 4, 5, 7, 8 and 9, each exactly once
//   COLOUR C        the colour index (0..15) of the lines that follow, up to the next COLOUR
//                   (every page sets its own before its first non-empty line)
//   anything else   one help line, as written (trailing blanks and a CR are dropped); an empty
//                   line is a blank help line, and empty lines at the end of a page are dropped
// Help lines use the screen font's characters only (codes 32..96: no lower case, no braces,
// no tabs), at most 64 a line and 19 lines a page. Anything else is reported with its line
// number and no help file is written, so a bad edit fails the build instead of installing
// broken pages. A line that starts with "COLOUR " or "==" or ";" cannot be help text.
//
// Output: 9 pages of 19 lines of 66 bytes (11286 bytes): each line a 16-bit little-endian
// colour, then 64 bytes of text padded with blanks. Pages 1 and 6 and the lines a page does
// not use are blank lines of colour 0.
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "generator_output.h"

namespace {

constexpr int kPages = 9;
constexpr int kLinesPerPage = 19;
constexpr int kTextBytes = 64;
constexpr int kLineBytes = 2 + kTextBytes;
constexpr std::array<int, 7> kShownPages = {2, 3, 4, 5, 7, 8, 9};

struct Line {
  int colour = 0;
  std::string text;
};

struct Page {
  bool defined = false;
  int sourceLine = 0;
  std::vector<Line> lines;
};

class Source {
 public:
  explicit Source(std::string name) : name_(std::move(name)) {}

  bool read(std::array<Page, kPages + 1>& pages) {
    std::ifstream in(name_, std::ios::binary);
    if (!in) return fail("cannot open");
    std::string line;
    Page* page = nullptr;
    std::optional<int> colour;
    while (std::getline(in, line)) {
      ++lineNumber_;
      while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
      if (!line.empty() && line[0] == ';') continue;
      if (line.starts_with("==")) {
        const std::optional<int> number = pageHeader(line);
        if (!number) return false;
        if (page && !finishPage(*page)) return false;
        page = &pages[static_cast<std::size_t>(*number)];
        if (page->defined) return fail("page " + std::to_string(*number) + " appears twice");
        page->defined = true;
        page->sourceLine = lineNumber_;
        colour.reset();
        continue;
      }
      if (line == "COLOUR" || line.starts_with("COLOUR ")) {
        colour = colourLine(line);
        if (!colour) return false;
        continue;
      }
      if (!page) {
        if (line.empty()) continue;
        return fail("text before the first \"== PAGE N ==\"");
      }
      if (!checkText(line)) return false;
      if (!colour && !line.empty()) return fail("a help line before the page's first COLOUR line");
      if (!line.empty() && page->lines.size() >= kLinesPerPage)
        return fail("line " + std::to_string(page->lines.size() + 1) + " of the page begun at line " +
                    std::to_string(page->sourceLine) + "; a page has at most " + std::to_string(kLinesPerPage));
      page->lines.push_back({colour.value_or(0), line});
    }
    if (page && !finishPage(*page)) return false;
    for (int number : kShownPages)
      if (!pages[static_cast<std::size_t>(number)].defined)
        return fail("page " + std::to_string(number) + " is missing");
    return true;
  }

 private:
  bool fail(const std::string& message) {
    std::cerr << name_ << ":" << lineNumber_ << ": " << message << "\n";
    return false;
  }

  std::optional<int> pageHeader(const std::string& line) {
    const std::string prefix = "== PAGE ", suffix = " ==";
    if (!line.starts_with(prefix) || !line.ends_with(suffix) || line.size() != prefix.size() + 1 + suffix.size()) {
      fail("expected a page header \"== PAGE N ==\", found \"" + line + "\"");
      return std::nullopt;
    }
    const int number = line[prefix.size()] - '0';
    bool shown = false;
    for (int p : kShownPages) shown = shown || p == number;
    if (!shown) {
      fail("page \"" + line.substr(prefix.size(), 1) + "\" is not one of the pages shown (2, 3, 4, 5, 7, 8, 9)");
      return std::nullopt;
    }
    return number;
  }

  std::optional<int> colourLine(const std::string& line) {
    const std::string value = line.size() > 7 && line[6] == ' ' ? line.substr(7) : "";
    if (value.empty() || value.size() > 2 || value.find_first_not_of("0123456789") != std::string::npos) {
      fail("expected \"COLOUR C\" with C from 0 to 15, found \"" + line + "\"");
      return std::nullopt;
    }
    const int colour = std::stoi(value);
    if (colour > 15) {
      fail("colour " + value + " is outside 0..15");
      return std::nullopt;
    }
    return colour;
  }

  bool checkText(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto code = static_cast<unsigned char>(text[i]);
      if (code < 32 || code > 96)
        return fail("character code " + std::to_string(code) + " in column " + std::to_string(i + 1) +
                    " is not in the screen font (codes 32..96: upper case, no braces, no tabs)");
    }
    if (text.size() > kTextBytes)
      return fail("line of " + std::to_string(text.size()) + " characters; at most " + std::to_string(kTextBytes));
    return true;
  }

  // Empty lines past the last text are dropped; the text itself never runs past line 19.
  bool finishPage(Page& page) {
    while (!page.lines.empty() && page.lines.back().text.empty()) page.lines.pop_back();
    return true;
  }

  std::string name_;
  int lineNumber_ = 0;
};

std::vector<std::uint8_t> encode(const std::array<Page, kPages + 1>& pages) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(kPages * kLinesPerPage * kLineBytes);
  for (int number = 1; number <= kPages; ++number) {
    const Page& page = pages[static_cast<std::size_t>(number)];
    for (std::size_t i = 0; i < kLinesPerPage; ++i) {
      const Line line = i < page.lines.size() ? page.lines[i] : Line{};
      bytes.push_back(static_cast<std::uint8_t>(line.colour & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>((line.colour >> 8) & 0xFF));
      std::string text = line.text;
      text.resize(kTextBytes, ' ');
      bytes.insert(bytes.end(), text.begin(), text.end());
    }
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make-help HELP.TXT RAYDECK.HLP\n";
    return 2;
  }
  std::array<Page, kPages + 1> pages;
  if (!Source(argv[1]).read(pages)) {
    std::remove(argv[2]);
    return 1;
  }
  const auto bytes = encode(pages);
  return writeGeneratedFile(argv[2], bytes) ? 0 : 1;
}
