#include "platform/screenhost/image_file.h"

#include "platform/platform.h"

namespace raydeck::screenhost {

RgbImage readImage(const std::filesystem::path& file) { throw FileError(file.string(), "not built yet"); }

FitRect fitImage(int imageWidth, int imageHeight, int areaWidth, int areaHeight) { return {}; }

}  // namespace raydeck::screenhost
