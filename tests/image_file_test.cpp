// Images for VIEW: TGA (as POV-Ray writes it, also under a name with no telling extension)
// and PNG read into ARGB pixels, a clear error for a missing or broken image, and the
// letterboxed rectangle an image is scaled into.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/png_image.h"
#include "platform/screenhost/image_file.h"

namespace raydeck::screenhost {
namespace {

namespace fs = std::filesystem;

class ImageFile : public ::testing::Test {
 protected:
  fs::path folder = fs::temp_directory_path() / ("image-file-test-" + std::to_string(::getpid()));
  void SetUp() override { fs::create_directories(folder); }
  void TearDown() override { fs::remove_all(folder); }

  // An uncompressed 24-bit TGA, bottom row first as POV-Ray writes it: 3x2, the top row red,
  // green, blue and the bottom row white, black, brown.
  fs::path writeTga(const std::string& name) const {
    std::vector<std::uint8_t> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 2, 0, 24, 0};
    const std::uint8_t bottom[] = {255, 255, 255, 0, 0, 0, 0, 85, 170};  // B, G, R
    const std::uint8_t top[] = {0, 0, 255, 0, 255, 0, 255, 0, 0};
    bytes.insert(bytes.end(), std::begin(bottom), std::end(bottom));
    bytes.insert(bytes.end(), std::begin(top), std::end(top));
    return write(name, bytes);
  }
  fs::path write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return folder / name;
  }
};

constexpr std::uint32_t kTgaPixels[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFFAA5500};

TEST_F(ImageFile, ReadsATgaWhateverItsNameSays) {
  // TGA has no magic number: by its extension in any case, and by default without one.
  for (const char* name : {"scene.tga", "SCENE.TGA", "scene", "scene.out"}) {
    const RgbImage image = readImage(writeTga(name));
    EXPECT_EQ(image.width, 3) << name;
    EXPECT_EQ(image.height, 2) << name;
    EXPECT_EQ(image.pixels, std::vector<std::uint32_t>(std::begin(kTgaPixels), std::end(kTgaPixels))) << name;
  }
}

TEST_F(ImageFile, ReadsAPngEvenUnderAnotherName) {
  IndexedImage png;
  png.width = 2;
  png.height = 1;
  png.pixels = {0, 1};
  png.palette = {{0x00, 0x00, 0xAA}, {0xFF, 0xFF, 0x55}};
  for (const char* name : {"shot.png", "shot.img"}) {
    writeIndexedPng(folder / name, png);
    const RgbImage image = readImage(folder / name);
    ASSERT_EQ(image.width, 2) << name;
    ASSERT_EQ(image.height, 1) << name;
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{0xFF0000AA, 0xFFFFFF55})) << name;
  }
}

TEST_F(ImageFile, ReadsWhatPovrayRenders) {
  if (std::system("command -v povray >/dev/null 2>&1") != 0) GTEST_SKIP() << "povray is not installed";
  std::ofstream(folder / "red.pov") << "background { rgb <1, 0, 0> }\ncamera { location <0, 0, -5> look_at 0 }\n";
  const std::string command = "cd '" + folder.string() + "' && povray +Ired.pov +Ored.tga +FT +W8 +H6 -D -V -GA >/dev/null 2>&1 </dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const RgbImage image = readImage(folder / "red.tga");
  EXPECT_EQ(image.width, 8);
  EXPECT_EQ(image.height, 6);
  for (std::uint32_t pixel : image.pixels) ASSERT_EQ(pixel, 0xFFFF0000u);
}

TEST_F(ImageFile, AMissingOrBrokenImageIsAFileErrorWithAReason) {
  write("empty.tga", {});
  write("text.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
  write("cut.tga", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 100, 0, 24, 0, 1, 2, 3});
  write("noise", {'#', '!', '/', 'b', 'i', 'n'});
  fs::create_directories(folder / "folder.tga");
  struct Case {
    const char* name;
    const char* reason;
  };
  const Case cases[] = {
      {"missing.tga", "File not found"},
      {"empty.tga", "not a readable TGA or PNG image"},
      {"text.png", "not a readable TGA or PNG image"},
      {"cut.tga", "not a readable TGA or PNG image"},
      {"noise", "not a readable TGA or PNG image"},
      {"folder.tga", "is a folder"},
  };
  for (const Case& c : cases) {
    try {
      const RgbImage image = readImage(folder / c.name);
      ADD_FAILURE() << c.name << " read as " << image.width << "x" << image.height;
    } catch (const FileError& error) {
      EXPECT_EQ(error.file(), (folder / c.name).string());
      EXPECT_NE(error.reason().find(c.reason), std::string::npos) << c.name << ": " << error.reason();
    }
  }
}

TEST(FitImage, TheLargestCentredRectangleOfTheImagesAspect) {
  struct Case {
    int imageWidth, imageHeight, areaWidth, areaHeight;
    FitRect fit;
  };
  const Case cases[] = {
      {640, 480, 640, 480, {0, 0, 640, 480}},      // the same size
      {320, 240, 640, 480, {0, 0, 640, 480}},      // scaled up
      {800, 600, 640, 480, {0, 0, 640, 480}},      // scaled down
      {640, 240, 640, 480, {0, 120, 640, 240}},    // wide: bars above and below
      {240, 480, 640, 480, {200, 0, 240, 480}},    // tall: bars at the sides
      {1920, 1080, 640, 480, {0, 60, 640, 360}},
      {1, 1, 640, 480, {80, 0, 480, 480}},
      {10000, 1, 640, 480, {0, 239, 640, 1}},      // never thinner than a pixel
      {0, 480, 640, 480, {320, 240, 0, 0}},        // no image: nothing to draw
      {640, 480, 0, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(fitImage(c.imageWidth, c.imageHeight, c.areaWidth, c.areaHeight), c.fit)
        << c.imageWidth << "x" << c.imageHeight << " in " << c.areaWidth << "x" << c.areaHeight;
}

}  // namespace
}  // namespace raydeck::screenhost
