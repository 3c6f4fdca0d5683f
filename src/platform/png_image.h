// Indexed (palette) PNG files: the replay driver's shots and the tests' golden screenshots.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace raydeck {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;                  // one palette index per pixel, row by row
  std::vector<std::array<std::uint8_t, 3>> palette;  // red, green, blue
};

// Colour type 3, 8 bits per pixel. Throws FileError when the file cannot be written.
void writeIndexedPng(const std::filesystem::path& file, const IndexedImage& image);
// Reads a colour type 3 PNG back; throws FileError for a missing or different file.
IndexedImage readIndexedPng(const std::filesystem::path& file);

}  // namespace raydeck
