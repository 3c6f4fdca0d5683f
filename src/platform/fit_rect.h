// Where a picture goes in a larger or smaller area with its aspect kept: the window's VIEW
// image and any letterboxed picture use this one calculation.
#pragma once

#include <algorithm>

namespace raydeck {

// The largest rectangle of the image's aspect that fits in the area, centred (letterboxed).
// An empty image or area gives an empty rectangle at the area's centre.
struct FitRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const FitRect&) const = default;
};

inline FitRect fitImage(int imageWidth, int imageHeight, int areaWidth, int areaHeight) {
  if (imageWidth <= 0 || imageHeight <= 0 || areaWidth <= 0 || areaHeight <= 0)
    return {std::max(areaWidth, 0) / 2, std::max(areaHeight, 0) / 2, 0, 0};
  // Compare the aspects without rounding: the image is wider than the area or not.
  const long long wide = static_cast<long long>(imageWidth) * areaHeight;
  const long long tall = static_cast<long long>(imageHeight) * areaWidth;
  int width = areaWidth, height = areaHeight;
  if (wide >= tall) {
    height = static_cast<int>((static_cast<long long>(areaWidth) * imageHeight + imageWidth / 2) / imageWidth);
  } else {
    width = static_cast<int>((static_cast<long long>(areaHeight) * imageWidth + imageHeight / 2) / imageHeight);
  }
  width = std::clamp(width, 1, areaWidth);
  height = std::clamp(height, 1, areaHeight);
  return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

}  // namespace raydeck
