// make-icon ICON.TXT WINDOW_ICON.H ICON_FOLDER SIZE...: builds RAYDECK's icon from its readable
// source (see data/icon.txt for the format).
//
// Writes ICON_FOLDER/SxS/apps/raydeck.png for every SIZE (8-bit RGBA PNGs, the hicolor theme's
// layout) and WINDOW_ICON.H, the 64 x 64 icon as ARGB words for the window, so that the window
// has its icon wherever the program runs from. Each size is the largest grid of the source whose
// size divides it, scaled by whole pixels (nearest neighbour): the pixels stay sharp, as on the
// panel. The source is checked whole before anything is written: a bad line is reported with
// its number, a size no grid divides is named, and no file is written.
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "generator_output.h"
#include "generator_source.h"
#include "platform/screen_image.h"

namespace {

// Text goes through readSource into an IconSource, drawIcon turns that into a square of pixels for
// one size, and encodePng or windowIconHeader turns the pixels into the bytes of a file. main
// gathers the results as pairs of path and bytes and writes them in a last loop, PNGs first and
// the header last, stopping at the first that cannot be written. drawIcon and encodePng return an
// empty vector for failure, so main tests each result before using it.
constexpr int kWindowIconSize = 64;
constexpr int kLargestGrid = 256;

// encodePng passes an array of these to libpng as raw bytes, so the members must stay four single
// bytes in the order of PNG's RGBA samples.
struct Rgba {
  std::uint8_t red, green, blue, alpha;
};

struct IconSource {
  // A "colour" line replaces one entry; the others keep the standard colours. Cells are looked up
  // only when drawing, so a "colour" line also affects grids that stand above it.
  std::array<raydeck::Rgb6, 16> palette = raydeck::kStandardVgaColours;
  // drawIcon relies on the ascending order of the keys, and on readSource storing exactly `size`
  // rows of `size` valid cells.
  std::map<int, std::vector<std::string>> grids;  // size -> rows of cells
};

// A whole decimal number in [low, high], or -1.
int numberIn(const std::string& word, int low, int high) {
  // Allowing digits only refuses signs, and the limit of four characters keeps std::stoi from
  // overflowing: "0016" gives 16, "00016" gives -1.
  if (word.empty() || word.size() > 4 || word.find_first_not_of("0123456789") != std::string::npos) return -1;
  const int value = std::stoi(word);
  return value >= low && value <= high ? value : -1;
}

bool isCell(char c) { return c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool readSource(const std::string& source, IconSource& icon) {
  std::ifstream in(source);
  if (!in) return fail(source, 0, "cannot open");
  std::string line;
  int lineNumber = 0;
  while (std::getline(in, line)) {
    ++lineNumber;
    line = trimEnd(line);
    if (isIgnored(line)) continue;
    std::istringstream words(line);
    std::string keyword;
    words >> keyword;
    if (keyword == "colour") {
      std::string n, r, g, b, extra;
      // A missing word leaves its string empty, which numberIn turns into -1, so "colour 1 63 0"
      // fails on `b`; a word too many lands in `extra`.
      words >> n >> r >> g >> b >> extra;
      const int index = numberIn(n, 0, 15);
      const int red = numberIn(r, 0, 63), green = numberIn(g, 0, 63), blue = numberIn(b, 0, 63);
      if (index < 0 || red < 0 || green < 0 || blue < 0 || !extra.empty())
        return fail(source, lineNumber, "expected \"colour N R G B\" (N 0..15, R G B 0..63), found \"" + line + "\"");
      icon.palette[static_cast<std::size_t>(index)] = {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                                                       static_cast<std::uint8_t>(blue)};
    } else if (keyword == "grid") {
      std::string n, extra;
      words >> n >> extra;
      const int size = numberIn(n, 1, kLargestGrid);
      if (size < 0 || !extra.empty())
        return fail(source, lineNumber, "expected \"grid N\" (N 1.." + std::to_string(kLargestGrid) + "), found \"" + line + "\"");
      if (icon.grids.count(size)) return fail(source, lineNumber, "a second grid of size " + n);
      // Kept so that a grid cut off by the end of the file is reported at its "grid" line.
      const int header = lineNumber;
      std::vector<std::string> rows;
      // isIgnored is not applied in here: a blank line or a comment between the rows counts as a
      // row and fails the checks on length or cells.
      while (static_cast<int>(rows.size()) < size) {
        if (!std::getline(in, line)) return fail(source, header, "grid " + n + " has fewer than " + n + " rows");
        ++lineNumber;
        line = trimEnd(line);
        if (static_cast<int>(line.size()) != size)
          return fail(source, lineNumber, "row of " + std::to_string(line.size()) + " cells in grid " + n);
        for (char c : line)
          if (!isCell(c)) return fail(source, lineNumber, std::string("cell \"") + c + "\" is neither a colour digit nor \".\"");
        rows.push_back(line);
      }
      icon.grids[size] = rows;
    } else {
      return fail(source, lineNumber, "expected \"colour\" or \"grid\", found \"" + line + "\"");
    }
  }
  if (icon.grids.empty()) return fail(source, lineNumber, "no grid");
  return true;
}

// The icon at `size` x `size`, or empty when no grid divides `size`.
std::vector<Rgba> drawIcon(const IconSource& icon, int size) {
  const std::vector<std::string>* grid = nullptr;
  int gridSize = 0;
  // Sizes come in ascending order, so the last match is the largest. With grids of 16 and 32, size
  // 48 takes 16 at scale 3, while size 64 matches both and takes 32 at scale 2.
  for (const auto& [n, rows] : icon.grids) {
    if (size % n == 0) {
      grid = &rows;
      gridSize = n;
    }
  }
  if (!grid) return {};
  const int scale = size / gridSize;
  std::vector<Rgba> pixels(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Integer division repeats each cell over a block of scale x scale pixels: at scale 3, x
      // 0..2 read column 0 and x 3..5 read column 1.
      const char cell = (*grid)[static_cast<std::size_t>(y / scale)][static_cast<std::size_t>(x / scale)];
      Rgba& p = pixels[static_cast<std::size_t>(y) * size + x];
      if (cell == '.') {
        p = {0, 0, 0, 0};
        continue;
      }
      // "a" and "A" both give 10. isCell admitted only hex digits besides ".", so std::stoi cannot
      // throw and the index stays within 0..15.
      const int index = std::stoi(std::string(1, cell), nullptr, 16);
      const raydeck::Rgb6& c = icon.palette[static_cast<std::size_t>(index)];
      p = {raydeck::dacTo8Bit(c.red), raydeck::dacTo8Bit(c.green), raydeck::dacTo8Bit(c.blue), 255};
    }
  }
  return pixels;
}

// libpng hands over the file piece by piece; the pointer set by png_set_write_fn leads back to the
// vector in encodePng, which grows with each call.
void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// The PNG file's bytes, or empty when libpng fails.
std::vector<std::uint8_t> encodePng(const std::vector<Rgba>& pixels, int size) {
  std::vector<std::uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // `info` is null when either create call fails, so one test covers both.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  // With no error handler of its own given, libpng reports an error by jumping back to here. This
  // must come before the calls that write, and the bytes gathered so far are dropped.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &bytes, appendBytes, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < size; ++y)
    png_write_row(png, reinterpret_cast<png_const_bytep>(&pixels[static_cast<std::size_t>(y) * size]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

std::vector<std::uint8_t> windowIconHeader(const std::vector<Rgba>& pixels) {
  std::ostringstream out;
  out << "// Generated by tools/make-icon from data/icon.txt: the window's icon, " << kWindowIconSize << " x "
      << kWindowIconSize << " ARGB words, row by row.\n#pragma once\n\n#include <cstdint>\n\n"
      << "namespace raydeck {\n\ninline constexpr int kWindowIconSize = " << kWindowIconSize << ";\n"
      << "inline constexpr std::uint32_t kWindowIconPixels[] = {\n";
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const Rgba& p = pixels[i];
    // Alpha takes the top byte: an opaque pixel of red 170, green 85, blue 0 becomes 0xFFAA5500.
    const std::uint32_t argb = std::uint32_t{p.alpha} << 24 | std::uint32_t{p.red} << 16 | std::uint32_t{p.green} << 8 | p.blue;
    char word[16];
    std::snprintf(word, sizeof word, "0x%08Xu,", argb);
    // Eight words make a line; 64 x 64 is a multiple of 8, so the closing brace starts on a line
    // of its own.
    out << (i % 8 == 0 ? "    " : " ") << word << (i % 8 == 7 ? "\n" : "");
  }
  out << "};\n\n}  // namespace raydeck\n";
  const std::string text = out.str();
  return {text.begin(), text.end()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: make-icon ICON.TXT WINDOW_ICON.H ICON_FOLDER SIZE...\n";
    return 2;
  }
  IconSource icon;
  if (!readSource(argv[1], icon)) return 1;

  // Everything is drawn before the first file is written.
  std::vector<std::pair<std::filesystem::path, std::vector<std::uint8_t>>> files;
  for (int i = 4; i < argc; ++i) {
    const int size = numberIn(argv[i], 1, 1024);
    if (size < 0) {
      std::cerr << "make-icon: \"" << argv[i] << "\" is not an icon size (1..1024)\n";
      return 2;
    }
    const std::vector<Rgba> pixels = drawIcon(icon, size);
    if (pixels.empty()) {
      std::cerr << argv[1] << ": no grid divides the size " << size << "\n";
      return 1;
    }
    std::vector<std::uint8_t> png = encodePng(pixels, size);
    if (png.empty()) {
      std::cerr << "make-icon: libpng could not encode the " << size << " px icon\n";
      return 1;
    }
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    files.emplace_back(std::filesystem::path(argv[3]) / folder / "apps" / "raydeck.png", std::move(png));
  }
  // Drawn even when 64 is not among the sizes asked for, so the source needs a grid whose size
  // divides 64.
  const std::vector<Rgba> windowIcon = drawIcon(icon, kWindowIconSize);
  if (windowIcon.empty()) {
    std::cerr << argv[1] << ": no grid divides the window icon's size " << kWindowIconSize << "\n";
    return 1;
  }
  files.emplace_back(argv[2], windowIconHeader(windowIcon));

  for (const auto& [path, bytes] : files) {
    std::error_code ec;
    // The error code keeps this from throwing and is not examined: if the folder is missing,
    // writeGeneratedFile fails to open the file and reports its path.
    std::filesystem::create_directories(path.parent_path(), ec);
    if (!writeGeneratedFile(path.c_str(), bytes)) return 1;
  }
  return 0;
}
