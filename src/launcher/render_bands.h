// Which POV-Ray renders can be shared out to a farm, and how: a still image in bands of whole
// rows, an animation by frames. A band's first row is a multiple of POV-Ray's render block
// size (32 rows): bands cut there join byte-exact, anti-aliasing included, bands cut elsewhere
// differ at their edges.
//
// Choices:
// - Every band renders with the same effective options as the render on this machine: the
//   command's own switches in their order, the INI file POV-Ray would read here sent along,
//   and the size and format made explicit; then -d (nothing can be displayed remotely) and
//   +wt1, since one work thread renders the same bytes every time.
// - A render the farm cannot split exactly stays here, with the reason in one line: radiosity
//   in the scene or its includes (its bands do not join), no output file (-f), continue trace
//   (+c), an INI file among the arguments (it may set anything), a partial render of its own,
//   an image format other than uncompressed Targa and PNG.
// - One band per job slot. Every band costs POV-Ray's start and, above all, the writing of a
//   whole-size image (+sr/+er still converts every pixel of the frame: about 2 s at 3840 X 2880),
//   so more bands than slots cost more than they even out. Rows differ in cost, so bands of equal
//   height are not equal work: a low-resolution render of the image in slices (costProbe)
//   measures where the cost lies, and balanceRows cuts bands of equal measured cost.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace raydeck::launcher {

enum class ImageFormat { Targa, Png };

// One job: rows first..last (1-based, as +sr/+er take them) of a still, or frames of an animation.
struct RenderBand {
  int first = 1;
  int last = 1;
};

struct FarmRender {
  std::filesystem::path scene;                       // the scene file on this machine
  std::filesystem::path image;                       // where POV-Ray 3.7 would write the image (a still)
  std::filesystem::path imageFolder;                 // the folder the image or the frames go to
  std::string imageStem;                             // the frames' name before their number
  ImageFormat format = ImageFormat::Targa;
  int width = 0;
  int height = 0;
  bool animation = false;
  int finalFrame = 1;                                // an animation's +kff, for the width of frame numbers
  std::vector<std::filesystem::path> libraryFolders; // +l folders, sent along as library1, library2, ...
  std::optional<std::filesystem::path> iniFile;      // the INI file POV-Ray reads here, if any
  // The switches of every band, before its own (+sr/+er or +sf/+ef, +o); names are those the
  // band's work folder holds.
  std::vector<std::string> bandSwitches;
  std::vector<RenderBand> bands;
  std::vector<std::string> notes;                    // lines for the console before the render
};

struct StaysLocal {
  std::string reason;  // one line
};

// What the planner needs of the host.
struct RenderContext {
  std::filesystem::path folder;  // where POV-Ray runs
  std::function<std::optional<std::string>(std::string_view)> environment;
  int slots = 1;                 // the farm's job slots
};

// `words`: a plain POV-Ray command as HostCommand::povrayWords gives it (program first).
std::variant<FarmRender, StaysLocal> planFarmRender(const std::vector<std::string>& words, const RenderContext& context);

// Whole 32-row blocks of `height` rows shared out over `count` bands, as evenly as they go.
std::vector<RenderBand> splitRows(int height, int count);
// The image's cost measured slice by slice: rows `rows` (of the full image) took `cost`.
struct MeasuredRows {
  RenderBand rows;
  double cost = 0;
};

// Whole 32-row blocks of `height` rows in `count` bands of about the same measured cost (each
// slice's cost spread evenly over its rows); without usable measures, splitRows.
std::vector<RenderBand> balanceRows(int height, int count, const std::vector<MeasuredRows>& measured);

// A render of the image at an eighth of its size, in slices of whole blocks, each rendered and
// timed by itself: `slices` are the full image's rows, `probeRows` the same rows in the small one.
struct CostProbe {
  int width = 1;
  int height = 1;
  std::vector<RenderBand> slices;
  std::vector<RenderBand> probeRows;
};
// Empty slices when the image is too small to be worth measuring.
CostProbe costProbe(int width, int height, int maxSlices);

// Frames first..last in `count` runs.
std::vector<RenderBand> splitFrames(int first, int last, int count);

// Does the scene text (or any file it includes, found by `findInclude`) use radiosity?
bool usesRadiosity(const std::filesystem::path& scene,
                   const std::function<std::optional<std::filesystem::path>(std::string_view)>& findInclude);

// The INI file POV-Ray 3.7 reads in `folder`: $POVINI, ./povray.ini, ~/.povray/3.7/povray.ini,
// /etc/povray/3.7/povray.ini, the first that exists.
std::optional<std::filesystem::path> effectiveIniFile(const RenderContext& context);

}  // namespace raydeck::launcher
