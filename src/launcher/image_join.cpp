/*
 * Puts the bands of a render together into one image file, Targa or PNG, and can also place an
 * already finished file. The first band supplies the frame, meaning the header and layout; then
 * each band's own rows are copied over it at their place in the whole image. Functions that can
 * fail return an error text, and nullopt means success. Results go to a temporary file beside the
 * target and are renamed onto it at the end, so a failure while joining or writing leaves an
 * earlier target as it was.
 */
#include "launcher/image_join.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>

namespace raydeck::launcher {

namespace {

namespace fs = std::filesystem;

// Opening at the end lets tellg give the size, so the buffer is made once and filled by one read.
// On an error, bytes may already have been resized and must not be used.
std::optional<std::string> readBytes(const fs::path& file, std::string& bytes) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return "cannot read " + file.string();
  bytes.resize(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return "cannot read " + file.string();
  return std::nullopt;
}

// A name beside `target` that no other file has.
fs::path temporaryBeside(const fs::path& target) {
  std::random_device seed;
  std::mt19937 random(seed());
  for (;;) {
    // The same folder means the same file system, which the final rename needs to replace the
    // target in one step.
    const fs::path candidate =
        target.parent_path() / ("." + target.filename().string() + ".joining-" + std::to_string(random() % 1000000));
    std::error_code ec;
    if (!fs::exists(candidate, ec)) return candidate;
  }
}

std::optional<std::string> writeWhole(const fs::path& target, const std::string& bytes) {
  const fs::path temporary = temporaryBeside(target);
  {
    std::ofstream out(temporary, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test, because buffered bytes may reach the disk only now and a full disk
    // would show up here.
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return "cannot write " + target.string();
    }
  }
  std::error_code ec;
  fs::rename(temporary, target, ec);
  if (ec) {
    fs::remove(temporary, ec);
    return "cannot write " + target.string() + ": " + ec.message();
  }
  return std::nullopt;
}

// Targa stores numbers low byte first: 0x80, 0x02 is 0x0280, or 640. The caller must have checked
// that both bytes exist.
unsigned word16(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

struct TargaLayout {
  std::size_t pixels = 0;  // offset of the first pixel
  std::size_t rowBytes = 0;
  std::size_t end = 0;     // offset after the last pixel the file holds
  bool topFirst = false;
};

// `rowsHeld`: the rows the file holds, the whole height or a cut band's.
std::optional<std::string> targaLayout(const std::string& bytes, const fs::path& file, int width, int height,
                                       int rowsHeld, TargaLayout& layout) {
  // The fixed Targa header is 18 bytes, so the fields read below lie inside the file once this has
  // passed.
  if (bytes.size() < 18) return file.filename().string() + " is cut short";
  const unsigned idLength = static_cast<unsigned char>(bytes[0]);
  const unsigned mapType = static_cast<unsigned char>(bytes[1]);
  const unsigned type = static_cast<unsigned char>(bytes[2]);
  const unsigned depth = static_cast<unsigned char>(bytes[16]);
  if (mapType != 0 || type != 2 || (depth != 24 && depth != 32))
    return file.filename().string() + " is not an uncompressed true-colour Targa image";
  // The header has to state the whole image's size even for a cut band, whose file holds fewer
  // rows than that.
  if (static_cast<int>(word16(bytes, 12)) != width || static_cast<int>(word16(bytes, 14)) != height)
    return file.filename().string() + " is " + std::to_string(word16(bytes, 12)) + "x" + std::to_string(word16(bytes, 14)) +
           ", not " + std::to_string(width) + "x" + std::to_string(height);
  // With no colour map allowed, only the optional image ID stands between header and pixels. Its
  // length is one byte, so the pixels start at 18 to 273.
  layout.pixels = 18 + idLength;
  layout.rowBytes = static_cast<std::size_t>(width) * depth / 8;
  // This bit of the descriptor says that the rows run from the top down; without it the bottom row
  // comes first.
  layout.topFirst = (static_cast<unsigned char>(bytes[17]) & 0x20) != 0;
  layout.end = layout.pixels + layout.rowBytes * static_cast<std::size_t>(rowsHeld);
  // A longer file passes, since Targa allows further data, such as a footer, after the pixels.
  if (bytes.size() < layout.end) return file.filename().string() + " is cut short";
  return std::nullopt;
}

// Band rows count from 1 and include both ends: a cut band of rows 101 to 200 holds 100. A last
// row below the image counts only down to the image's height, and a range wholly outside it gives
// 0.
int rowsHeld(const BandImage& band, int height) {
  return band.onlyItsRows ? std::clamp(std::min(band.rows.last, height) - band.rows.first + 1, 0, height) : height;
}

std::optional<std::string> joinTarga(const std::vector<BandImage>& bands, int width, int height, const fs::path& target) {
  std::string first;
  if (auto error = readBytes(bands.front().file, first)) return error;
  TargaLayout frame;
  if (auto error = targaLayout(first, bands.front().file, width, height, rowsHeld(bands.front(), height), frame))
    return error;
  // The first band's header and what follows its pixels, around the whole image's rows.
  const std::size_t pixelBytes = frame.rowBytes * static_cast<std::size_t>(height);
  std::string joined = first.substr(0, frame.pixels);
  // Rows that no band covers stay zero.
  joined.append(pixelBytes, '\0');
  // The layout check has proved that frame.end is not past the end of the first file; append would
  // throw otherwise.
  joined.append(first, frame.end);
  for (const BandImage& band : bands) {
    std::string bytes;
    if (auto error = readBytes(band.file, bytes)) return error;
    TargaLayout layout;
    if (auto error = targaLayout(bytes, band.file, width, height, rowsHeld(band, height), layout)) return error;
    // Equal row lengths are needed because rows are copied as raw bytes, and an equal row order
    // because one fileRow is used for the joined image and for uncut bands alike.
    if (layout.rowBytes != frame.rowBytes || layout.topFirst != frame.topFirst)
      return band.file.filename().string() + " has another pixel layout than the first band";
    for (int row = band.rows.first - 1; row < band.rows.last && row < height; ++row) {
      // Here row counts from 0 at the top. In a bottom-first image 480 high, row 100 is file row
      // 379; a cut band of rows 101 to 200 holds it as its row 99, the last one in its file.
      // Top-first, the same band holds it as row 0.
      const int fileRow = frame.topFirst ? row : height - 1 - row;
      // A cut band holds its rows from its first in the file's order.
      const int heldRow = !band.onlyItsRows ? fileRow : frame.topFirst ? row - (band.rows.first - 1) : band.rows.last - 1 - row;
      // Old and new parts are equally long, so the offsets of the other rows do not shift. Each
      // file uses its own pixel offset, as image IDs may differ in length.
      joined.replace(frame.pixels + static_cast<std::size_t>(fileRow) * frame.rowBytes, frame.rowBytes, bytes,
                     layout.pixels + static_cast<std::size_t>(heldRow) * layout.rowBytes, layout.rowBytes);
    }
  }
  return writeWhole(target, joined);
}

// libpng's messages stay out of the console: the join reports what failed itself.
void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
// A warning is dropped and libpng carries on; only errors end the read or write.
void quietWarning(png_structp, png_const_charp) {}

// Rows are kept as libpng delivers them, with no conversion asked for, so depth and colour type
// must accompany them to the writer.
struct PngPixels {
  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
  bool hasGamma = false;
  double gamma = 0;
  std::vector<std::vector<png_byte>> rows;
};

std::optional<std::string> readPng(const fs::path& file, PngPixels& image) {
  FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return "cannot read " + file.string();
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Declared ahead of setjmp on purpose: a longjmp runs no destructors, so a vector created after
  // that point could be lost on an error.
  std::vector<png_bytep> pointers;
  // One exit for two cases: libpng could not be set up, or a later call failed and jumped back
  // here, making setjmp return 1. New libpng calls belong below this line and before the
  // structures are destroyed.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
    return file.filename().string() + " is not a whole PNG image";
  }
  png_init_io(png, in);
  png_read_info(png, info);
  png_get_IHDR(png, info, &image.width, &image.height, &image.depth, &image.colourType, &image.interlace, nullptr, nullptr);
  image.hasGamma = png_get_gAMA(png, info, &image.gamma) != 0;
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  // The row length is known only after png_read_info. An 8-bit RGB image 640 wide needs 1920 bytes
  // a row, a 16-bit one 3840.
  image.rows.assign(image.height, std::vector<png_byte>(rowBytes));
  for (auto& row : image.rows) pointers.push_back(row.data());
  png_read_image(png, pointers.data());
  // Reads on to the closing chunk, so a file that breaks off after its pixels is refused too.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(in);
  return std::nullopt;
}

std::optional<std::string> writePng(const fs::path& target, const PngPixels& image) {
  const fs::path temporary = temporaryBeside(target);
  FILE* out = std::fopen(temporary.c_str(), "wb");
  if (!out) return "cannot write " + target.string();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_bytep> pointers;
  // libpng's signature wants non-const rows, but writing does not change them.
  for (const auto& row : image.rows) pointers.push_back(const_cast<png_bytep>(row.data()));
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return "cannot write " + target.string();
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, image.width, image.height, image.depth, image.colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (image.hasGamma) png_set_gAMA(png, info, image.gamma);
  png_write_info(png, info);
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // fclose writes out what is still buffered and can fail doing so; the rename happens only if it
  // succeeded.
  const bool closed = std::fclose(out) == 0;
  std::error_code ec;
  if (closed) fs::rename(temporary, target, ec);
  if (!closed || ec) {
    fs::remove(temporary, ec);
    return "cannot write " + target.string();
  }
  return std::nullopt;
}

// Each band file must have the full height here, as onlyItsRows is not consulted. Rows that no
// band covers keep the first band's pixels, and where bands overlap the later one wins.
std::optional<std::string> joinPng(const std::vector<BandImage>& bands, int width, int height, const fs::path& target) {
  PngPixels joined;
  if (auto error = readPng(bands.front().file, joined)) return error;
  for (const BandImage& band : bands) {
    PngPixels image;
    if (auto error = readPng(band.file, image)) return error;
    if (static_cast<int>(image.width) != width || static_cast<int>(image.height) != height)
      return band.file.filename().string() + " is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
             ", not " + std::to_string(width) + "x" + std::to_string(height);
    // The same depth, colour type and width give equal row lengths, so whole rows can change
    // hands.
    if (image.depth != joined.depth || image.colourType != joined.colourType || image.interlace != PNG_INTERLACE_NONE)
      return band.file.filename().string() + " has another pixel layout than the first band";
    // The first round checks the first band, and with it the size of joined, before any row is
    // stored. The moved rows are not missed, since image is dropped after each round.
    for (int row = band.rows.first - 1; row < band.rows.last && row < height; ++row)
      joined.rows[static_cast<std::size_t>(row)] = std::move(image.rows[static_cast<std::size_t>(row)]);
  }
  return writePng(target, joined);
}

}  // namespace

std::optional<std::string> joinBands(const std::vector<BandImage>& bands, ImageFormat format, int width, int height,
                                     const fs::path& target) {
  // Both joiners call bands.front(), which must not happen on an empty list.
  if (bands.empty()) return std::string("no band to join");
  return format == ImageFormat::Png ? joinPng(bands, width, height, target) : joinTarga(bands, width, height, target);
}

// Copies instead of renaming, so the finished file stays and may be on another file system. It is
// read in full before the target is touched.
std::optional<std::string> placeWhole(const fs::path& finished, const fs::path& target) {
  std::string bytes;
  if (auto error = readBytes(finished, bytes)) return error;
  return writeWhole(target, bytes);
}

}  // namespace raydeck::launcher
