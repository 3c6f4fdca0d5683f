// The anti-aliasing threshold dialog, driven from the main screen: for every hundredth from 0
// to 1 the marker, the read-out, one step each way and the stored text; the opening texts that
// are not plain hundredths; held step buttons and their pace; presses that do nothing; and the
// screen put back on closing. Also the rounding step on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "record/fixed_text.h"
#include "dialogs/aa_threshold.h"
#include "option_dialogs_support.h"

namespace raydeck {
namespace {

using namespace raydeck::testing;

const std::string kAccept = clickAt(140, 186);
const std::string kCancel = clickAt(208, 186);
// The left step button is labelled "+" and lowers the value; the right one, "-", raises it.
std::string lower(int steps = 1) { return "poll 1 112 142 " + std::to_string(steps) + "\n"; }
std::string raise(int steps = 1) { return "poll 1 237 142 " + std::to_string(steps) + "\n"; }

// The texts of k hundredths: as stored, and as the read-out shows it (blanks included).
std::string storedText(int k) {
  if (k == 0) return ".00";
  if (k == 100) return "1.0";
  char digits[4];
  std::snprintf(digits, sizeof digits, ".%02d", k);
  return digits;
}
std::string readOutText(int k) { return k == 0 ? ".00  " : k == 100 ? "1.0 " : storedText(k); }

// Empty when the slider bar's fill holds exactly one marker line, at x, in colour 10.
std::string markerProblem(const ScreenImage& shot, int x) {
  std::string problem;
  for (int px = 123; px <= 227; ++px)
    for (int py = 137; py <= 148; ++py) {
      const int want = px == x ? 10 : 8;
      if (shot.pixel(px, py) != want) {
        problem += " (" + std::to_string(px) + "," + std::to_string(py) + ") is " + std::to_string(shot.pixel(px, py));
        py = 149;  // one report a column
      }
    }
  return problem;
}

// Empty when the read-out shows k hundredths; the five cells after a shorter text stay blank.
std::string readOutProblem(const ScreenImage& shot, const GlyphFont& font, int k) {
  return opaqueTextMismatch(shot, font, padTo(readOutText(k), 5), 165, 155, 10, 8);
}

std::string shows(const ScreenImage& shot, const GlyphFont& font, int k) {
  return markerProblem(shot, 125 + k) + readOutProblem(shot, font, k);
}

GlyphFont programFont() {
  Workspace ws;
  return workspaceFont(ws);
}

TEST(AntiAliasDialog, EveryHundredthBehavesAsAWholeNumberOfHundredths) {
  const GlyphFont font = programFont();
  for (int k = 0; k <= 100; ++k) {
    SCOPED_TRACE("k = " + std::to_string(k));
    const int below = std::max(k - 1, 0), above = std::min(k + 1, 100);
    {
      // Open, step down, CANCEL; open again, step up, ACCEPT.
      Workspace ws;
      writeCodes(ws, "0T", "5", storedText(k));
      const auto run = ws.replay(std::string(kIdle) + "shot main.png\n" + kOpenAntiAlias + "shot open.png\n" +
                                 lower() + "shot lower.png\n" + kCancel + kIdle + "shot cancelled.png\n" +
                                 kOpenAntiAlias + "shot reopened.png\n" + raise() + "shot raise.png\n" + kAccept +
                                 kQuit);
      ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
      EXPECT_EQ(shows(run.shot(1), font, k), "") << "opening";
      EXPECT_EQ(shows(run.shot(2), font, below), "") << "one step down";
      EXPECT_EQ(pixelsDiffering(run.shot(0), run.shot(3)), 0) << "after CANCEL";
      EXPECT_EQ(shows(run.shot(4), font, k), "") << "reopened after CANCEL";
      EXPECT_EQ(shows(run.shot(5), font, above), "") << "one step up";
      EXPECT_EQ(savedAaThreshold(ws), storedText(above));
    }
    {
      Workspace ws;
      writeCodes(ws, "0T", "5", storedText(k));
      const auto run = ws.replay(std::string(kIdle) + kOpenAntiAlias + kAccept + kRender);
      ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
      EXPECT_EQ(savedAaThreshold(ws), storedText(k)) << "ACCEPT with no change";
    }
  }
}

TEST(AntiAliasDialog, OpeningTextsThatAreNoPlainHundredth) {
  const GlyphFont font = programFont();
  struct Case {
    std::string text;
    int k;
  };
  const std::vector<Case> cases = {
      {".99", 99},  {"1.5", 100},  // clamped to 1 when the first pass begins
      {"   ", 0},   {"ABC", 0},    {std::string(3, '\0'), 0},  // a new raydeck.cfg
      {".5 ", 50},  {" .5", 50},   {"  7", 100}, {"0.5", 50},  {".05", 5},  {"1  ", 100},
      {"-.3", 0},   {"-1", 0},     {"+.2", 20},  {".7.", 70},  {"..5", 0},  {"1..", 100},
      {"5E-", 100}, {". 5", 0},    {std::string("\0.5", 3), 0}, {std::string(".4\0", 3), 40}, {"0", 0},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (unsigned char ch : c.text) shown += ch ? std::string(1, static_cast<char>(ch)) : "\\0";
    SCOPED_TRACE("stored \"" + shown + "\"");
    Workspace ws;
    writeCodes(ws, "0T", "5", c.text);
    const auto run = ws.replay(std::string(kIdle) + kOpenAntiAlias + "shot open.png\n" + kAccept + kQuit);
    ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
    EXPECT_EQ(shows(run.shot(0), font, c.k), "");
    EXPECT_EQ(savedAaThreshold(ws), storedText(c.k));
  }
}

TEST(AntiAliasDialog, StepsFromTheEdgesAndHeldButtons) {
  const GlyphFont font = programFont();
  struct Case {
    const char* what;
    const char* stored;
    std::string steps;
    int k;
  };
  const Case cases[] = {
      {".09 up one is .10, never .1", ".09", raise(), 10},
      {".50 down one", ".50", lower(), 49},
      {".00 down stays", ".00", lower(3), 0},
      {"1.0 up stays", "1.0", raise(3), 100},
      {"held up, 99 steps", ".00", raise(99), 99},
      {"held up, 100 steps", ".00", raise(100), 100},
      {"held up, then it stays", ".00", raise(140), 100},
      {"held down, 100 steps", "1.0", lower(100), 0},
      {"held down, 99 steps", "1.0", lower(99), 1},
      {"up and down", ".37", raise(4) + "poll 0 0 0\n" + lower(6) + raise(1), 36},
      {"a released button takes no step", ".20", "poll 0 237 142 5\n" + raise(2) + "poll 0 237 142 5\n", 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace ws;
    writeCodes(ws, "0T", "5", c.stored);
    const auto run = ws.replay(std::string(kIdle) + kOpenAntiAlias + c.steps + "shot stepped.png\n" + kAccept + kQuit);
    ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
    EXPECT_EQ(shows(run.shot(0), font, c.k), "");
    EXPECT_EQ(savedAaThreshold(ws), storedText(c.k));
  }
}

TEST(AntiAliasDialog, AHeldStepButtonTakesOneStepEveryTwoTicks) {
  // The same run with 20 more held polls on a step button lasts 40 ticks longer.
  auto ticksFor = [](int steps) {
    Workspace ws;
    writeCodes(ws, "0T", "5", ".00");
    const auto run = ws.replay(std::string(kIdle) + kOpenAntiAlias + raise(steps) + kAccept + kQuit);
    EXPECT_EQ(savedAaThreshold(ws), storedText(steps));
    return run.ticks;
  };
  EXPECT_EQ(ticksFor(30) - ticksFor(10), 40u);
}

TEST(AntiAliasDialog, ClosingPutsBackTheScreenAndShowsTheNewValue) {
  const GlyphFont font = programFont();
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "ACCEPT" : "CANCEL");
    Workspace ws;
    writeCodes(ws, "0T", "5", ".30");
    // The dialog closes while the button is still down; the shot is taken while it is held.
    const auto run = ws.replay(std::string(kIdle) + "shot before.png\n" + kOpenAntiAlias + raise(3) +
                               (accept ? "poll 1 140 186\n" : "poll 1 208 186\n") + "shot held.png\n" +
                               "poll 1 140 186 3\npoll 0 0 0\n" + kQuit);
    ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
    const ScreenImage &before = run.shot(0), &after = run.shot(1);
    EXPECT_EQ(pixelsDifferingOutside(before, after, kAntiAliasBox), 0);
    EXPECT_EQ(opaqueTextMismatch(after, font, accept ? ".33" : ".30", 580, 110, 10, 8), "");
    if (!accept) {
      EXPECT_EQ(pixelsDiffering(before, after), 0);
    }
    EXPECT_EQ(savedAaThreshold(ws), accept ? ".33" : ".30");
  }
}

TEST(AntiAliasDialog, PressesOffTheButtonsAndTheRightButtonDrawNothing) {
  Workspace ws;
  writeCodes(ws, "0T", "5", ".42");
  const auto run = ws.replay(std::string(kIdle) + kOpenAntiAlias + "shot open.png\n" +
                             clickAt(175, 142) +   // the slider bar
                             clickAt(167, 157) +   // the read-out
                             clickAt(175, 105) +   // title bar
                             clickAt(101, 170) +   // frame edge
                             clickAt(175, 170) +   // body
                             clickAt(175, 186) +   // between ACCEPT and CANCEL
                             clickAt(590, 112) +   // the main screen's anti-aliasing box
                             "rclick 112 142\nrclick 140 186\npoll 2 237 142 10\n"
                             "poll 0 0 0\nshot after.png\n" + kAccept + kQuit);
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
  EXPECT_EQ(run.shot(1).generation, run.shot(0).generation) << "something was drawn";
  EXPECT_EQ(savedAaThreshold(ws), ".42");
}

TEST(AntiAliasDialog, ThePickedThresholdGoesToTheNextRender) {
  Settings s = settingsWithCodes("0T", "5", ".30");
  s.antiAliasOn = kFlagOn;
  Workspace ws;
  ws.write(kSettingsFileName, encodeSettings(s));
  const auto run = ws.replay(std::string(kIdle) + kOpenAntiAlias + lower(21) + kAccept + kRender);
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
  EXPECT_NE(ws.read("ctrl.bat").find(" +a.09 "), std::string::npos) << ws.read("ctrl.bat");
}

TEST(RoundToStep, HundredthsComeOutAsStepMultiplesThatPrintTheirDigits) {
  const float s = 0.010001f;
  for (int k = 0; k <= 100; ++k) {
    SCOPED_TRACE(k);
    const float rounded = roundToStep(static_cast<float>(k) / 100.0f + 0.00001f, -2);
    EXPECT_EQ(rounded, static_cast<float>(k) * s);
    // Rounding a rounded value (plus the nudge) keeps it, so steps never drift.
    EXPECT_EQ(roundToStep(rounded + 0.00001f, -2), rounded);
    if (k > 0 && k < 100) {
      char text[32];
      std::snprintf(text, sizeof text, "%.7g", static_cast<double>(rounded));
      EXPECT_EQ(std::string(text).substr(1, 3), storedText(k)) << text;
    }
  }
}

TEST(RoundToStep, OtherExponentsAndHalves) {
  struct Case {
    float value;
    std::int16_t exponent;
    float expected;
  };
  const Case cases[] = {
      {2.4f, 0, 2.0f * 1.000001f},   {2.6f, 0, 3.0f * 1.000001f},  {0.26f, -1, 3.0f * 0.100001f},
      {-0.004f, -2, 0.0f},           {0.0f, -2, 0.0f},             {-0.26f, -1, -3.0f * 0.100001f},
      {0.015f, -2, 0.010001f},       // 1.49985 steps: rounds down, the step being a little long
  };
  for (const Case& c : cases) EXPECT_EQ(roundToStep(c.value, c.exponent), c.expected) << c.value << " " << c.exponent;
}

}  // namespace
}  // namespace raydeck
