// The video mode dialog, driven from the main screen: which mode and palette buttons a stored
// display code lights, what picks followed by ACCEPT or CANCEL leave in raydeck.cfg, that
// presses off the buttons draw nothing, and that closing puts back the screen it covered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "option_dialogs_support.h"

namespace raydeck {
namespace {

using namespace raydeck::testing;

Rect modeButton(int m) {
  const int x = 125 + 40 * (m / 9), y = 130 + 15 * (m % 9);
  return Rect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(x + 10),
              static_cast<std::int16_t>(y + 9)};
}
Rect paletteButton(int row) {
  const int y = 130 + 15 * row;
  return Rect{205, static_cast<std::int16_t>(y), 215, static_cast<std::int16_t>(y + 9)};
}

// Palette rows on screen: 332 COLOR, HI COLOR, HSV, GRAYSCALE, TRUECOLOR.
enum Palette { k332 = 0, kHiColor = 1, kHsv = 2, kGrayscale = 3, kTrueColor = 4, kNoPalette = -1 };
constexpr int kNoMode = -1;

// A pick: a mode button 0..17, or a palette row as 100 + row.
constexpr int palettePick(int row) { return 100 + row; }
std::string pick(int what) {
  const Rect r = what >= 100 ? paletteButton(what - 100) : modeButton(what);
  return clickAt(r.x1 + 5, r.y1 + 4);
}
const std::string kAccept = clickAt(150, 281);
const std::string kCancel = clickAt(250, 281);

// Empty when exactly mode `mode` and palette row `palette` show the selection fill (2) and all
// other choice buttons the grey (8).
std::string litProblem(const ScreenImage& shot, int mode, int palette) {
  std::string problem;
  for (int m = 0; m < 18; ++m) {
    const int want = m == mode ? 2 : 8, got = fillOf(shot, modeButton(m));
    if (got != want) problem += " mode " + std::to_string(m) + " fill " + std::to_string(got);
  }
  for (int row = 0; row < 5; ++row) {
    const int want = row == palette ? 2 : 8, got = fillOf(shot, paletteButton(row));
    if (got != want) problem += " palette " + std::to_string(row) + " fill " + std::to_string(got);
  }
  return problem;
}

std::string printable(const std::string& code) {
  std::string out;
  for (unsigned char c : code) out += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : "\\" + std::to_string(c);
  return out;
}

TEST(VideoModeDialog, TheStoredCodeLightsItsButtonsAndAcceptKeepsIt) {
  struct Case {
    std::string code;
    int mode, palette;
    std::string saved;  // after ACCEPT with no pick
  };
  const std::vector<Case> cases = {
      {"0T", 0, kTrueColor, "0T"},  {"0H", 0, kHiColor, "0H"}, {"00", 0, kHsv, "00"}, {"0G", 0, kGrayscale, "0G"},
      {"A3", 10, k332, "A3"},       // "A" is the second button of the right column
      {"HH", 17, kHiColor, "HH"},   // H in both places
      {"93", 9, k332, "93"},        {"8T", 8, kTrueColor, "8T"},
      {"Z3", kNoMode, k332, "Z3"},  // past "H": no mode lit, written back unchanged
      {"I0", kNoMode, kHsv, "I0"},  // mode number 18
      {" T", kNoMode, kTrueColor, " T"},  // below "0": a negative mode number
      {"/G", kNoMode, kGrayscale, "/G"},
      {std::string("\0\0", 2), kNoMode, kNoPalette, std::string("\0\0", 2)},  // a new raydeck.cfg
      {"5X", 5, kNoPalette, "5X"},  // a palette letter of no row
      {"\xC8" "3", kNoMode, k332, "\xC8" "3"},
      {"@G", 9, kGrayscale, "9G"},  // "@" is code 64, so mode number 9, stored as its digit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code \"" + printable(c.code) + "\"");
    Workspace ws;
    writeCodes(ws, c.code, "5", ".30");
    const auto run = ws.replay(std::string(kIdle) + kOpenVideoMode + "shot open.png\n" + kAccept + kQuit);
    ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
    EXPECT_EQ(litProblem(run.shot(0), c.mode, c.palette), "");
    EXPECT_EQ(printable(savedVideoMode(ws)), printable(c.saved));
    EXPECT_EQ(savedTraceQuality(ws), "5");
    EXPECT_EQ(savedAaThreshold(ws), ".30");
  }
}

TEST(VideoModeDialog, PicksLightTheirButtonsAndOnlyAcceptStoresThem) {
  struct Case {
    const char* what;
    std::string code;
    std::vector<int> picks;
    bool accept;
    int mode, palette;
    std::string saved;
  };
  const std::vector<Case> cases = {
      {"mode 9 and HSV from A3", "A3", {9, palettePick(kHsv)}, true, 9, kHsv, "90"},
      {"mode 17 and HI COLOR", "0T", {17, palettePick(kHiColor)}, true, 17, kHiColor, "HH"},
      {"mode 10 is A", "93", {10}, true, 10, k332, "A3"},
      {"palette only, mode past H kept", "Z3", {palettePick(kGrayscale)}, true, kNoMode, kGrayscale, "ZG"},
      {"palette only, blank mode kept", " 3", {palettePick(kTrueColor)}, true, kNoMode, kTrueColor, " T"},
      {"a mode for a blank code", " 3", {5}, true, 5, k332, "53"},
      {"a palette for an unknown letter", "5X", {palettePick(k332)}, true, 5, k332, "53"},
      {"a mode for an unknown letter", "5X", {12}, true, 12, kNoPalette, "CX"},
      {"several picks, the last count", "0T", {3, 14, palettePick(k332), 7, palettePick(kHsv)}, true, 7, kHsv, "70"},
      {"picks then CANCEL", "A3", {9, palettePick(kHsv), 16}, false, 16, kHsv, "A3"},
      {"picks back to the stored code", "A3", {2, palettePick(kHsv), 10, palettePick(k332)}, true, 10, k332, "A3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace ws;
    writeCodes(ws, c.code, "5", ".30");
    std::string script = std::string(kIdle) + kOpenVideoMode;
    for (int p : c.picks) script += pick(p);
    script += "shot picked.png\n" + (c.accept ? kAccept : kCancel) + kRender;
    const auto run = ws.replay(script);
    ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
    EXPECT_EQ(litProblem(run.shot(0), c.mode, c.palette), "");
    EXPECT_EQ(printable(savedVideoMode(ws)), printable(c.saved));
  }
}

TEST(VideoModeDialog, ClosingPutsBackTheScreenAndShowsTheNewCode) {
  const GlyphFont font = [] { Workspace ws; return workspaceFont(ws); }();
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "ACCEPT" : "CANCEL");
    Workspace ws;
    writeCodes(ws, "A3", "5", ".30");
    // The dialog closes while the button is still down; the shot is taken while it is held.
    const auto run = ws.replay(std::string(kIdle) + "shot before.png\n" + kOpenVideoMode + pick(9) +
                               pick(palettePick(kHsv)) + (accept ? "poll 1 150 281\n" : "poll 1 250 281\n") +
                               "shot held.png\npoll 1 150 281 3\npoll 0 0 0\n" + kQuit);
    ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
    const ScreenImage &before = run.shot(0), &after = run.shot(1);
    EXPECT_EQ(pixelsDifferingOutside(before, after, kVideoModeBox), 0);
    EXPECT_EQ(opaqueTextMismatch(after, font, accept ? "90" : "A3", 580, 80, 10, 8), "");
    if (!accept) {
      EXPECT_EQ(pixelsDiffering(before, after), 0);
    }
    EXPECT_EQ(savedVideoMode(ws), accept ? "90" : "A3");
  }
}

TEST(VideoModeDialog, PressesOffTheButtonsOnTheLitOnesAndTheRightButtonDrawNothing) {
  Workspace ws;
  writeCodes(ws, "A3", "5", ".30");
  const auto run = ws.replay(std::string(kIdle) + kOpenVideoMode + "shot open.png\n" +
                             pick(10) + pick(palettePick(k332)) +  // the lit buttons
                             clickAt(210, 142) +   // palette column, between rows 0 and 1
                             clickAt(210, 187) +   // palette column, between rows 3 and 4
                             clickAt(130, 142) +   // between modes 0 and 1
                             clickAt(150, 150) +   // between the mode columns
                             clickAt(148, 133) +   // on the character beside mode 0
                             clickAt(230, 133) +   // on a palette label
                             clickAt(200, 105) +   // title bar
                             clickAt(299, 200) +   // frame edge
                             clickAt(200, 295) +   // below the buttons
                             clickAt(585, 82) +    // the main screen's video mode box
                             "rclick 130 150\nrclick 210 160\nrclick 150 281\npoll 2 250 281 4\n"
                             "poll 3 600 460\n"    // both buttons on QUIT: the left one counts, but no dialog button
                             "poll 0 0 0\nshot after.png\n" + kAccept + kQuit);
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
  EXPECT_EQ(run.shot(1).generation, run.shot(0).generation) << "something was drawn";
  EXPECT_EQ(litProblem(run.shot(1), 10, k332), "");
  EXPECT_EQ(savedVideoMode(ws), "A3");
}

TEST(VideoModeDialog, BothButtonsDownActLikeTheLeftOne) {
  Workspace ws;
  writeCodes(ws, "A3", "5", ".30");
  const auto run = ws.replay(std::string(kIdle) + kOpenVideoMode + "poll 3 130 134\npoll 0 0 0\npoll 3 150 281\n" +
                             "poll 0 0 0\n" + kQuit);
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
  EXPECT_EQ(savedVideoMode(ws), "03");
}

}  // namespace
}  // namespace raydeck
