/*
 * Decides whether a POV-Ray command can be shared out, and cuts the work into jobs. planFarmRender
 * lays the INI file's settings over POV-Ray's defaults and the command's switches over both, gives
 * up with a reason at an obstacle, and otherwise fills a plan whose bands come from splitRows for
 * a still or splitFrames for an animation. costProbe and balanceRows serve a second way of cutting
 * a still: the probe's slices are rendered and timed elsewhere, and their costs come back as
 * MeasuredRows. No state is kept between calls, and INI and scene files are read afresh each time.
 */
#include "launcher/render_bands.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/dos_world.h"

namespace raydeck::launcher {

namespace {

namespace fs = std::filesystem;

// Cuts of a still fall only on multiples of this, so a band can start at row 1, 33, 65 and so on.
// splitRows and balanceRows both count in these blocks and turn them into rows at the end.
constexpr int kBlockRows = 32;

std::string lower(std::string_view text) { return dosworld::lowerCase(std::string(text)); }

// A file that cannot be opened reads as empty text: an INI file without settings, or a scene
// without radiosity and includes.
std::string readText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A path as the switch holds it: POV-Ray's double quotes taken off.
std::string unquoted(std::string_view text) {
  // The length test keeps a lone quote from being taken as both the opening and the closing one.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return std::string(text.substr(1, text.size() - 2));
  return std::string(text);
}

// A relative name for a POV-Ray switch: double quotes where 3.7 would split it.
std::string povrayName(const std::string& name) {
  const bool safe = std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~';
  });
  return safe ? name : "\"" + name + "\"";
}

// Digits only, and at most six of them, so the sum cannot overflow an int. A sign, a decimal point
// or empty text gives nullopt.
std::optional<int> number(std::string_view text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The settings of an INI file that decide how a render is split: key (lower case) to value.
std::vector<std::pair<std::string, std::string>> iniSettings(const fs::path& file) {
  std::vector<std::pair<std::string, std::string>> settings;
  std::istringstream lines(readText(file));
  std::string line;
  while (std::getline(lines, line)) {
    if (const std::size_t semicolon = line.find(';'); semicolon != std::string::npos) line.resize(semicolon);
    auto trim = [](std::string text) {
      // The file is read as binary, so a DOS line end leaves a '\r' behind; untrimmed, "640\r"
      // would not pass number().
      const auto first = text.find_first_not_of(" \t\r");
      if (first == std::string::npos) return std::string();
      return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
    };
    line = trim(line);
    // A section is read only when it is asked for; what follows the first one is not ours.
    if (!line.empty() && line.front() == '[') break;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    // Repeated keys stay in file order. planFarmRender walks the list from the top, so the last
    // width wins, while several library_path lines each add a folder.
    settings.emplace_back(lower(trim(line.substr(0, equals))), trim(line.substr(equals + 1)));
  }
  return settings;
}

bool isTrue(std::string_view value) {
  const std::string v = lower(value);
  return v == "on" || v == "true" || v == "yes" || v == "1";
}

// The extension 3.7 gives an image of this format, and the rule for the output name: a trailing
// extension is kept only when it is that one in lower case, else the extension is added.
std::string extensionOf(ImageFormat format) { return format == ImageFormat::Png ? ".png" : ".tga"; }

// For Targa, "view" becomes "view.tga", "view.tga" stays, and "view.TGA" becomes "view.TGA.tga".
fs::path outputName(const fs::path& named, ImageFormat format) {
  const std::string name = named.filename().string();
  if (name.ends_with(extensionOf(format))) return named;
  return fs::path(named.string() + extensionOf(format));
}

// Identifier characters, for telling "radiosity" from "no_radiosity".
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The scene text without comments; string contents kept apart so that include names are found.
struct SceneScan {
  bool radiosity = false;
  std::vector<std::string> includes;
};

// Copies the text into `code` with comments dropped and each string reduced to an empty pair of
// quotes, then looks for the word in `code` alone. A string is consumed whole, so a "//" inside it
// starts no comment, and "radiosity" inside it does not count.
SceneScan scanScene(const std::string& text) {
  SceneScan scan;
  std::string code;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 2, "//") == 0) {
      // Stops on the newline, which the next turn copies, so the words on both sides of the
      // comment stay apart.
      i = text.find('\n', i);
      if (i == std::string::npos) break;
    } else if (text.compare(i, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", i + 2);
      i = end == std::string::npos ? text.size() : end + 2;
      // The blank stands for the comment, so the words around it do not run together.
      code += ' ';
    } else if (text[i] == '"') {
      const std::size_t end = text.find('"', i + 1);
      const std::string content = text.substr(i + 1, (end == std::string::npos ? text.size() : end) - i - 1);
      // The string right after "#include".
      std::size_t back = code.find_last_not_of(" \t\r\n");
      // `back` is the last character before the string that is not blank. For "#include " it is 7,
      // the final e, and the 8 characters from 0 are compared.
      if (back != std::string::npos && back >= 7 && code.compare(back - 7, 8, "#include") == 0)
        scan.includes.push_back(content);
      code += "\"\"";
      i = end == std::string::npos ? text.size() : end + 1;
    } else {
      code += text[i++];
    }
  }
  // Only the whole word followed by an opening brace counts, with blanks or line ends allowed
  // between. "no_radiosity" fails at the character before, "radiosity_on" at the one after.
  for (std::size_t at = code.find("radiosity"); at != std::string::npos; at = code.find("radiosity", at + 1)) {
    if (at > 0 && isNameChar(code[at - 1])) continue;
    std::size_t next = at + 9;
    if (next < code.size() && isNameChar(code[next])) continue;
    while (next < code.size() && std::isspace(static_cast<unsigned char>(code[next]))) ++next;
    if (next < code.size() && code[next] == '{') scan.radiosity = true;
  }
  return scan;
}

}  // namespace

// 240 rows are 8 blocks, the last one half full. For 3 bands the block edges are 0, 2, 5 and 8,
// which gives rows 1-64, 65-160 and 161-240. Clamping the count to the number of blocks keeps any
// band from being empty, so fewer bands than asked may come back.
std::vector<RenderBand> splitRows(int height, int count) {
  const int blocks = std::max(1, (height + kBlockRows - 1) / kBlockRows);
  count = std::clamp(count, 1, blocks);
  std::vector<RenderBand> bands;
  for (int i = 0; i < count; ++i) {
    const int firstBlock = i * blocks / count;
    const int endBlock = (i + 1) * blocks / count;
    bands.push_back({firstBlock * kBlockRows + 1, std::min(height, endBlock * kBlockRows)});
  }
  return bands;
}

// Spreads the measured cost over the blocks, sums it up from the top, and puts each cut where that
// sum comes nearest to an equal share. The bands cover all rows without gap or overlap, as
// splitRows' do.
std::vector<RenderBand> balanceRows(int height, int count, const std::vector<MeasuredRows>& measured) {
  const int blocks = std::max(1, (height + kBlockRows - 1) / kBlockRows);
  count = std::clamp(count, 1, blocks);
  std::vector<double> blockCost(static_cast<std::size_t>(blocks), 0.0);
  for (const MeasuredRows& slice : measured) {
    const int rows = slice.rows.last - slice.rows.first + 1;
    // Written as a negation so that a cost that is not a number fails too. One unusable slice
    // discards all the measures, because a partial picture would shift the cuts.
    if (rows <= 0 || !(slice.cost >= 0)) return splitRows(height, count);
    for (int b = 0; b < blocks; ++b) {
      // The rows that slice and block have in common; zero or less means none. A slice of rows
      // 1-64 with cost 10 gives blocks 0 and 1 each 10 * 32 / 64 = 5.
      const int overlap = std::min(slice.rows.last, (b + 1) * kBlockRows) - std::max(slice.rows.first, b * kBlockRows + 1) + 1;
      if (overlap > 0) blockCost[static_cast<std::size_t>(b)] += slice.cost * overlap / rows;
    }
  }
  std::vector<double> before(static_cast<std::size_t>(blocks) + 1, 0.0);  // the cost of blocks 0..b-1
  for (int b = 0; b < blocks; ++b) before[b + 1] = before[b] + blockCost[b];
  const double total = before.back();
  if (measured.empty() || !(total > 0)) return splitRows(height, count);
  // Each cut at the block edge nearest to its share of the cost, leaving a block for every band after it.
  std::vector<RenderBand> bands;
  int start = 0;
  for (int k = 1; k <= count; ++k) {
    int end = blocks;
    if (k < count) {
      // With block costs 1, 1, 1, 5 and two bands, the target is 4 and the sums at edges 1 to 3
      // are 1, 2 and 3. Edge 3 is nearest, so the bands are rows 1-96 and 97-128, with costs 3 and
      // 5.
      const double target = total * k / count;
      end = start + 1;
      // The upper limit holds back one block for each later band. On a tie the earlier edge stays,
      // as only a smaller distance replaces it.
      for (int e = start + 1; e <= blocks - (count - k); ++e)
        if (std::abs(before[e] - target) < std::abs(before[end] - target)) end = e;
    }
    bands.push_back({start * kBlockRows + 1, std::min(height, end * kBlockRows)});
    // The next band begins where this one ends; the last band's end is always the last block,
    // whatever the costs.
    start = end;
  }
  return bands;
}

// The small size is rounded to the nearest eighth and is at least 1: 1920 x 1080 gives 240 x 135.
CostProbe costProbe(int width, int height, int maxSlices) {
  constexpr int kScale = 8;
  CostProbe probe;
  probe.width = std::max(1, (width + kScale / 2) / kScale);
  probe.height = std::max(1, (height + kScale / 2) / kScale);
  // At least two rows of the small image a slice: POV-Ray takes +er1 for the whole height.
  const int slices = std::min(maxSlices, probe.height / 2);
  if (slices < 2) return probe;
  // The cut is made on the full image, so slices meet block edges there; splitRows may return
  // fewer than asked when the image has fewer blocks.
  for (const RenderBand& slice : splitRows(height, slices)) {
    // Scales the rows before the slice, then adds one. With 1080 rows and a probe of 135, rows
    // 1-64 become 1-8, and a slice starting at 65 starts at 64 * 135 / 1080 + 1 = 9, so neighbours
    // meet without sharing a row.
    const int first = (slice.first - 1) * probe.height / height + 1;
    const int last = std::max(first + 1, slice.last * probe.height / height);
    probe.slices.push_back(slice);
    probe.probeRows.push_back({first, std::min(last, probe.height)});
  }
  return probe;
}

// Frames 1 to 10 in 3 runs give 1-3, 4-6 and 7-10. The count is clamped so that no run is empty,
// and a last frame before the first is treated as a single frame.
std::vector<RenderBand> splitFrames(int first, int last, int count) {
  const int frames = std::max(1, last - first + 1);
  count = std::clamp(count, 1, frames);
  std::vector<RenderBand> runs;
  for (int i = 0; i < count; ++i) runs.push_back({first + i * frames / count, first + (i + 1) * frames / count - 1});
  return runs;
}

// Works through the scene and its includes with a list of files still to read, and stops at the
// first hit. An include that findInclude cannot locate is passed over.
bool usesRadiosity(const fs::path& scene,
                   const std::function<std::optional<fs::path>(std::string_view)>& findInclude) {
  std::set<fs::path> seen;
  std::vector<fs::path> pending{scene};
  while (!pending.empty()) {
    const fs::path file = pending.back();
    pending.pop_back();
    // Files that include each other would otherwise keep the loop going for ever.
    if (!seen.insert(file).second) continue;
    const SceneScan scan = scanScene(readText(file));
    if (scan.radiosity) return true;
    for (const std::string& name : scan.includes)
      if (const auto found = findInclude(name)) pending.push_back(*found);
  }
  return false;
}

// A POVINI that is set but empty counts as not set. Otherwise the order of the candidates decides,
// and the first regular file wins.
std::optional<fs::path> effectiveIniFile(const RenderContext& context) {
  std::vector<fs::path> candidates;
  if (const auto povini = context.environment("POVINI"); povini && !povini->empty()) {
    // POV-Ray takes $POVINI as it is; a missing file there means no INI file at all.
    const fs::path named = fs::path(*povini).is_absolute() ? fs::path(*povini) : context.folder / *povini;
    std::error_code ec;
    return fs::is_regular_file(named, ec) ? std::optional<fs::path>(named) : std::nullopt;
  }
  candidates.push_back(context.folder / "povray.ini");
  if (const auto home = context.environment("HOME"); home && !home->empty())
    candidates.push_back(fs::path(*home) / ".povray" / "3.7" / "povray.ini");
  candidates.push_back("/etc/povray/3.7/povray.ini");
  for (const fs::path& candidate : candidates) {
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

// Reads the settings first and judges them afterwards, since a later switch can undo an earlier
// one. The cheap checks come before the search for radiosity, which has to read the scene and its
// includes.
std::variant<FarmRender, StaysLocal> planFarmRender(const std::vector<std::string>& words, const RenderContext& context) {
  FarmRender plan;
  plan.iniFile = effectiveIniFile(context);
  // POV-Ray's own defaults, then the INI file's, then the switches.
  int width = 320, height = 240;
  // Empty means a format the farm cannot join, with formatReason saying which. It is not refused
  // at once, because a later +f switch may still name a usable one.
  std::optional<ImageFormat> format = ImageFormat::Png;
  std::string formatReason;
  bool toFile = true, continueTrace = false, display = false;
  std::optional<int> finalFrame, initialFrame, startFrame, endFrame;
  auto takeFormat = [&](std::string_view type) {
    // Only the first letter decides, so "n" and "n16" are both PNG. An empty type, as from a bare
    // +f, keeps the format set before.
    const char letter = type.empty() ? '\0' : static_cast<char>(std::tolower(static_cast<unsigned char>(type[0])));
    if (letter == 't') format = ImageFormat::Targa;
    else if (letter == 'n') format = ImageFormat::Png;
    else if (letter != '\0') {
      format.reset();
      formatReason = letter == 'c' ? "compressed Targa" : "this image format";
    }
  };
  if (plan.iniFile) {
    for (const auto& [key, value] : iniSettings(*plan.iniFile)) {
      if (key == "width") width = number(value).value_or(width);
      else if (key == "height") height = number(value).value_or(height);
      else if (key == "output_file_type") takeFormat(value);
      else if (key == "output_to_file") toFile = isTrue(value);
      else if (key == "continue_trace") continueTrace = isTrue(value);
      else if (key == "final_frame") finalFrame = number(value);
      else if (key == "initial_frame") initialFrame = number(value);
    }
  }
  std::optional<fs::path> scene, output;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    // A word without a sign is taken as the scene when it ends in .pov and no scene is known yet;
    // any other is taken for an INI file.
    if (word.size() < 2 || (word[0] != '+' && word[0] != '-')) {
      if (lower(unquoted(word)).ends_with(".pov") && !scene) {
        // Joining with `/` lets an absolute path replace the folder, so both kinds of name work
        // here and for the other path switches.
        scene = context.folder / unquoted(word);
        continue;
      }
      return StaysLocal{"an INI file among the arguments (" + word + ") renders on this machine"};
    }
    const bool on = word[0] == '+';
    const std::string key = lower(word.substr(1));
    // Taken from the word itself and not from `key`, because file names must keep their letter
    // case.
    const std::string value = unquoted(std::string_view(word).substr(2));
    const char letter = key[0];
    // The scene switch is left out of bandSwitches here; one with the bare file name is put in
    // front of them at the end.
    if (letter == 'i') {
      scene = context.folder / value;
      continue;
    }
    if (letter == 'o') {
      if (value == "-") return StaysLocal{"an image written to standard output renders on this machine"};
      output = context.folder / value;
      continue;
    }
    if (letter == 'l') {
      plan.libraryFolders.push_back(context.folder / value);
      // Keeps the sign but swaps the path for the folder's name in the band's work folder: the
      // first "+l/usr/share/scenes" becomes "+llibrary1".
      plan.bandSwitches.push_back(std::string(1, word[0]) + "l" + povrayName("library" + std::to_string(plan.libraryFolders.size())));
      continue;
    }
    // Must come before the width test, which looks at the same letter. The user's thread count is
    // dropped because +wt1 is added for every band.
    if (key.starts_with("wt")) continue;
    if (letter == 'w' && number(key.substr(1))) width = *number(key.substr(1));
    else if (letter == 'h' && number(key.substr(1))) height = *number(key.substr(1));
    else if (letter == 'f') {
      toFile = on;
      if (on) takeFormat(key.substr(1));
    } else if (key == "c") continueTrace = on;
    else if (letter == 'd' && key.size() <= 3) display = on;
    else if (key == "sr" || key == "er" || key == "sc" || key == "ec" || key.starts_with("sr") || key.starts_with("er") ||
             key.starts_with("sc") || key.starts_with("ec"))
      return StaysLocal{"a partial render of its own (" + word + ") renders on this machine"};
    else if (key.starts_with("kff")) finalFrame = number(key.substr(3));
    else if (key.starts_with("kfi")) initialFrame = number(key.substr(3));
    else if (key.starts_with("sf")) startFrame = number(key.substr(2));
    else if (key.starts_with("ef")) endFrame = number(key.substr(2));
    // What reaches this point is passed on unchanged and in order, including the size and format
    // switches; the explicit ones follow later.
    plan.bandSwitches.push_back(word);
  }
  if (!toFile) return StaysLocal{"no output file (-f): nothing to join, it renders on this machine"};
  if (continueTrace) return StaysLocal{"continue trace (+c) renders on this machine"};
  if (!format) return StaysLocal{"the farm joins Targa and PNG images only: " + formatReason + " renders on this machine"};
  if (!scene) return StaysLocal{"no scene named: it renders on this machine"};
  if (width <= 0 || height <= 0) return StaysLocal{"no image size: it renders on this machine"};
  std::error_code ec;
  if (!fs::is_regular_file(*scene, ec)) return StaysLocal{"the scene " + scene->string() + " is not there: it renders on this machine"};
  // Looks beside the scene, then in the run folder, then in the +l folders in their order, then in
  // the INI file's library_path folders. The first regular file found is taken.
  const auto findInclude = [&](std::string_view name) -> std::optional<fs::path> {
    std::vector<fs::path> folders{scene->parent_path(), context.folder};
    folders.insert(folders.end(), plan.libraryFolders.begin(), plan.libraryFolders.end());
    if (plan.iniFile)
      for (const auto& [key, value] : iniSettings(*plan.iniFile))
        if (key == "library_path") folders.push_back(unquoted(value));
    for (const fs::path& folder : folders) {
      std::error_code missing;
      if (fs::is_regular_file(folder / std::string(name), missing)) return folder / std::string(name);
    }
    return std::nullopt;
  };
  if (usesRadiosity(*scene, findInclude))
    return StaysLocal{"the scene uses radiosity, whose bands do not join: it renders on this machine"};

  plan.scene = *scene;
  plan.format = *format;
  plan.width = width;
  plan.height = height;
  if (display) plan.notes.push_back("display while tracing shows nothing of a render on the farm");
  // Where this machine's render would write: the named file or folder, else the scene's name in
  // the current folder.
  fs::path named = output.value_or(context.folder / scene->stem());
  // For scene ball.pov, an output of "out/" or an existing folder "out" gives out/ball, to which
  // outputName adds the extension.
  if (fs::is_directory(named, ec) || named.filename().empty()) named = named / scene->stem();
  plan.imageFolder = named.parent_path();
  plan.image = outputName(named, plan.format);
  const std::string ext = extensionOf(plan.format);
  const std::string full = plan.image.filename().string();
  // outputName has made sure the name ends in this extension, so the subtraction cannot go below
  // zero.
  plan.imageStem = full.substr(0, full.size() - ext.size());
  plan.bandSwitches.insert(plan.bandSwitches.begin(), "+i" + povrayName(scene->filename().string()));
  // Put after the command's own switches, so that size and format are stated even when they came
  // from the INI file or the defaults.
  for (const std::string& made : {"+w" + std::to_string(width), "+h" + std::to_string(height),
                                  std::string(plan.format == ImageFormat::Png ? "+fn" : "+ft"), std::string("-d"),
                                  std::string("+wt1")})
    plan.bandSwitches.push_back(made);
  // A final frame that is not above the initial one, which is 1 unless set, leaves the render a
  // still.
  if (finalFrame && *finalFrame > initialFrame.value_or(1)) {
    plan.animation = true;
    plan.finalFrame = *finalFrame;
    // The part of the animation asked for: +kff20 with +sf5 and +ef8 gives frames 5 to 8, so four
    // jobs, while plan.finalFrame stays 20 for the width of the frame numbers.
    const int first = std::max(initialFrame.value_or(1), startFrame.value_or(1));
    const int last = std::min(*finalFrame, endFrame.value_or(*finalFrame));
    if (last < first) return StaysLocal{"no frame to render: it renders on this machine"};
    // One frame a job: a frame is a whole render, and each job returns the one image it names.
    plan.bands = splitFrames(first, last, last - first + 1);
  } else {
    // A farm reporting no slots is treated as having one, which gives a single band of the whole
    // image.
    plan.bands = splitRows(height, std::max(1, context.slots));
  }
  return plan;
}

}  // namespace raydeck::launcher
