// Joining the bands of a farm render into the one image the render line names. Each band is a
// full-size image from POV-Ray's +sr/+er (black outside its rows), or a Targa cut down to its
// own rows on the host; the joined image takes every row from the band that rendered it.
//
// Choices:
// - Targa as POV-Ray writes it (uncompressed, type 2, either row order): the first band's file
//   gives the frame (header, ID field, the extension area with its date, the footer) and only
//   the pixel rows come from the bands, so header and pixels equal a render on one machine. A
//   cut band keeps POV-Ray's header (the whole image's size) and what follows the pixels, with
//   only its own rows between, in the file's row order.
// - PNG through libpng, read without transformations and written with the same header (size,
//   bit depth, colour type) and gamma, so the decoded pixels equal a render on one machine.
// - Whole or not at all: the image is written beside the target under a temporary name and
//   renamed over it only when complete; a band that does not match (another size or format, cut
//   short) fails the join with a message naming it and leaves an existing image as it was.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "launcher/render_bands.h"

namespace raydeck::launcher {

struct BandImage {
  std::filesystem::path file;
  RenderBand rows;  // 1-based, inclusive
  bool onlyItsRows = false;  // a Targa holding only these rows
};

// Joins the bands into `target`. Returns an error message, or nullopt when the image is written.
std::optional<std::string> joinBands(const std::vector<BandImage>& bands, ImageFormat format, int width, int height,
                                     const std::filesystem::path& target);

// Moves a finished file onto `target` whole: copied beside it under a temporary name, then
// renamed. An error message, or nullopt.
std::optional<std::string> placeWhole(const std::filesystem::path& finished, const std::filesystem::path& target);

}  // namespace raydeck::launcher
