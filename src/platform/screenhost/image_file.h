// Images for VIEW: a rendered TGA or PNG read into ARGB pixels (fitImage in platform/fit_rect.h
// says where one goes on the screen).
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

#include "platform/fit_rect.h"

namespace raydeck::screenhost {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // ARGB8888, row by row, width*height entries
};

// Reads a TGA or PNG file. Throws FileError (platform/platform.h) with a readable reason for a
// missing or unreadable image.
RgbImage readImage(const std::filesystem::path& file);

// fitImage (platform/fit_rect.h) places such an image in the window.

}  // namespace raydeck::screenhost
