/*
 * Writes and reads 8-bit palette PNGs through libpng, with one byte per pixel on both sides. Each
 * function opens the file, creates libpng's two structs, sets the error jump and only then starts
 * the transfer, since a libpng error jumps back to that point. There the structs are freed and the
 * error leaves as a FileError, while the stream closes through its owner.
 */
#include "platform/png_image.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include "platform/platform.h"

namespace raydeck {

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

void writeIndexedPng(const std::filesystem::path& file, const IndexedImage& image) {
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
  if (!out) throw FileError(file.string(), "cannot create the image");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    // Also reached when png itself is null, which libpng's destroy function accepts.
    png_destroy_write_struct(&png, nullptr);
    throw FileError(file.string(), "out of memory");
  }
  // setjmp returns 0 at first; a libpng error in any later call returns here with a nonzero value.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw FileError(file.string(), "cannot write the image");
  }
  png_init_io(png, out.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (const auto& c : image.palette) palette.push_back(png_color{c[0], c[1], c[2]});
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(png, info);
  // Rows lie back to back without padding: at width 640, row 2 starts at byte 1280.
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, image.pixels.data() + static_cast<std::size_t>(y) * image.width);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

IndexedImage readIndexedPng(const std::filesystem::path& file) {
  std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
  if (!in) throw FileError(file.string(), "File not found");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    throw FileError(file.string(), "out of memory");
  }
  IndexedImage image;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw FileError(file.string(), "not a readable PNG");
  }
  png_init_io(png, in.get());
  png_read_info(png, info);
  // Checked before the buffer is sized at one byte per pixel: a 640-pixel row of 8-bit RGB would
  // need 1920 bytes, not 640.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw FileError(file.string(), "not an 8-bit indexed PNG");
  }
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  png_colorp palette = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &palette, &count);
  // The entries belong to libpng's info struct, so they are copied before it is destroyed.
  for (int i = 0; i < count; ++i) image.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y)
    png_read_row(png, image.pixels.data() + static_cast<std::size_t>(y) * image.width, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}

}  // namespace raydeck
