// The main screen and its status panel, checked by exact pixels: through replay runs of the
// whole program (start-up, toggles, size rows, the DOS shell) and directly on the headless
// display where the order of two draws matters.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program/program.h"
#include "record/settings.h"
#include "mainscreen/main_screen.h"
#include "mainscreen/status.h"
#include "platform/headless.h"
#include "support/workspace.h"
#include "toolkit/font.h"

namespace raydeck {
namespace {

using testing::countPixels;
using testing::Workspace;

const GlyphFont& builtFont() {
  static const GlyphFont font = [] {
    std::ifstream in(testing::dataDir() / kFontFileName, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return decodeFont(bytes);
  }();
  return font;
}

constexpr int kTransparentText = -1;  // as the `background` of expectText: not painted

// The text's cells at (x, y): ink pixels in `colour`; the other cell pixels in `background`
// (opaque text) or at least not in `colour` (transparent text).
::testing::AssertionResult expectText(const ScreenImage& screen, std::string_view text, int x, int y, int colour,
                                      int background = kTransparentText) {
  const GlyphFont& font = builtFont();
  for (std::size_t i = 0; i < text.size(); ++i) {
    int code = static_cast<unsigned char>(text[i]);
    if (code < kFirstGlyph || code > kLastGlyph) code = ' ';
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 5; ++column) {
        const int px = x + 6 * static_cast<int>(i) + column, py = y + row;
        const bool ink = font.ink(code, column, row) && (background != kTransparentText || code != ' ');
        const int got = screen.pixel(px, py);
        const bool good = ink ? got == colour : background == kTransparentText ? got != colour : got == background;
        if (!good)
          return ::testing::AssertionFailure() << '"' << text << "\" at (" << x << "," << y << "): pixel (" << px
                                               << "," << py << ") of '" << static_cast<char>(code) << "' is " << got;
      }
  }
  return ::testing::AssertionSuccess();
}

// A bevelled panel's outline: black with open corners, and its fill at the bottom left of the
// fill area (where no text lies).
::testing::AssertionResult expectPanel(const ScreenImage& screen, int x1, int y1, int x2, int y2, int fill,
                                       int underCorners) {
  auto fail = [&](int x, int y, const char* what) {
    return ::testing::AssertionFailure() << "panel (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << "): " << what
                                         << " pixel (" << x << "," << y << ") is " << int(screen.pixel(x, y));
  };
  for (int x = x1 + 1; x < x2; ++x) {
    if (screen.pixel(x, y1) != 0) return fail(x, y1, "outline");
    if (screen.pixel(x, y2) != 0) return fail(x, y2, "outline");
  }
  for (int y = y1 + 1; y < y2; ++y) {
    if (screen.pixel(x1, y) != 0) return fail(x1, y, "outline");
    if (screen.pixel(x2, y) != 0) return fail(x2, y, "outline");
  }
  for (auto [x, y] : {std::pair{x1, y1}, {x2, y1}, {x1, y2}, {x2, y2}})
    if (screen.pixel(x, y) != underCorners) return fail(x, y, "corner");
  if (screen.pixel(x1 + 1, y1 + 1) != 7) return fail(x1 + 1, y1 + 1, "light bevel");
  if (screen.pixel(x2 - 1, y2 - 1) != 6) return fail(x2 - 1, y2 - 1, "dark bevel");
  if (screen.pixel(x1 + 2, y2 - 2) != fill) return fail(x1 + 2, y2 - 2, "fill");
  return ::testing::AssertionSuccess();
}

// The colour of a mark square (top edge y), after checking its fill area is all that colour.
int markColour(const ScreenImage& screen, int y) {
  const int colour = screen.pixel(497, y + 5);
  EXPECT_EQ(countPixels(screen, 492, y + 2, 503, y + 8, colour), 12 * 7) << "mark at y " << y;
  EXPECT_TRUE(expectPanel(screen, 490, y, 505, y + 10, colour, 8));
  return colour;
}

constexpr int kSizeMarkTop = 172;  // row k: 172 + 15k

std::string fiftyCharacters() { return "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-*/=<>?@[]^_!"; }

// The record of the screenshots: values in every box, a mix of switches, a few titles.
Settings fixedSettings() {
  Settings s;
  s.videoMode = "4E";
  s.traceQuality = "9";
  s.aaThreshold = "0.3";
  s.customWidth = "800";
  s.customHeight = "600";
  s.selectedFile = {"CHESS   ", "COLORS  ", "TEAPOT  ", "README  "};
  s.antiAliasOn = kFlagOn;
  s.writeToFile = kFlagOn;
  s.allowAbort = kFlagOn;
  s.allowContinue = kFlagOff;
  s.displayWhileTracing = kFlagOn;
  s.resolutionIndex = 4;
  const char* titles[] = {"RENDER ALL SCENES", "EDIT CTRL FILES", "BACKUP TO A:", "MAKE ANIMATION"};
  for (std::size_t i = 0; i < std::size(titles); ++i) s.batchButtons[i].title = titles[i];
  s.batchButtons[21].title = "VIEW LAST IMAGE";
  s.batchButtons[41].title = "CLEAN UP *.TGA";
  return s;
}

testing::ReplayRun replayWith(const Workspace& ws, const Settings& settings, const std::string& script) {
  ws.write("raydeck.cfg", encodeSettings(settings));
  return ws.replay(script);
}

const char* const kResolutionNames[] = {"80 X 50",   "160 X 100", "320 X 200",  "640 X 400",
                                        "640 X 480", "800 X 600", "1024 X 768", "CUSTOM"};

// A program on the headless display as start-up leaves it, for draws in a chosen order.
struct DirectScreen {
  Workspace ws;
  std::ostringstream out;
  HeadlessPlatform host{ws.path(), out};
  Program program{host};

  explicit DirectScreen(const Settings& settings = fixedSettings()) {
    loadFont(program);
    program.state.settings = settings;
    for (std::size_t k = 0; k < 8; ++k) program.state.resolutionNames[k] = kResolutionNames[k];
    program.display.enterGraphicsMode();
  }
  const ScreenImage& image() const { return program.display.image(); }
};

// ---- The fixed layout ---------------------------------------------------------------------

TEST(MainScreen, EveryLabelAtItsPlace) {
  Workspace ws;
  const auto run = replayWith(ws, fixedSettings(), "shot main.png\n");
  ASSERT_EQ(run.shots.size(), 1u) << run.err;
  const ScreenImage& screen = run.shot();
  struct Label {
    const char* text;
    int x, y, colour;
  };
  const Label labels[] = {
      {"RAYDECK PROGRAM", 492, 12, 15},
      {"[ TRACE OPTIONS ]", 508, 58, 0},
      {"[ OTHER OPTIONS ]", 508, 360, 0},
      {"-----------", 526, 390, 12},
      {"R E N D E R", 526, 400, 13},
      {"-----------", 526, 410, 12},
      {"SET PATHS", 496, 440, 14},
      {"EDIT BATCH", 564, 440, 14},
      {"DOS SHELL", 496, 460, 14},
      {"QUIT", 582, 460, 14},
      {"   VIDEO MODE: ", 490, 80, 14},
      {"TRACE QUALITY: ", 490, 95, 14},
      {"ANTI-ALIASING: ", 490, 110, 14},
      {"VIDEO WHILE TRACING", 510, 125, 14},
      {"WRITE TO FILE", 510, 140, 14},
      {"USE ANTI-ALIASING", 510, 155, 14},
      {"80 X 50", 510, 175, 14},
      {"160 X 100", 510, 190, 14},
      {"320 X 200", 510, 205, 14},
      {"640 X 400", 510, 220, 14},
      {"640 X 480", 510, 235, 14},
      {"800 X 600", 510, 250, 14},
      {"1024 X 768", 510, 265, 14},
      {"CUSTOM", 510, 280, 14},
      {"X", 561, 295, 14},
      {"ALLOW ABORTS", 510, 315, 14},
      {"ALLOW CONTINUE TRACE", 510, 330, 14},
      {"[ POV FILES ]", 20, 10, 14},
      {"[ INC FILES ]", 140, 10, 14},
      {"[ DXF FILES ]", 260, 10, 14},
      {"[ DOC FILES ]", 380, 10, 14},
      {"RENDER ALL SCENES", 10, 55, 14},   // button 1
      {"EDIT CTRL FILES", 10, 75, 14},     // button 2
      {"MAKE ANIMATION", 10, 115, 14},     // button 4
      {"VIEW LAST IMAGE", 250, 55, 14},    // button 22, top of the right column
      {"CLEAN UP *.TGA", 250, 455, 14},    // button 42, bottom of the right column
      {"PRESS RIGHT MOUSE BUTTON ON OPTION BAR FOR HELP", 85, 470, 11},
  };
  for (const Label& l : labels) EXPECT_TRUE(expectText(screen, l.text, l.x, l.y, l.colour));
}

TEST(MainScreen, EveryPanelAndTheCustomBracket) {
  Workspace ws;
  const auto run = replayWith(ws, fixedSettings(), "shot main.png\n");
  ASSERT_EQ(run.shots.size(), 1u) << run.err;
  const ScreenImage& screen = run.shot();
  struct Panel {
    int x1, y1, x2, y2, fill, underCorners;
  };
  std::vector<Panel> panels = {
      {482, 5, 634, 48, 8, 6},     {482, 53, 634, 68, 3, 6},    {482, 69, 634, 350, 8, 6},
      {482, 355, 634, 370, 3, 6},  {482, 371, 634, 474, 8, 6},  {490, 378, 625, 427, 8, 8},
      {490, 434, 555, 450, 8, 8},  {560, 434, 625, 450, 8, 8},  {490, 454, 555, 470, 8, 8},
      {560, 454, 625, 470, 8, 8},  {575, 77, 595, 88, 8, 8},    {575, 92, 589, 103, 8, 8},
      {575, 107, 600, 118, 8, 8},  {520, 292, 555, 303, 8, 8},  {570, 292, 605, 303, 8, 8},
  };
  for (int x1 : {5, 125, 245, 365}) {
    panels.push_back({x1, 5, x1 + 105, 20, 8, 6});
    panels.push_back({x1, 21, x1 + 105, 36, 8, 6});
  }
  for (int x : {5, 245})
    for (int y = 50; y <= 450; y += 20) panels.push_back({x, y, x + 225, y + 15, 8, 6});
  for (const Panel& p : panels) EXPECT_TRUE(expectPanel(screen, p.x1, p.y1, p.x2, p.y2, p.fill, p.underCorners));

  EXPECT_EQ(countPixels(screen, 498, 290, 498, 299, 7), 10);
  EXPECT_EQ(countPixels(screen, 498, 299, 510, 299, 7), 13);
  for (auto [x, y] : {std::pair{498, 289}, {497, 299}, {511, 299}, {499, 298}}) EXPECT_EQ(screen.pixel(x, y), 8);
  // The background between the panels, and the two re-programmed greys.
  for (auto [x, y] : {std::pair{0, 0}, {639, 479}, {240, 40}, {476, 200}, {2, 470}, {478, 352}})
    EXPECT_EQ(screen.pixel(x, y), 6) << x << "," << y;
  for (int k = 0; k < 16; ++k) {
    const Rgb6 want = k == 6 ? Rgb6{14, 14, 14} : k == 8 ? Rgb6{25, 25, 25} : kStandardVgaColours[static_cast<std::size_t>(k)];
    EXPECT_EQ(screen.registers[static_cast<std::size_t>(k)], want) << "register " << k;
  }
}

TEST(MainScreen, BeforeTheStatusTheMarksAndBoxesAreEmpty) {
  DirectScreen s;
  s.program.display.pointerReset();
  s.program.display.pointerShow();
  drawMainScreen(s.program);
  const ScreenImage& screen = s.image();
  std::vector<int> markTops = {122, 137, 152, 312, 327};
  for (int k = 0; k < 8; ++k) markTops.push_back(kSizeMarkTop + 15 * k);
  for (int y : markTops) EXPECT_EQ(countPixels(screen, 490, y, 505, y + 10, 8), 16 * 11) << "mark at y " << y;
  // Value boxes and size boxes: their fill areas hold nothing yet.
  struct Box {
    int x1, y1, x2, y2;
  };
  for (const Box& b : {Box{575, 77, 595, 88}, {575, 92, 589, 103}, {575, 107, 600, 118}, {520, 292, 555, 303},
                       {570, 292, 605, 303}})
    EXPECT_EQ(countPixels(screen, b.x1 + 2, b.y1 + 2, b.x2 - 2, b.y2 - 2, 8), (b.x2 - b.x1 - 3) * (b.y2 - b.y1 - 3));
  for (int x1 : {5, 125, 245, 365}) EXPECT_EQ(countPixels(screen, x1 + 2, 23, x1 + 103, 34, 10), 0);
  // The last frame drawn leaves the pointer at its centre; the counter is as it was.
  EXPECT_EQ(s.host.pointerX(), 558);
  EXPECT_EQ(s.host.pointerY(), 414);
  EXPECT_EQ(s.program.display.pointerCounter(), 0);
  EXPECT_TRUE(s.host.pointerVisible());
}

TEST(MainScreen, TitlesAreNotClipped) {
  Settings settings = fixedSettings();
  settings.batchButtons[4].title = fiftyCharacters();   // button 5, left column, y 130
  settings.batchButtons[25].title = "";                 // button 26 beside it stays blank
  settings.batchButtons[29].title = fiftyCharacters();  // button 30, right column, y 210
  Workspace ws;
  const auto run = replayWith(ws, settings, "shot long.png\n");
  ASSERT_EQ(run.shots.size(), 1u) << run.err;
  const ScreenImage& screen = run.shot();
  const std::string title = fiftyCharacters();
  // The left title runs over its bar's right edge (x 230) and through the gap to x 244 ...
  EXPECT_TRUE(expectText(screen, title.substr(0, 39), 10, 135, 14));
  EXPECT_EQ(screen.pixel(244, 135 + 4), builtFont().ink(title[39], 0, 4) ? 14 : 6);
  // ... but the right column is drawn after the left one and covers the rest.
  EXPECT_EQ(countPixels(screen, 245, 130, 470, 145, 14), 0);
  // A right-column title runs on over the TRACE OPTIONS window (past the size marks at 490..505).
  EXPECT_TRUE(expectText(screen, title.substr(43), 250 + 6 * 43, 215, 14));
  EXPECT_GT(countPixels(screen, 482, 215, 489, 219, 14), 0);
}

// ---- The status panel ---------------------------------------------------------------------

TEST(StatusPanel, ValuesAndNamesOfTheRecord) {
  Workspace ws;
  const auto run = replayWith(ws, fixedSettings(), "shot main.png\n");
  ASSERT_EQ(run.shots.size(), 1u) << run.err;
  const ScreenImage& screen = run.shot();
  // Values opaque, 10 on 8, with their fixed widths: "800 " paints its fourth cell grey.
  EXPECT_TRUE(expectText(screen, "4E", 580, 80, 10, 8));
  EXPECT_TRUE(expectText(screen, "9", 580, 95, 10, 8));
  EXPECT_TRUE(expectText(screen, "0.3", 580, 110, 10, 8));
  EXPECT_TRUE(expectText(screen, "800 ", 523, 295, 10, 8));
  EXPECT_TRUE(expectText(screen, "600 ", 573, 295, 10, 8));
  // Names centred by their full 8 characters, trailing blanks included.
  EXPECT_TRUE(expectText(screen, "CHESS   ", 34, 26, 10));
  EXPECT_TRUE(expectText(screen, "COLORS  ", 154, 26, 10));
  EXPECT_TRUE(expectText(screen, "TEAPOT  ", 274, 26, 10));
  EXPECT_TRUE(expectText(screen, "README  ", 394, 26, 10));
  // The switches and the size: 640 X 480 keeps VIDEO WHILE TRACING on.
  EXPECT_EQ(markColour(screen, 122), 2);
  EXPECT_EQ(markColour(screen, 137), 2);
  EXPECT_EQ(markColour(screen, 152), 2);
  EXPECT_EQ(markColour(screen, 312), 2);
  EXPECT_EQ(markColour(screen, 327), 8);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(markColour(screen, kSizeMarkTop + 15 * k), k == 4 ? 2 : 8) << "size " << k;
}

TEST(StatusPanel, EachMarkFollowsItsSwitch) {
  struct Case {
    const char* name;
    int top;
  };
  const Case cases[] = {{"VIDEO WHILE TRACING", 122}, {"WRITE TO FILE", 137}, {"USE ANTI-ALIASING", 152},
                        {"ALLOW ABORTS", 312},        {"ALLOW CONTINUE TRACE", 327}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workspace ws;
    const std::string click = "click 497 " + std::to_string(c.top + 5) + "\n";
    const auto run = replayWith(ws, Settings{}, "shot 0.png\n" + click + "shot 1.png\n" + click + "shot 2.png\n");
    ASSERT_EQ(run.shots.size(), 3u) << run.err;
    EXPECT_EQ(markColour(run.shot(0), c.top), 8);
    EXPECT_EQ(markColour(run.shot(1), c.top), 2);
    EXPECT_EQ(markColour(run.shot(2), c.top), 8);
    // Only that mark changed.
    int changed = 0;
    for (std::size_t i = 0; i < run.shot(0).pixels.size(); ++i) changed += run.shot(0).pixels[i] != run.shot(1).pixels[i];
    EXPECT_EQ(changed, countPixels(run.shot(1), 490, c.top, 505, c.top + 10, 2));
    EXPECT_EQ(run.shot(2).pixels, run.shot(0).pixels);
  }
}

TEST(StatusPanel, OneSizeMarkFollowsTheChosenRow) {
  std::string script;
  const int order[] = {3, 7, 1, 6, 0, 5, 2, 4};
  for (int k : order) script += "click 497 " + std::to_string(kSizeMarkTop + 15 * k + 5) + "\nshot " + std::to_string(k) + ".png\n";
  Workspace ws;
  const auto run = replayWith(ws, Settings{}, script);
  ASSERT_EQ(run.shots.size(), std::size(order)) << run.err;
  for (std::size_t i = 0; i < std::size(order); ++i)
    for (int k = 0; k < 8; ++k)
      EXPECT_EQ(markColour(run.shot(i), kSizeMarkTop + 15 * k), k == order[i] ? 2 : 8) << "chose " << order[i] << ", row " << k;
}

TEST(StatusPanel, VideoWhileTracingIsOffAboveSixFortyByFourEighty) {
  struct Case {
    const char* what;
    std::int16_t size;
    std::string script;    // before the shot
    int videoMark;         // VIDEO WHILE TRACING mark in the shot
    int greenSizeMark;     // -1: none
  };
  const Case cases[] = {
      {"800 X 600 from the file", 5, "", 8, 5},
      {"800 X 600, the mark clicked", 5, "click 497 127\n", 8, 5},
      {"640 X 480 keeps it", 4, "", 2, 4},
      {"choosing 1024 X 768 turns it off", 0, "click 497 267\n", 8, 6},
      {"and a smaller size later leaves it off", 0, "click 497 267\nclick 497 177\n", 8, 0},
      {"an index above 7: no size marked, and off", 9, "", 8, -1},
      {"a negative index: no size marked, not above 4", -1, "", 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings settings;
    settings.resolutionIndex = c.size;
    settings.displayWhileTracing = kFlagOn;
    Workspace ws;
    const auto run = replayWith(ws, settings, c.script + "shot s.png\n");
    ASSERT_EQ(run.shots.size(), 1u) << run.err;
    EXPECT_EQ(markColour(run.shot(), 122), c.videoMark);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(markColour(run.shot(), kSizeMarkTop + 15 * k), k == c.greenSizeMark ? 2 : 8);
  }
}

TEST(StatusPanel, OnlyMinusOneIsOn) {
  Settings settings;
  settings.writeToFile = 1;
  settings.allowAbort = -2;
  settings.antiAliasOn = kFlagOn;
  DirectScreen s(settings);
  drawMainScreen(s.program);
  drawStatus(s.program);
  EXPECT_EQ(markColour(s.image(), 137), 8);
  EXPECT_EQ(markColour(s.image(), 312), 8);
  EXPECT_EQ(markColour(s.image(), 152), 2);
}

TEST(StatusPanel, ValuesOverwriteInPlaceAndNamesDoNot) {
  DirectScreen s;
  drawMainScreen(s.program);
  Settings& settings = s.program.state.settings;
  settings.videoMode = "HQ";
  settings.aaThreshold = "9.9";
  settings.customWidth = "1280";
  settings.selectedFile[0] = "ABC";  // a picker may store a name shorter than 8
  drawStatus(s.program);
  EXPECT_TRUE(expectText(s.image(), "ABC", 50, 26, 10));
  const ScreenImage firstNames = s.image();

  settings.videoMode = " 1";
  settings.aaThreshold = "  .";
  settings.customWidth = "64";
  settings.selectedFile[0] = "XYZ";
  drawStatus(s.program);
  EXPECT_TRUE(expectText(s.image(), " 1", 580, 80, 10, 8));
  EXPECT_TRUE(expectText(s.image(), "  .", 580, 110, 10, 8));
  EXPECT_TRUE(expectText(s.image(), "64  ", 523, 295, 10, 8));
  // The old name's ink stays: callers that change a name repaint its panel first.
  for (int y = 26; y <= 30; ++y)
    for (int x = 50; x <= 66; ++x)
      if (firstNames.pixel(x, y) == 10) {
        EXPECT_EQ(s.image().pixel(x, y), 10) << x << "," << y;
      }
  EXPECT_GT(countPixels(s.image(), 50, 26, 66, 30, 10), countPixels(firstNames, 50, 26, 66, 30, 10));
}

TEST(StatusPanel, DrawingTwiceGivesTheSamePixels) {
  DirectScreen s;
  drawMainScreen(s.program);
  drawStatus(s.program);
  const ScreenImage once = s.image();
  drawMainScreen(s.program);
  drawStatus(s.program);
  EXPECT_EQ(s.image().pixels, once.pixels);
  drawStatus(s.program);
  EXPECT_EQ(s.image().pixels, once.pixels);
}

TEST(StatusPanel, TheDosShellRedrawsTheSameScreen) {
  // Graphics mode restores the standard colours; the redraw sets the two greys again.
  Workspace ws;
  const auto run = replayWith(ws, fixedSettings(), "shot before.png\nclick 520 460\nshot after.png\n");
  ASSERT_EQ(run.shots.size(), 2u) << run.err;
  EXPECT_NE(run.out.find("shell"), std::string::npos);
  EXPECT_EQ(run.shot(1).pixels, run.shot(0).pixels);
  EXPECT_EQ(run.shot(1).registers, run.shot(0).registers);
}

TEST(MainScreen, MatchesTheGoldenScreenshot) {
  Workspace ws;
  const auto run = replayWith(ws, fixedSettings(), "shot main.png\n");
  ASSERT_EQ(run.shots.size(), 1u) << run.err;
  const std::string problem = testing::compareWithGolden(run.shot(), testing::sourceDir() / "tests/golden/main_screen.png");
  EXPECT_EQ(problem, "") << "see tests/golden/main_screen-actual.png";
}

}  // namespace
}  // namespace raydeck
