// The render farm's parts that need no host: the POV-Ray words of a render line, farm.txt, how
// a render is split (or why it stays here), radiosity in a scene's includes, and the join of
// Targa and PNG bands, whole or not at all.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "launcher/batch_command.h"
#include "launcher/farm_file.h"
#include "launcher/image_join.h"
#include "launcher/render_bands.h"

namespace raydeck::launcher {
namespace {

namespace fs = std::filesystem;

// Checks the farm's planning and joining code against real files in temporary folders and against
// small lookup tables in place of the machine's own paths. The tests follow the course of a
// render: a command line becomes POV-Ray words, farm.txt gives the job slots, the rows or frames
// are split, a plan is made or refused with a reason, and the finished bands are joined. A Folder
// owns its directory and removes it when it goes out of scope, so paths taken from it are good
// only while it lives. The image helpers build whole pictures and bands from the same fill
// function, which lets a join be compared with the picture it should equal.
class Folder {
 public:
  Folder() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string
    // of its own.
    std::string pattern = (fs::temp_directory_path() / "raydeck-farm-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~Folder() {
    // With an error code remove_all reports failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path write(const std::string& name, const std::string& bytes) const {
    // The parents are made first, so a name may hold folders, as "scenes/chess.pov" does.
    fs::create_directories((path_ / name).parent_path());
    // The stream is a temporary, closed at the end of this statement; the bytes are written out
    // before the path is handed back to be read.
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return path_ / name;
  }

 private:
  fs::path path_;
};

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// --- the words of a POV-Ray line

CommandWorld smallWorld() {
  // Resolves names from fixed tables, so the expected words do not depend on what is installed. A
  // name outside the tables gives nullopt, and a pattern expands to no files.
  CommandWorld world;
  world.resolvePath = [](std::string_view dos, bool) -> std::optional<fs::path> {
    if (dos == "C:\\SCENES\\CHESS.POV") return fs::path("/home/anna/scenes/chess.pov");
    if (dos == "C:\\SCENES\\MYSCEN~1.POV") return fs::path("/home/anna/my scenes/My Scene.pov");
    if (dos == "C:\\IMAGES\\CHESS.TGA") return fs::path("/home/anna/images/chess.tga");
    if (dos == "INCLUDE") return fs::path("/home/anna/include");
    return std::nullopt;
  };
  world.findProgram = [](std::string_view name) -> std::optional<fs::path> {
    if (name == "povray" || name == "POVRAY") return fs::path("/usr/bin/povray");
    if (name == "LS") return fs::path("/bin/ls");
    return std::nullopt;
  };
  world.expandPattern = [](std::string_view) { return std::vector<fs::path>{}; };
  return world;
}

TEST(FarmWords, APlainPovRayLineGivesItsMappedWordsAndAnythingElseNone) {
  const BatchEnvironment env = BatchEnvironment::fromEntries({"POVRAYOPT=+ft +a.3 +lINCLUDE"});
  const CommandWorld world = smallWorld();
  using Words = std::vector<std::string>;
  // The expected order is the program, -d, the POVRAYOPT words, then the line's own. Words are
  // rewritten on the way: +a.3 becomes +a0.3, and the folder after +l and the files after +i and
  // +o become resolved paths.
  EXPECT_EQ(translateCommand("povray +iC:\\SCENES\\CHESS.POV +oC:\\IMAGES\\CHESS.TGA", env, world).povrayWords,
            (Words{"/usr/bin/povray", "-d", "+ft", "+a0.3", "+l/home/anna/include", "+i/home/anna/scenes/chess.pov",
                   "+o/home/anna/images/chess.tga"}));
  // POV-Ray's own double quotes stay, the shell's single quotes go.
  EXPECT_EQ(translateCommand("POVRAY +iC:\\SCENES\\MYSCEN~1.POV", {}, world).povrayWords,
            (Words{"/usr/bin/povray", "-d", "+i\"/home/anna/my scenes/My Scene.pov\""}));
  // Each line breaks the plain form in one way: a redirection, a pipe, a list, a variable, a
  // wildcard, another program, or a program path that does not resolve. The words must then be
  // absent, not merely incomplete.
  for (const char* line : {"povray +iC:\\SCENES\\CHESS.POV > LOG.TXT", "povray +iC:\\SCENES\\CHESS.POV | LS",
                           "LS && povray +iC:\\SCENES\\CHESS.POV", "povray +i$SCENE", "povray +i*.POV", "LS C:\\SCENES",
                           "C:\\NOWHERE\\povray +iC:\\SCENES\\CHESS.POV", "povray +iC:\\SCENES\\CHESS.POV 2>ERR"})
    EXPECT_FALSE(translateCommand(line, env, world).povrayWords) << line;
}

// --- farm.txt

TEST(FarmFileTest, ReadsOneLoginALineWithItsJobSlots) {
  const FarmFile farm = parseFarmFile(
      "# the farm\r\n8/render1\n  user@host2   # the old one\n\n:\n4/ssh -p 2222 box\n0/none\nsay \"hi\"\n");
  ASSERT_EQ(farm.logins.size(), 4u);
  EXPECT_EQ(farm.logins[0].login, "8/render1");
  EXPECT_EQ(farm.logins[0].slots, 8);
  EXPECT_EQ(farm.logins[1].login, "user@host2");
  EXPECT_EQ(farm.logins[1].slots, 1);
  EXPECT_EQ(farm.logins[2].login, ":");
  EXPECT_EQ(farm.logins[3].slots, 4);
  EXPECT_EQ(farm.totalSlots(), 14);
  ASSERT_EQ(farm.problems.size(), 2u);
  EXPECT_NE(farm.problems[0].find("line 7"), std::string::npos) << farm.problems[0];
  EXPECT_NE(farm.problems[1].find("line 8"), std::string::npos) << farm.problems[1];
}

TEST(FarmFileTest, NoFileOrOnlyCommentsMeansNoFarm) {
  Folder folder;
  EXPECT_FALSE(readFarmFile(folder.path()));
  // A file that names no login gives the same empty result as no file, so a caller has a single
  // case to test for.
  folder.write("FARM.TXT", "# nothing yet\n   \n");
  EXPECT_FALSE(readFarmFile(folder.path()));
  folder.write("FARM.TXT", "2/box\n");
  ASSERT_TRUE(readFarmFile(folder.path()));
  EXPECT_EQ(readFarmFile(folder.path())->totalSlots(), 2);
}

// --- splitting

TEST(RenderBandsTest, BandsAreWholeBlocksOf32RowsCoveringTheImage) {
  struct Case {
    int height, count;
    std::vector<std::pair<int, int>> bands;
  };
  // Cuts fall on whole blocks, with the share rounded down. 600 rows are 19 blocks, the last one
  // short; in four bands the shares end at 4.75, 9.5 and 14.25 blocks, so the cuts come after
  // blocks 4, 9 and 14, at rows 128, 288 and 448.
  const Case cases[] = {
      {100, 4, {{1, 32}, {33, 64}, {65, 96}, {97, 100}}},
      {100, 2, {{1, 64}, {65, 100}}},
      {100, 9, {{1, 32}, {33, 64}, {65, 96}, {97, 100}}},  // never more bands than blocks
      {20, 4, {{1, 20}}},
      {600, 4, {{1, 128}, {129, 288}, {289, 448}, {449, 600}}},
      {64, 1, {{1, 64}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, int>> got;
    for (const RenderBand& band : splitRows(c.height, c.count)) got.emplace_back(band.first, band.last);
    EXPECT_EQ(got, c.bands) << c.height << " rows in " << c.count;
  }
  std::vector<std::pair<int, int>> frames;
  // Frames have no block size to respect: seven frames in three runs give 2, 2 and 3, the
  // remainder going to the last run.
  for (const RenderBand& run : splitFrames(3, 9, 3)) frames.emplace_back(run.first, run.last);
  EXPECT_EQ(frames, (std::vector<std::pair<int, int>>{{3, 4}, {5, 6}, {7, 9}}));
}

TEST(RenderBandsTest, BandsOfEqualMeasuredCostCutAtTheBlockEdgeNearestToTheirShare) {
  using Rows = std::vector<std::pair<int, int>>;
  // Cost is spread evenly over the rows of a measured range. In the second case the total is 4, so
  // the first band's share is 2; the cost reaches 1.75 at row 160 and 2.5 at row 192, and 160 is
  // nearer. With the short last block the edges at 64 and 96 stand at 1 and 9, equally far from 5,
  // and the earlier one is taken. Bands over rows that cost nothing still get a block each.
  const struct {
    const char* what;
    int height, count;
    std::vector<MeasuredRows> measured;
    Rows bands;
  } cases[] = {
      {"even cost: even bands", 256, 2, {{{1, 128}, 1.0}, {{129, 256}, 1.0}}, {{1, 128}, {129, 256}}},
      {"the lower half three times as costly", 256, 2, {{{1, 128}, 1.0}, {{129, 256}, 3.0}}, {{1, 160}, {161, 256}}},
      {"all the cost in the last block: a block for every band after", 128, 3, {{{1, 96}, 0.0}, {{97, 128}, 5.0}},
       {{1, 32}, {33, 64}, {65, 128}}},
      {"a short last block", 100, 2, {{{1, 64}, 1.0}, {{65, 100}, 9.0}}, {{1, 64}, {65, 100}}},
      {"no measure: equal height", 256, 2, {}, {{1, 128}, {129, 256}}},
      {"no cost at all: equal height", 256, 4, {{{1, 256}, 0.0}}, {{1, 64}, {65, 128}, {129, 192}, {193, 256}}},
      {"more bands than blocks", 64, 5, {{{1, 64}, 1.0}}, {{1, 32}, {33, 64}}},
  };
  for (const auto& c : cases) {
    Rows got;
    for (const RenderBand& band : balanceRows(c.height, c.count, c.measured)) got.emplace_back(band.first, band.last);
    EXPECT_EQ(got, c.bands) << c.what;
  }
}

TEST(RenderBandsTest, TheCostProbeIsAnEighthOfTheImageInSlicesOfWholeBlocks) {
  const CostProbe probe = costProbe(3840, 2880, 16);
  EXPECT_EQ(probe.width, 480);
  EXPECT_EQ(probe.height, 360);
  ASSERT_EQ(probe.slices.size(), 16u);
  EXPECT_EQ(probe.slices.front().first, 1);
  EXPECT_EQ(probe.slices.back().last, 2880);
  for (std::size_t i = 0; i < probe.slices.size(); ++i) {
    // Rows count from 1, so a block begins where first - 1 is a multiple of 32. One block is four
    // rows of the small image: a slice starting at row 161 would start there at 160 / 8 + 1 = 21.
    EXPECT_EQ((probe.slices[i].first - 1) % 32, 0);
    if (i > 0) EXPECT_EQ(probe.slices[i].first, probe.slices[i - 1].last + 1);
    // The same rows in the small image, never a one-row range (POV-Ray reads +er1 as the whole height).
    EXPECT_EQ(probe.probeRows[i].first, (probe.slices[i].first - 1) / 8 + 1) << i;
    EXPECT_GE(probe.probeRows[i].last, probe.probeRows[i].first + 1) << i;
    EXPECT_LE(probe.probeRows[i].last, 360);
  }
  EXPECT_EQ(probe.probeRows.back().last, 360);
  // Too small to be worth measuring: a small image of two rows or fewer.
  EXPECT_TRUE(costProbe(160, 20, 16).slices.empty());
  EXPECT_EQ(costProbe(160, 100, 16).slices.size(), 4u);  // a slice a block
}

// Gives each test a fresh folder with a scene, an include folder and a povray.ini, because
// planning reads these files from disk. The helpers put a test's switches after a fixed start of
// the line, so a test can override the scene simply by passing another +i.
class PlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.write("scenes/chess.pov", "#include \"board.inc\"\nsphere { 0, 1 }\n");
    // The word stands only in a comment here; if the scan took it for a radiosity block, no plan
    // for this scene could be split.
    folder_.write("include/board.inc", "// radiosity is not used here\nplane { y, 0 }\n");
    // The text after the semicolon and the second section are there to be skipped: reading on
    // would turn the width of 640 into 1.
    folder_.write("povray.ini", "Width=640\nHeight=480 ; the INI's size\nOutput_File_Type=N\n[other]\nWidth=1\n");
  }
  std::vector<std::string> line(std::vector<std::string> switches) const {
    std::vector<std::string> words{"/usr/bin/povray", "-d", "+i" + (folder_.path() / "scenes/chess.pov").string(),
                                   "+l" + (folder_.path() / "include").string()};
    words.insert(words.end(), switches.begin(), switches.end());
    return words;
  }
  std::variant<FarmRender, StaysLocal> plan(const std::vector<std::string>& switches, int slots = 2) const {
    // HOME points at a folder below the test's own that is not created, and other variables read
    // as unset, so the lookup passes on nothing from the real environment.
    RenderContext context{folder_.path(), [this](std::string_view name) -> std::optional<std::string> {
                            if (name == "HOME") return (folder_.path() / "home").string();
                            return std::nullopt;
                          },
                          slots};
    return planFarmRender(line(switches), context);
  }
  Folder folder_;
};

TEST_F(PlanTest, WhatTheFarmCannotSplitExactlyStaysHereWithItsReason) {
  folder_.write("include/lit.inc", "global_settings { radiosity { count 20 } }\n");
  // The scene has no radiosity block of its own. It can be found only by following the include
  // through the +l folder.
  folder_.write("scenes/lit.pov", "#include \"lit.inc\"\n");
  const struct {
    std::vector<std::string> switches;
    const char* reason;
  } cases[] = {
      {{"-f"}, "no output file (-f)"},
      {{"+ft", "+c"}, "continue trace (+c)"},
      {{"+fc"}, "compressed Targa"},
      {{"+fj"}, "Targa and PNG images only"},
      {{"quality.ini"}, "an INI file among the arguments"},
      {{"+sr10", "+er20"}, "a partial render of its own"},
      {{"+o-"}, "standard output"},
      {{"+i" + (folder_.path() / "scenes/lit.pov").string()}, "uses radiosity"},
      {{"+i" + (folder_.path() / "scenes/none.pov").string()}, "is not there"},
  };
  for (const auto& c : cases) {
    const auto planned = plan(c.switches);
    // get_if points into the variant, so the plan is kept in a named variable; it gives null when
    // the render was split after all, and the assertion then stops before the reason is read.
    const auto* local = std::get_if<StaysLocal>(&planned);
    ASSERT_TRUE(local) << c.reason;
    EXPECT_NE(local->reason.find(c.reason), std::string::npos) << local->reason;
  }
  // The last switch counts, as for POV-Ray.
  EXPECT_TRUE(std::holds_alternative<FarmRender>(plan({"-f", "+ft", "+c", "-c"})));
}

TEST_F(PlanTest, EveryBandGetsTheSameExplicitOptionsAndItsOwnRows) {
  const auto planned = plan({"+ft", "+a0.3", "+w160", "+h100", "+wt8", "+d", "+oIMAGES/CHESS.TGA"});
  const auto* farm = std::get_if<FarmRender>(&planned);
  ASSERT_TRUE(farm);
  // The scene and library become names relative to where a band runs, and +wt8 and +o are left
  // out. The farm's own switches come last because the last one counts: the final -d undoes the
  // user's +d, and +wt1 holds a band to one thread, since each band already takes a job slot.
  EXPECT_EQ(farm->bandSwitches, (std::vector<std::string>{"+ichess.pov", "-d", "+llibrary1", "+ft", "+a0.3", "+w160",
                                                          "+h100", "+d", "+w160", "+h100", "+ft", "-d", "+wt1"}));
  EXPECT_EQ(farm->libraryFolders, (std::vector<fs::path>{folder_.path() / "include"}));
  EXPECT_EQ(farm->bands.size(), 2u);  // one per job slot
  // POV-Ray 3.7 adds ".tga" to a name whose extension is not ".tga" in lower case.
  EXPECT_EQ(farm->image, folder_.path() / "IMAGES/CHESS.TGA.tga");
  ASSERT_EQ(farm->notes.size(), 1u);
  EXPECT_NE(farm->notes[0].find("display while tracing shows nothing"), std::string::npos);
  EXPECT_EQ(farm->iniFile, folder_.path() / "povray.ini");
}

TEST_F(PlanTest, TheIniFileGivesWhatTheLineLeavesOutAndFramesSplitAnAnimation) {
  // ./povray.ini: 640 x 480 PNG (its second section is not read); the image named after the scene.
  auto planned = plan({}, 1);
  auto* farm = std::get_if<FarmRender>(&planned);
  ASSERT_TRUE(farm);
  EXPECT_EQ(farm->width, 640);
  EXPECT_EQ(farm->height, 480);
  EXPECT_EQ(farm->format, ImageFormat::Png);
  EXPECT_EQ(farm->image, folder_.path() / "chess.png");
  EXPECT_EQ(farm->bands.size(), 1u);  // one job slot, one band
  planned = plan({"+ft", "+kff12", "+sf3", "+ef5", "+oIMAGES/anim.tga"});
  // The assignment replaced what the variant holds, so the pointer has to be fetched again.
  farm = std::get_if<FarmRender>(&planned);
  ASSERT_TRUE(farm);
  EXPECT_TRUE(farm->animation);
  // In an animation first and last are frame numbers, not rows. Frames 3 to 5 make three runs
  // although the context offers only two slots, so the slot count does not limit the runs here.
  ASSERT_EQ(farm->bands.size(), 3u);
  EXPECT_EQ(farm->bands[0].first, 3);
  EXPECT_EQ(farm->bands[2].last, 5);
  EXPECT_EQ(farm->imageStem, "anim");
  EXPECT_EQ(farm->imageFolder, folder_.path() / "IMAGES");
}

TEST(RadiosityScan, FindsABlockInTheSceneOrAnIncludeAndNotInWordsOrComments) {
  Folder folder;
  const auto find = [&](std::string_view name) -> std::optional<fs::path> {
    if (fs::exists(folder.path() / std::string(name))) return folder.path() / std::string(name);
    return std::nullopt;
  };
  // This file includes itself, so a scan that did not remember where it had been would never end.
  // Its no_radiosity also checks that the keyword is matched as a whole word.
  folder.write("loop.inc", "#include \"loop.inc\"\nobject { A no_radiosity }\n");
  // The brace sits on the line after the keyword, and the block follows an include without one, so
  // the scan has to cross line ends and carry on after returning from loop.inc.
  folder.write("deep.inc", "#include \"loop.inc\"\nglobal_settings{radiosity\n{ }}\n");
  const struct {
    const char* scene;
    bool radiosity;
  } cases[] = {
      {"global_settings { radiosity { brightness 1 } }", true},
      {"#include \"deep.inc\"", true},
      {"#include \"loop.inc\" // radiosity { }\n/* radiosity { } */", false},
      {"#declare S = \"radiosity {\";", false},
      {"#include \"missing.inc\"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(usesRadiosity(folder.write("scene.pov", c.scene), find), c.radiosity) << c.scene;
}

// --- the join

// An uncompressed Targa of `width` x `height`, 24 bits, each pixel's bytes from `fill`.
std::string targa(int width, int height, bool topFirst, const std::function<char(int row, int column)>& fill) {
  // The Targa header is 18 bytes: type 2 is uncompressed true colour, width and height are stored
  // low byte first, and bit 0x20 of the last byte says that the top row comes first.
  std::string bytes(18, '\0');
  bytes[2] = 2;
  bytes[12] = static_cast<char>(width & 0xff);
  bytes[13] = static_cast<char>(width >> 8);
  bytes[14] = static_cast<char>(height & 0xff);
  bytes[15] = static_cast<char>(height >> 8);
  bytes[16] = 24;
  bytes[17] = topFirst ? 0x20 : 0;
  for (int i = 0; i < height; ++i) {
    // The fill function is asked for image rows counted from the top whatever the storage order.
    // In a bottom-first file of 70 rows the first one stored is row 69. The column it gets counts
    // bytes, three to a pixel.
    const int row = topFirst ? i : height - 1 - i;
    for (int x = 0; x < width * 3; ++x) bytes += fill(row, x);
  }
  // The trailing text stands after the pixels, so a join that dropped or repeated it would differ
  // from the expected file.
  return bytes + "EXTENSION AREA WITH A DATE";
}

TEST(ImageJoin, TargaRowsComeFromTheirBandsInEitherRowOrder) {
  for (bool topFirst : {true, false}) {
    Folder folder;
    const auto band = [&](int first, int last) {
      // The returned function outlives this call, so it copies first and last. Rows outside the
      // band are zero, as in a full-size picture of which only a part was rendered, so a row taken
      // from the wrong band shows up in the comparison.
      return [=](int row, int x) { return row + 1 >= first && row + 1 <= last ? static_cast<char>(row * 7 + x) : '\0'; };
    };
    const std::vector<BandImage> bands{{folder.write("b1.tga", targa(5, 70, topFirst, band(1, 32))), {1, 32}},
                                       {folder.write("b2.tga", targa(5, 70, topFirst, band(33, 64))), {33, 64}},
                                       {folder.write("b3.tga", targa(5, 70, topFirst, band(65, 70))), {65, 70}}};
    // The join returns an error text or nothing, so an empty result means success.
    ASSERT_FALSE(joinBands(bands, ImageFormat::Targa, 5, 70, folder.path() / "out.tga"));
    EXPECT_EQ(readAll(folder.path() / "out.tga"), targa(5, 70, topFirst, band(1, 70))) << topFirst;
  }
}

// A band cut down to its rows, as the band script sends it back: the header and what follows the
// pixels of the whole image, and only its own rows between, in the file's row order.
std::string cutTarga(const std::string& whole, int width, int height, bool topFirst, int first, int last) {
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  // A bottom-first file stores the last row first, so the band starts height - last rows in. For
  // rows 33 to 64 of 70 that is 6 rows, against 32 in a top-first file.
  const std::size_t from = static_cast<std::size_t>(topFirst ? first - 1 : height - last);
  return whole.substr(0, 18) + whole.substr(18 + from * rowBytes, (last - first + 1) * rowBytes) +
         whole.substr(18 + height * rowBytes);
}

TEST(ImageJoin, TargaBandsCutToTheirRowsJoinIntoTheSameImage) {
  for (bool topFirst : {true, false}) {
    Folder folder;
    const auto band = [&](int first, int last) {
      return [=](int row, int x) { return row + 1 >= first && row + 1 <= last ? static_cast<char>(row * 7 + x) : '\0'; };
    };
    std::vector<BandImage> bands;
    for (const auto& [first, last] : std::vector<std::pair<int, int>>{{1, 32}, {33, 64}, {65, 70}}) {
      const std::string name = "b" + std::to_string(first) + ".tga";
      // The final true marks the file as holding just its own rows; the full-size bands of the
      // test before leave it out.
      bands.push_back({folder.write(name, cutTarga(targa(5, 70, topFirst, band(first, last)), 5, 70, topFirst, first, last)),
                       {first, last}, true});
    }
    ASSERT_FALSE(joinBands(bands, ImageFormat::Targa, 5, 70, folder.path() / "out.tga"));
    EXPECT_EQ(readAll(folder.path() / "out.tga"), targa(5, 70, topFirst, band(1, 70))) << topFirst;
    // A cut band short of its rows fails the join.
    folder.write("b33.tga", cutTarga(targa(5, 70, topFirst, band(33, 64)), 5, 70, topFirst, 33, 60).substr(0, 18 + 20 * 15));
    // The file was rewritten under the same name, so the list still points at it. It now has 20
    // rows of 15 bytes where the band is due 32.
    const auto error = joinBands(bands, ImageFormat::Targa, 5, 70, folder.path() / "out.tga");
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("b33.tga is cut short"), std::string::npos) << *error;
  }
}

TEST(ImageJoin, ABandThatDoesNotMatchFailsAndLeavesTheImageThereAsItWas) {
  Folder folder;
  const auto grey = [](int, int) { return '\x40'; };
  const fs::path good = folder.write("b1.tga", targa(4, 40, true, grey));
  const fs::path target = folder.write("out.tga", "the earlier image");
  // The first band is good each time, so the failure must come from the second: one row too many,
  // 100 bytes where the pixels alone need 480, or type 10, the run-length form. The length given
  // to std::string keeps the zero bytes that would otherwise end it.
  const struct {
    std::string bytes;
    const char* message;
  } cases[] = {
      {targa(4, 41, true, grey), "is 4x41, not 4x40"},
      {targa(4, 40, true, grey).substr(0, 100), "cut short"},
      {std::string("\0\0\x0a", 3) + std::string(200, '\0'), "not an uncompressed true-colour Targa"},
  };
  for (const auto& c : cases) {
    const fs::path bad = folder.write("b2.tga", c.bytes);
    const auto error = joinBands({{good, {1, 32}}, {bad, {33, 40}}}, ImageFormat::Targa, 4, 40, target);
    ASSERT_TRUE(error) << c.message;
    EXPECT_NE(error->find(c.message), std::string::npos) << *error;
    EXPECT_EQ(readAll(target), "the earlier image");
  }
  EXPECT_TRUE(joinBands({{folder.path() / "none.tga", {1, 40}}}, ImageFormat::Targa, 4, 40, target));
  EXPECT_EQ(readAll(target), "the earlier image");
  // Only b1.tga, b2.tga and out.tga may remain, after four failed joins.
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++entries;
  EXPECT_EQ(entries, 3u) << "a temporary file was left";
}

// An 8-bit RGB PNG whose row r holds `value(r)` in every byte.
void writeRgbPng(const fs::path& file, int width, int height, const std::function<png_byte(int)>& value) {
  FILE* out = std::fopen(file.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, out);
  // libpng takes the image's description before png_write_info and the rows after it, so these
  // steps cannot change places. The file is closed only once the write struct that uses it is
  // gone.
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_gAMA(png, info, 1 / 2.2);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  for (int r = 0; r < height; ++r) {
    std::fill(row.begin(), row.end(), value(r));
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(out);
}

std::vector<png_byte> pngPixels(const fs::path& file, int& width, int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // On a file that cannot be opened as PNG the result is empty, and width and height keep the
  // caller's values.
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
  // Opening the file fills in its own format; setting another one here asks for conversion to
  // 8-bit RGB. It must come before the buffer is sized, since PNG_IMAGE_SIZE is worked out from
  // the format.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}

TEST(ImageJoin, PngBandsJoinIntoTheSameDecodedPixels) {
  Folder folder;
  const auto rows = [](int first, int last) {
    // The value runs from 1 to 3 * 39 + 1 = 118 within 40 rows, so it neither wraps in a byte nor
    // equals the 0 of rows outside the band.
    return [=](int r) { return static_cast<png_byte>(r + 1 >= first && r + 1 <= last ? 3 * r + 1 : 0); };
  };
  writeRgbPng(folder.path() / "b1.png", 6, 40, rows(1, 32));
  writeRgbPng(folder.path() / "b2.png", 6, 40, rows(33, 40));
  writeRgbPng(folder.path() / "whole.png", 6, 40, rows(1, 40));
  ASSERT_FALSE(joinBands({{folder.path() / "b1.png", {1, 32}}, {folder.path() / "b2.png", {33, 40}}}, ImageFormat::Png, 6,
                         40, folder.path() / "out.png"));
  int w = 0, h = 0, ww = 0, wh = 0;
  const auto joined = pngPixels(folder.path() / "out.png", w, h);
  EXPECT_EQ(w, 6);
  EXPECT_EQ(h, 40);
  // Decoded pixels are compared, not file bytes, because the same picture can be compressed into
  // different bytes.
  EXPECT_EQ(joined, pngPixels(folder.path() / "whole.png", ww, wh));
  // A band that is no PNG at all: the error names it, and nothing replaces the image.
  folder.write("b2.png", "not a png");
  const auto error = joinBands({{folder.path() / "b1.png", {1, 32}}, {folder.path() / "b2.png", {33, 40}}},
                               ImageFormat::Png, 6, 40, folder.path() / "out.png");
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("b2.png"), std::string::npos) << *error;
  EXPECT_EQ(pngPixels(folder.path() / "out.png", w, h), joined);
}

}  // namespace
}  // namespace raydeck::launcher
