// Images for VIEW: a rendered TGA or PNG read into ARGB pixels, and where it goes on the screen.
//
// Choices:
// - Decoding is SDL2_image's. TGA has no magic number, so the type is taken from the name's
//   extension (.tga, .png, and whatever else SDL2_image names), and a name whose extension says
//   nothing is tried as TGA: POV-Ray's default output.
// - This module is its own library (raydeck_image_file) so the text screen stays free of SDL.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace raydeck::screenhost {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // ARGB8888, row by row, width*height entries
};

// Reads a TGA or PNG file. Throws FileError (platform/platform.h) with a readable reason for a
// missing or unreadable image.
RgbImage readImage(const std::filesystem::path& file);

// The largest rectangle of the image's aspect that fits in the area, centred (letterboxed).
// An empty image or area gives an empty rectangle at the area's centre.
struct FitRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const FitRect&) const = default;
};
FitRect fitImage(int imageWidth, int imageHeight, int areaWidth, int areaHeight);

}  // namespace raydeck::screenhost
