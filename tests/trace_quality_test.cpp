// The trace quality dialog, driven from the main screen: which button is lit for a stored
// character, what ACCEPT and CANCEL leave in raydeck.cfg, that presses off the buttons draw
// nothing, and that closing puts back the screen it covered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "option_dialogs_support.h"

namespace raydeck {
namespace {

using namespace raydeck::testing;

Rect qualityButton(int q) {
  const int x = 125 + 60 * (q / 5), y = 130 + 15 * (q % 5);
  return Rect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::int16_t>(x + 10),
              static_cast<std::int16_t>(y + 9)};
}
std::string pickQuality(int q) { return clickAt(qualityButton(q).x1 + 5, qualityButton(q).y1 + 4); }
const std::string kAccept = clickAt(140, 226);
const std::string kCancel = clickAt(200, 226);

// Empty when exactly the button `lit` shows the selection fill (2) and the others the grey (8).
std::string litProblem(const ScreenImage& shot, int lit) {
  std::string problem;
  for (int q = 0; q < 10; ++q) {
    const int want = q == lit ? 2 : 8, got = fillOf(shot, qualityButton(q));
    if (got != want) problem += " button " + std::to_string(q) + " fill " + std::to_string(got);
  }
  return problem;
}

TEST(TraceQualityDialog, OpensWithTheStoredDigitLitAndStoresWhatIsLit) {
  struct Case {
    std::string stored;
    int lit;
    bool accept;
    const char* saved;
  };
  const std::vector<Case> cases = {
      {"9", 9, true, "9"},  // bottom of the right column, (185,190)
      {"0", 0, true, "0"},  {"4", 4, true, "4"}, {"5", 5, true, "5"},
      {" ", 0, true, "0"},  // a blank opens at 0 and ACCEPT makes it a digit
      {" ", 0, false, " "},  // CANCEL keeps the blank
      {std::string(1, '\0'), 0, true, "0"}, {"X", 0, true, "0"}, {"X", 0, false, "X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stored \"" + c.stored + "\"");
    Workspace ws;
    writeCodes(ws, "0T", c.stored, ".30");
    const auto run = ws.replay(std::string(kIdle) + kOpenTraceQuality + "shot open.png\n" +
                               (c.accept ? kAccept : kCancel) + kQuit);
    ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
    EXPECT_EQ(litProblem(run.shot(0), c.lit), "");
    EXPECT_EQ(savedTraceQuality(ws), c.saved);
    // Nothing else in the record moves.
    EXPECT_EQ(savedVideoMode(ws), "0T");
    EXPECT_EQ(savedAaThreshold(ws), ".30");
  }
}

TEST(TraceQualityDialog, PicksLightTheirButtonAndOnlyAcceptStoresThem) {
  struct Case {
    const char* what;
    std::vector<int> picks;
    bool accept;
    int lit;
    const char* saved;
  };
  const Case cases[] = {
      {"one pick", {3}, true, 3, "3"},
      {"the last of several picks", {3, 9, 7}, true, 7, "7"},
      {"back to the stored digit", {8, 5}, true, 5, "5"},
      {"picks then CANCEL", {3, 7}, false, 7, "5"},
      {"a pick of 0", {0}, true, 0, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace ws;
    writeCodes(ws, "0T", "5", ".30");
    std::string script = std::string(kIdle) + kOpenTraceQuality;
    for (int q : c.picks) script += pickQuality(q);
    script += "shot picked.png\n" + (c.accept ? kAccept : kCancel) + kRender;
    const auto run = ws.replay(script);
    ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
    EXPECT_EQ(litProblem(run.shot(0), c.lit), "");
    EXPECT_EQ(savedTraceQuality(ws), c.saved);
    EXPECT_NE(ws.read("ctrl.bat").find(std::string(" +q") + c.saved + " "), std::string::npos) << ws.read("ctrl.bat");
  }
}

TEST(TraceQualityDialog, ClosingPutsBackTheScreenAndShowsTheNewValue) {
  const GlyphFont font = [] { Workspace ws; return workspaceFont(ws); }();
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "ACCEPT" : "CANCEL");
    Workspace ws;
    writeCodes(ws, "0T", "5", ".30");
    // The dialog closes while the button is still down; the shot is taken while it is held.
    const auto run = ws.replay(std::string(kIdle) + "shot before.png\n" + kOpenTraceQuality + pickQuality(3) +
                               (accept ? "poll 1 140 226\n" : "poll 1 200 226\n") + "shot held.png\n" +
                               "poll 1 140 226 3\npoll 0 0 0\n" + kQuit);
    ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
    const ScreenImage &before = run.shot(0), &after = run.shot(1);
    EXPECT_EQ(pixelsDifferingOutside(before, after, kTraceQualityBox), 0);
    EXPECT_EQ(opaqueTextMismatch(after, font, accept ? "3" : "5", 580, 95, 10, 8), "");
    if (!accept) {
      EXPECT_EQ(pixelsDiffering(before, after), 0);
    }
    EXPECT_EQ(savedTraceQuality(ws), accept ? "3" : "5");
  }
}

TEST(TraceQualityDialog, PressesOffTheButtonsAndTheRightButtonDrawNothing) {
  Workspace ws;
  writeCodes(ws, "0T", "2", ".30");
  const auto run = ws.replay(std::string(kIdle) + kOpenTraceQuality + "shot open.png\n" +
                             pickQuality(2) +      // the lit button
                             clickAt(175, 105) +   // title bar
                             clickAt(102, 200) +   // frame edge
                             clickAt(130, 142) +   // between buttons 0 and 1
                             clickAt(148, 133) +   // on the digit beside button 0
                             clickAt(170, 205) +   // body below the buttons
                             clickAt(580, 95) +    // the main screen's quality box
                             clickAt(600, 460) +   // QUIT, under no dialog button
                             "rclick 130 150\nrclick 140 226\npoll 2 200 226 4\n"  // right: button 1, ACCEPT, CANCEL
                             "poll 0 0 0\nshot after.png\n" + kAccept + kQuit);
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
  EXPECT_EQ(run.shot(1).generation, run.shot(0).generation) << "something was drawn";
  EXPECT_EQ(litProblem(run.shot(1), 2), "");
  EXPECT_EQ(savedTraceQuality(ws), "2");
}

}  // namespace
}  // namespace raydeck
