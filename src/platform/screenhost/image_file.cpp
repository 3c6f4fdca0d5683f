#include "platform/screenhost/image_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace raydeck::screenhost {

namespace {

namespace fs = std::filesystem;

// SDL2_image's type names for the extensions a render or a scene folder holds. An extension
// not named here says nothing about the content.
const char* typeOfExtension(const fs::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  struct Known {
    const char* extension;
    const char* type;
  };
  static constexpr Known kKnown[] = {{".tga", "TGA"}, {".png", "PNG"}, {".bmp", "BMP"}, {".jpg", "JPG"},
                                     {".jpeg", "JPG"}, {".ppm", "PNM"}, {".pgm", "PNM"}, {".pbm", "PNM"},
                                     {".gif", "GIF"}};
  for (const Known& known : kKnown)
    if (extension == known.extension) return known.type;
  return nullptr;
}

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// SDL2_image reads an uncompressed TGA that ends early as if the rest were black; a file cut
// short (a full disk, a crash while writing) is refused instead. Returns the reason, or "".
std::string uncompressedTgaShortfall(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::uint8_t header[18] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return "";
  const int imageType = header[2];
  if (imageType < 1 || imageType > 3) return "";  // RLE or not a TGA at all
  auto word = [&](int at) { return static_cast<std::uint64_t>(header[at] | header[at + 1] << 8); };
  const std::uint64_t colourMap = header[1] ? word(5) * ((header[7] + 7u) / 8u) : 0;
  const std::uint64_t needed = 18 + header[0] + colourMap + word(12) * word(14) * ((header[16] + 7u) / 8u);
  std::error_code ec;
  const std::uint64_t size = fs::file_size(file, ec);
  if (ec || size >= needed) return "";
  return "the image is cut short: " + std::to_string(size) + " of its " + std::to_string(needed) + " bytes";
}

Surface load(const fs::path& file, const char* type) {
  SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb");
  if (!source) return nullptr;
  // freesrc 1: the stream is closed whatever happens.
  return Surface(type ? IMG_LoadTyped_RW(source, 1, type) : IMG_Load_RW(source, 1));
}

}  // namespace

RgbImage readImage(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status)) throw FileError(file.string(), "File not found");
  if (fs::is_directory(status)) throw FileError(file.string(), "is a folder, not an image");

  const char* type = typeOfExtension(file);
  Surface surface = load(file, type);
  bool asTga = type && std::strcmp(type, "TGA") == 0;
  // No telling extension: whatever announces itself by its content, else POV-Ray's TGA.
  if (!surface && !type) {
    surface = load(file, "TGA");
    asTga = true;
  }
  if (surface && asTga) {
    if (const std::string shortfall = uncompressedTgaShortfall(file); !shortfall.empty())
      throw FileError(file.string(), "not a readable TGA or PNG image (" + shortfall + ")");
  }
  if (!surface) throw FileError(file.string(), std::string("not a readable TGA or PNG image (") + IMG_GetError() + ")");

  Surface argb(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) throw FileError(file.string(), std::string("cannot convert the image: ") + SDL_GetError());
  if (argb->w <= 0 || argb->h <= 0) throw FileError(file.string(), "the image is empty");
  RgbImage image;
  image.width = argb->w;
  image.height = argb->h;
  image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  if (SDL_MUSTLOCK(argb.get())) SDL_LockSurface(argb.get());
  for (int y = 0; y < image.height; ++y)
    std::memcpy(&image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width)],
                static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch,
                static_cast<std::size_t>(image.width) * sizeof(std::uint32_t));
  if (SDL_MUSTLOCK(argb.get())) SDL_UnlockSurface(argb.get());
  return image;
}

}  // namespace raydeck::screenhost
