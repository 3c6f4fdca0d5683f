// The graphics toolkit: the font file and its glyphs, text drawing and centring, panels,
// dialog frames, save buffers and the dialog life cycle, checked pixel by pixel on the
// headless display.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program/program.h"
#include "platform/headless.h"
#include "support/workspace.h"
#include "toolkit/font.h"
#include "toolkit/panels.h"

namespace raydeck {
namespace {

using testing::Workspace;

// The glyph grids as written in data/font.txt, read independently of the generator, so that
// drawing from the built RAYDECK.fnt can be compared with the source of the glyphs.
struct SourceGlyphs {
  std::array<std::array<std::string, 5>, kGlyphCount> rows;

  bool ink(int code, int column, int row) const {
    return rows[static_cast<std::size_t>(code - kFirstGlyph)][static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '#';
  }
};

SourceGlyphs readSourceGlyphs() {
  SourceGlyphs glyphs;
  std::ifstream in(testing::sourceDir() / "data" / "font.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with("code ")) continue;
    const int code = std::stoi(line.substr(5));
    for (auto& row : glyphs.rows[static_cast<std::size_t>(code - kFirstGlyph)]) std::getline(in, row);
  }
  return glyphs;
}

std::vector<std::uint8_t> builtFontBytes() {
  std::ifstream in(testing::dataDir() / kFontFileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A program on the headless display in graphics mode, with the built font loaded.
struct Screen {
  Workspace ws;
  std::ostringstream out;
  HeadlessPlatform host{ws.path(), out};
  Program program{host};

  Screen() {
    loadFont(program);
    program.display.enterGraphicsMode();
  }
  Display& display() { return program.display; }
  std::uint8_t at(int x, int y) const { return program.display.image().pixel(x, y); }
  void fill(int colour) { program.display.fillBox(0, 0, 639, 479, colour); }
};

// ---- The font file ------------------------------------------------------------------------

TEST(FontFile, BuiltFileHasTheHeaderAndOnlyZeroOrOneElements) {
  const auto bytes = builtFontBytes();
  ASSERT_EQ(bytes.size(), kFontHeaderBytes + kFontDataBytes);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 7),
            (std::vector<std::uint8_t>{0xFD, 0, 0, 0, 0, 0xB2, 0x0C}));
  for (std::size_t i = 7; i < bytes.size(); i += 2) {
    ASSERT_LE(bytes[i], 1) << "element " << (i - 7) / 2;
    ASSERT_EQ(bytes[i + 1], 0) << "element " << (i - 7) / 2;
  }
}

TEST(FontFile, BlankIsEmptyAndEveryOtherGlyphIsDistinctAndInked) {
  const GlyphFont font = decodeFont(builtFontBytes());
  std::set<std::string> shapes;
  for (int code = kFirstGlyph; code <= kLastGlyph; ++code) {
    std::string shape;
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 5; ++column) shape += font.ink(code, column, row) ? '#' : '.';
    if (code == ' ') EXPECT_EQ(shape, std::string(25, '.'));
    else EXPECT_NE(shape, std::string(25, '.')) << "code " << code << " has no ink";
    EXPECT_TRUE(shapes.insert(shape).second) << "code " << code << " looks like another glyph";
  }
}

TEST(FontFile, EveryGlyphDrawsAsItsSourceGrid) {
  // Catches a generator or loader that orders the elements wrongly (code fastest, then
  // column, then row).
  const SourceGlyphs source = readSourceGlyphs();
  Screen s;
  for (int code = kFirstGlyph; code <= kLastGlyph; ++code) {
    const int x = 6 * (code - kFirstGlyph), y = 100;
    drawText(s.program, std::string(1, static_cast<char>(code)), x, y, 15, 1, kOpaque);
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 5; ++column)
        ASSERT_EQ(s.at(x + column, y + row), source.ink(code, column, row) ? 15 : 1)
            << "code " << code << " column " << column << " row " << row;
  }
}

std::vector<std::uint8_t> fontFile(int lengthField, std::size_t dataBytes) {
  std::vector<std::uint8_t> bytes = {0xFD, 0, 0, 0, 0, static_cast<std::uint8_t>(lengthField & 0xFF),
                                     static_cast<std::uint8_t>(lengthField >> 8)};
  // Element i holds i + 1 (low byte first), so every supplied element is non-zero and known.
  for (std::size_t i = 0; i < dataBytes; ++i) {
    const std::size_t element = i / 2 + 1;
    bytes.push_back(static_cast<std::uint8_t>(i % 2 == 0 ? element & 0xFF : element >> 8));
  }
  return bytes;
}

TEST(FontFile, LoadReadsWhatTheLengthFieldAnnouncesButNeverMoreThanTheTable) {
  struct Case {
    const char* what;
    int lengthField;
    std::size_t dataBytes;
    std::size_t elementsRead;  // elements 0 .. elementsRead-1 hold i + 1, the rest 0
  };
  const Case cases[] = {
      {"complete font", 3250, 3250, 1625},
      {"length field short of the data", 10, 3250, 5},
      {"file shorter than its length field: the elements read are kept", 3250, 100, 50},
      {"length field above 3250 and more data", 4000, 4000, 1625},
      {"length field above 3250, data ends early", 0xFFFF, 200, 100},
      {"no data at all", 3250, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace ws;
    ws.write(kFontFileName, fontFile(c.lengthField, c.dataBytes));
    std::ostringstream out;
    HeadlessPlatform host(ws.path(), out);
    Program program(host);
    loadFont(program);
    const auto& elements = program.font.elements;
    for (std::size_t i = 0; i < elements.size(); ++i)
      ASSERT_EQ(elements[i], i < c.elementsRead ? static_cast<std::int16_t>(i + 1) : 0) << "element " << i;
  }
}

TEST(FontFile, OddDataLengthAndTruncatedHeaderLeaveTheRestBackground) {
  const GlyphFont odd = decodeFont(fontFile(101, 3250));  // 50 elements and one low byte
  EXPECT_EQ(odd.elements[49], 50);
  EXPECT_EQ(odd.elements[50], 51);
  EXPECT_EQ(odd.elements[51], 0);
  const std::vector<std::uint8_t> header = {0xFD, 0, 0};
  for (auto element : decodeFont(header).elements) ASSERT_EQ(element, 0);
}

TEST(FontFile, BlockMarkerSegmentAndOffsetAreNotChecked) {
  // Only the length field counts: a font saved with another marker or load address still loads.
  const GlyphFont reference = decodeFont(fontFile(3250, 3250));
  for (const std::array<std::uint8_t, 5> head :
       {std::array<std::uint8_t, 5>{0x00, 0, 0, 0, 0}, {0xFE, 0x00, 0xA0, 0x34, 0x12}, {0xFD, 0xFF, 0xFF, 0xFF, 0xFF}}) {
    auto bytes = fontFile(3250, 3250);
    std::copy(head.begin(), head.end(), bytes.begin());
    EXPECT_EQ(decodeFont(bytes).elements, reference.elements) << "marker " << int(head[0]);
  }
}

TEST(FontFile, MissingFontStopsStartUpBeforeAnythingElse) {
  Workspace ws(false);
  const auto run = ws.replay("shot never.png\n");
  EXPECT_EQ(run.outcome, ReplayOutcome::Failed);
  EXPECT_NE(run.err.find("RAYDECK.fnt"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("File not found"), std::string::npos) << run.err;
  EXPECT_TRUE(run.shots.empty());
  // The font is loaded before the settings: no configuration file has been created yet.
  EXPECT_FALSE(ws.exists("raydeck.cfg"));
}

TEST(FontFile, FoundWhateverTheLetterCaseOfItsName) {
  Workspace ws(false);
  ws.write("raydeck.fnt", builtFontBytes());
  const auto run = ws.replay("shot main.png\n");
  EXPECT_EQ(run.outcome, ReplayOutcome::Stopped) << run.err;
  EXPECT_EQ(run.shots.size(), 1u);
}

// ---- drawText and centreTextX -------------------------------------------------------------

TEST(CentreTextX, RoundsHalvesToTheEvenNeighbourAndNeverClamps) {
  struct Case {
    std::string text;
    int left, right, x;
  };
  const Case cases[] = {
      {"[ POV FILES ]", 5, 110, 20},  // 19.5
      {"DOS SHELL", 490, 555, 496},   // 496.5
      {"QUIT", 560, 625, 582},        // 581.5
      {"POV", 5, 110, 50},            // 49.5
      {"POV     ", 5, 110, 34},       // 34.5: trailing blanks count
      {"-----------", 490, 625, 526}, // 525.5
      {"AB", 0, 10, 0},               // exactly 0
      {"", 0, 11, 6},                 // 6.5
      {"", 0, 13, 8},                 // 7.5
      {std::string(50, 'X'), 5, 110, -92},  // -91.5: wider than the span, starts left of it
  };
  for (const Case& c : cases) EXPECT_EQ(centreTextX(c.text, c.left, c.right), c.x) << '"' << c.text << '"';
}

TEST(DrawText, OpaqueSetsAllTwentyFiveCellPixelsAndNeverTheGap) {
  Screen s;
  s.fill(5);
  const GlyphFont& font = s.program.font;
  drawText(s.program, "A1", 100, 50, 10, 8, kOpaque);
  for (int cell = 0; cell < 2; ++cell)
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 5; ++column)
        EXPECT_EQ(s.at(100 + 6 * cell + column, 50 + row), font.ink("A1"[cell], column, row) ? 10 : 8);
  for (int y = 49; y <= 55; ++y) {
    EXPECT_EQ(s.at(105, y), 5) << "gap column, y " << y;
    EXPECT_EQ(s.at(111, y), 5) << "after the text, y " << y;
    EXPECT_EQ(s.at(99, y), 5) << "before the text, y " << y;
  }
  for (int x = 99; x <= 111; ++x) {
    EXPECT_EQ(s.at(x, 49), 5);
    EXPECT_EQ(s.at(x, 55), 5);
  }
}

TEST(DrawText, OutsideTheFontIsABlankCellOpaqueAndNothingTransparent) {
  // Lower case, code 97 and above, codes below 32 and bytes above 127 are outside the font.
  const GlyphFont font = decodeFont(builtFontBytes());
  for (const std::string text : {"a", "z", "\t", "\x7F", "\xC9", "{"}) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(text[0])));
    Screen s;
    s.fill(5);
    drawText(s.program, text, 200, 200, 10, 8, kOpaque);
    EXPECT_EQ(testing::countPixels(s.program.display.image(), 200, 200, 204, 204, 8), 25);
    s.fill(5);
    drawText(s.program, text + "A", 200, 200, 10, 8, kTransparent);
    EXPECT_EQ(testing::countPixels(s.program.display.image(), 200, 200, 205, 204, 5), 30);
    // The pen still moved on by 6: the A lands in the next cell.
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 5; ++column)
        EXPECT_EQ(s.at(206 + column, 200 + row), font.ink('A', column, row) ? 10 : 5);
  }
}

TEST(DrawText, BackquoteIsTheLastDrawableCode) {
  const GlyphFont font = decodeFont(builtFontBytes());
  Screen s;
  s.fill(5);
  drawText(s.program, "`a", 10, 10, 10, 8, kTransparent);
  int ink = 0;
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 5; ++column) {
      EXPECT_EQ(s.at(10 + column, 10 + row), font.ink('`', column, row) ? 10 : 5);
      ink += font.ink('`', column, row);
    }
  EXPECT_GT(ink, 0);
  EXPECT_EQ(testing::countPixels(s.program.display.image(), 16, 10, 21, 14, 5), 30);
}

TEST(DrawText, TransparentLeavesBackgroundAndEarlierInk) {
  Screen s;
  s.fill(5);
  drawText(s.program, "O", 300, 300, 12, 8, kOpaque);
  const ScreenImage before = s.program.display.image();
  drawText(s.program, "X  ", 300, 300, 10, 8, kTransparent);
  const GlyphFont& font = s.program.font;
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 5; ++column) {
      const int expected = font.ink('X', column, row) ? 10 : before.pixel(300 + column, 300 + row);
      EXPECT_EQ(s.at(300 + column, 300 + row), expected);
    }
  // The blanks draw nothing at all.
  EXPECT_EQ(testing::countPixels(s.program.display.image(), 306, 300, 317, 304, 5), 60);
}

TEST(DrawText, AnyOtherModeDrawsNothing) {
  for (int mode : {1, -2, 2, 255}) {
    Screen s;
    s.fill(5);
    drawText(s.program, "ABC", 50, 50, 10, 8, mode);
    EXPECT_EQ(testing::countPixels(s.program.display.image(), 0, 0, 639, 479, 5), 640 * 480) << "mode " << mode;
  }
}

TEST(DrawText, PixelsOffTheScreenAreSkipped) {
  Screen s;
  s.fill(5);
  const GlyphFont& font = s.program.font;
  drawText(s.program, "MW", -3, -2, 10, 8, kOpaque);   // the top-left corner
  drawText(s.program, "MW", 636, 477, 10, 8, kOpaque);  // the bottom-right corner
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) EXPECT_EQ(s.at(x, y), font.ink('M', x + 3, y + 2) ? 10 : 8);
  for (int y = 477; y < 480; ++y)
    for (int x = 636; x < 640; ++x) EXPECT_EQ(s.at(x, y), font.ink('M', x - 636, y - 477) ? 10 : 8);
}

TEST(DrawText, PointerCounterIsLeftAsFound) {
  Screen s;
  s.display().pointerReset();
  s.display().pointerShow();
  for (int mode : {kOpaque, kTransparent, 7}) {
    for (const char* text : {"", "ABC"}) {
      drawText(s.program, text, 10, 10, 10, 8, mode);
      EXPECT_EQ(s.display().pointerCounter(), 0);
      EXPECT_TRUE(s.host.pointerVisible());
    }
  }
  s.display().pointerHide();
  s.display().pointerHide();
  drawText(s.program, "ABC", 10, 10, 10, 8, kOpaque);
  EXPECT_EQ(s.display().pointerCounter(), -2);
  EXPECT_FALSE(s.host.pointerVisible());
}

// ---- Panels and frames --------------------------------------------------------------------

TEST(DrawPanel, MarkSquareExamplePixelByPixel) {
  Screen s;
  s.fill(9);
  s.display().pointerReset();
  s.display().pointerShow();
  drawPanel(s.program, 490, 122, 505, 132, 2);
  for (int y = 118; y <= 136; ++y) {
    for (int x = 486; x <= 509; ++x) {
      int want = 9;  // untouched: outside, and the four corners
      const bool inside = x >= 490 && x <= 505 && y >= 122 && y <= 132;
      const bool corner = (x == 490 || x == 505) && (y == 122 || y == 132);
      if (inside && !corner) {
        if (x == 490 || x == 505 || y == 122 || y == 132) want = 0;
        else if ((x == 491 && y >= 123 && y <= 130) || (y == 123 && x >= 491 && x <= 503)) want = 7;
        else if ((y == 131 && x >= 493 && x <= 504) || (x == 504 && y >= 125 && y <= 131)) want = 6;
        else want = 2;
      }
      ASSERT_EQ(s.at(x, y), want) << "(" << x << "," << y << ")";
    }
  }
  // The fill shows at the two inner corners where the bevels do not meet.
  for (auto [x, y] : {std::pair{504, 123}, {504, 124}, {491, 131}, {492, 131}}) EXPECT_EQ(s.at(x, y), 2);
  EXPECT_EQ(s.display().pointerCounter(), 0);
}

TEST(DrawFrame, TraceQualityFrame) {
  Screen s;
  s.fill(5);
  drawFrame(s.program, "SET TRACE QUALITY", 100, 100, 250, 240);

  // What the frame must look like: the bar, the label at x 113 on y 105, the body.
  Screen expected;
  expected.fill(5);
  drawPanel(expected.program, 100, 100, 250, 115, 3);
  drawText(expected.program, "[ SET TRACE QUALITY ]", 113, 105, 0, 8, kTransparent);
  drawPanel(expected.program, 100, 116, 250, 240, 8);
  EXPECT_EQ(s.program.display.image().pixels, expected.program.display.image().pixels);

  EXPECT_EQ(s.at(100, 100), 5);  // open corners of the bar and the body
  EXPECT_EQ(s.at(100, 115), 5);
  EXPECT_EQ(s.at(100, 116), 5);
  EXPECT_EQ(s.at(250, 240), 5);
  EXPECT_EQ(s.at(101, 115), 0);  // bottom outline of the bar, top outline of the body
  EXPECT_EQ(s.at(101, 116), 0);
  EXPECT_EQ(s.at(102, 103), 3);
  EXPECT_EQ(s.at(102, 118), 8);
  // The label ink lies within the 21 cells from x 113 (to 237) and nowhere else in the bar.
  EXPECT_EQ(testing::countPixels(s.program.display.image(), 102, 102, 112, 113, 0), 0);
  EXPECT_EQ(testing::countPixels(s.program.display.image(), 238, 102, 248, 113, 0), 0);
  EXPECT_GT(testing::countPixels(s.program.display.image(), 113, 105, 237, 109, 0), 0);
  EXPECT_EQ(s.host.pointerX(), 175);
  EXPECT_EQ(s.host.pointerY(), 170);
}

// ---- Save buffers -------------------------------------------------------------------------

TEST(SaveBufferWords, SizesTheSixteenColourPlanarLayout) {
  EXPECT_EQ(saveBufferWords(18, 100, 100, 250, 240), 5360);
  EXPECT_EQ(saveBufferWords(18, 5, 37, 110, 237), 5630);
  EXPECT_EQ(saveBufferWords(18, 0, 0, 639, 479), 76802);  // more than a 16-bit count holds
}

TEST(SaveBufferWords, ModeTableAndRoundingOfHalves) {
  struct Case {
    int mode, x2, y2, words;
  };
  // Rectangles from (0, 0); w = x2 + 1, h = y2 + 1.
  const Case cases[] = {
      {4, 9, 2, 6},     // 3 bytes a row x 3 rows + 4 = 13 bytes: 6.5 rounds to 6
      {4, 9, 0, 4},     // 3 + 4 = 7 bytes: 3.5 rounds to 4
      {6, 9, 2, 5},     // 2 x 3 + 4 = 10
      {6, 0, 0, 2},     // 1 + 4 = 5 bytes: 2.5 rounds to 2
      {13, 9, 2, 14},   // 2 x 4 planes x 3 + 4 = 28
      {14, 9, 2, 14},
      {15, 9, 2, 8},    // two planes
      {16, 9, 2, 14},
      {17, 9, 2, 5},
      {18, 9, 2, 14},
      {19, 9, 2, 17},   // 8 bits a pixel: 10 bytes a row
      {0, 9, 2, 0},     // outside the table
      {3, 9, 2, 0},
      {5, 9, 2, 0},
      {12, 9, 2, 0},
      {20, 9, 2, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(saveBufferWords(c.mode, 0, 0, c.x2, c.y2), c.words) << "mode " << c.mode;
}

TEST(SaveBufferWords, FollowsTheCurrentVideoMode) {
  std::ostringstream out;
  Workspace ws;
  HeadlessPlatform host(ws.path(), out);
  Program program(host);
  EXPECT_EQ(program.display.currentVideoMode(), 3);
  EXPECT_EQ(saveBufferWords(program.display, 100, 100, 250, 240), 0);
  program.display.enterGraphicsMode();
  EXPECT_EQ(program.display.currentVideoMode(), 18);
  EXPECT_EQ(saveBufferWords(program.display, 100, 100, 250, 240), 5360);
  program.display.enterTextMode();
  EXPECT_EQ(program.display.currentVideoMode(), 3);
}

// Every pixel a different neighbour, all 16 colours.
void paintPattern(Display& display) {
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) display.setPixel(x, y, (x * 7 + y * 3 + x / 5) % 16);
}

TEST(SaveRect, RoundTripInABufferOfExactlyTheSizeGiven) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {{100, 100, 250, 240}, {5, 37, 110, 237}, {0, 0, 7, 0}, {632, 470, 639, 479}, {3, 3, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2);
    Screen s;
    paintPattern(s.display());
    const ScreenImage original = s.program.display.image();
    const std::size_t elements = static_cast<std::size_t>(saveBufferWords(s.display(), c.x1, c.y1, c.x2, c.y2)) + 1;
    SaveBuffer buffer(elements, 0);
    s.display().saveRect(c.x1, c.y1, c.x2, c.y2, buffer);
    EXPECT_EQ(buffer.size(), elements);
    EXPECT_EQ(buffer.back(), 0) << "the saved rectangle fills exactly words 0 .. n-1";
    s.display().fillBox(c.x1, c.y1, c.x2, c.y2, 4);
    s.display().restoreRect(c.x1, c.y1, buffer);
    EXPECT_EQ(s.program.display.image().pixels, original.pixels);
    // Restored elsewhere: the same pixels with their top-left corner at the new place.
    s.display().restoreRect(c.x1 / 2, c.y1 / 3, buffer);
    for (int y = c.y1; y <= c.y2; ++y)
      for (int x = c.x1; x <= c.x2; ++x)
        ASSERT_EQ(s.at(x - c.x1 + c.x1 / 2, y - c.y1 + c.y1 / 3), original.pixel(x, y));
  }
}

TEST(SaveRect, RowsHoldFourBitPlanesLeftmostPixelInTheHighBit) {
  Screen s;
  for (int x = 0; x < 8; ++x) s.display().setPixel(x, 0, x + 8);  // colours 8..15
  SaveBuffer buffer(static_cast<std::size_t>(saveBufferWords(s.display(), 0, 0, 7, 0)) + 1, 0);
  ASSERT_EQ(buffer.size(), 5u);
  s.display().saveRect(0, 0, 7, 0, buffer);
  // Plane 0 (odd colours) 0x55 and plane 1 0x33 in word 2, plane 2 0x0F and plane 3 0xFF in word 3.
  EXPECT_EQ(static_cast<std::uint16_t>(buffer[2]), 0x3355);
  EXPECT_EQ(static_cast<std::uint16_t>(buffer[3]), 0xFF0F);
}

// ---- The dialog life cycle ----------------------------------------------------------------

TEST(DialogArea, RestoresExactlyWhatWasUnderTheWindowAndTheCounter) {
  Screen s;
  paintPattern(s.display());
  s.display().pointerReset();
  s.display().pointerShow();
  const ScreenImage before = s.program.display.image();
  {
    DialogArea area(s.program, 100, 100, 250, 240);
    EXPECT_EQ(area.buffer().size(), 5361u);
    EXPECT_FALSE(s.host.pointerVisible()) << "hidden from the save on";
    drawFrame(s.program, "SET TRACE QUALITY", 100, 100, 250, 240);
    s.display().pointerShow();
    EXPECT_TRUE(s.host.pointerVisible());
    area.close();
  }
  EXPECT_EQ(s.program.display.image().pixels, before.pixels);
  EXPECT_EQ(s.display().pointerCounter(), 0);
  EXPECT_TRUE(s.host.pointerVisible());
  EXPECT_EQ(s.host.pointerX(), 175);  // close() leaves the pointer where the dialog put it

  {
    DialogArea area(s.program, 5, 37, 110, 237);
    EXPECT_EQ(area.buffer().size(), 5631u);
    drawFrame(s.program, "POV FILES", 5, 37, 110, 237);
    s.display().pointerShow();
    area.closeMovingPointerTo(57, 12);
  }
  EXPECT_EQ(s.program.display.image().pixels, before.pixels);
  EXPECT_EQ(s.display().pointerCounter(), 0);
  EXPECT_EQ(s.host.pointerX(), 57);
  EXPECT_EQ(s.host.pointerY(), 12);
}

}  // namespace
}  // namespace raydeck
