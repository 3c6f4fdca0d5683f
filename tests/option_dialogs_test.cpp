// The three option dialogs together: what is picked in them is what the next RENDER passes to
// POV-Ray and saves, and each leaves the pointer shown, as it found it, while it polls and
// after it closes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "program/program.h"
#include "dialogs/aa_threshold.h"
#include "dialogs/trace_quality.h"
#include "dialogs/video_mode.h"
#include "option_dialogs_support.h"

namespace raydeck {
namespace {

using namespace raydeck::testing;

// Drives the option dialogs in two ways: inside a replay of the whole program, and by direct calls
// on a headless platform. The first test feeds a script of clicks to a workspace and then reads
// the two files that the RENDER press leaves behind, ctrl.bat and raydeck.cfg. The second queues
// the events first, calls each dialog's function itself, and samples the pointer in a callback
// while the dialog is open and again after it returns.
TEST(OptionDialogs, PicksInAllThreeReachTheNextRender) {
  Settings s = settingsWithCodes("A3", "5", ".30");
  s.displayWhileTracing = kFlagOn;
  s.antiAliasOn = kFlagOn;
  Workspace ws;
  ws.write(kSettingsFileName, encodeSettings(s));
  const auto run = ws.replay(std::string(kIdle) +
                             kOpenVideoMode + clickAt(170, 134) + clickAt(210, 164) + clickAt(150, 281) +  // 9, HSV
                             kOpenTraceQuality + clickAt(130, 179) + clickAt(140, 226) +                   // 3
                             kOpenAntiAlias + "poll 1 112 142 20\n" + clickAt(140, 186) +                 // .30 - .20
                             kRender);
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
  EXPECT_NE(ws.read("ctrl.bat").find(" -v +d90 +q3 +a.10 "), std::string::npos) << ws.read("ctrl.bat");
  // The three code fields lie side by side in the record, so six bytes from the first take them
  // all in: 2 for "90", 1 for "3" and 3 for ".10".
  EXPECT_EQ(savedField(ws, cfg::videoMode, 6), "903.10");
  // Only the three code fields changed.
  Settings expected = s;
  expected.videoMode = "90";
  expected.traceQuality = "3";
  expected.aaThreshold = ".10";
  EXPECT_EQ(ws.read(kSettingsFileName), stringOf(encodeSettings(expected)));
}

TEST(OptionDialogs, ThePointerIsShownWhileTheyPollAndAsItWasAfterTheyClose) {
  struct Case {
    const char* what;
    void (*open)(Program&);
    int centreX, centreY;  // where the frame puts the pointer
    int acceptX, acceptY;
  };
  const Case cases[] = {
      {"trace quality", editTraceQuality, 175, 170, 140, 226},
      {"video mode", editVideoMode, 200, 200, 150, 281},
      {"anti-aliasing", editAntiAliasThreshold, 175, 150, 140, 186},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workspace ws;
    std::ostringstream out;
    HeadlessPlatform platform(ws.path(), out);
    Program program(platform);
    program.state.acceptCaption = "ACCEPT";
    program.state.cancelCaption = "CANCEL";
    program.display.enterGraphicsMode();
    program.display.pointerReset();
    program.display.pointerShow();
    // These start at values the checks below reject, so a dialog that never reaches the shot
    // fails.
    bool visibleWhilePolling = false;
    int pointerX = -1, pointerY = -1;
    platform.onShot = [&](const TimelineShot&, const ScreenImage&) {
      visibleWhilePolling = platform.pointerVisible();
      pointerX = platform.pointerX();
      pointerY = platform.pointerY();
    };
    // The events go in before the call because the dialog returns only once it closes. The shot
    // comes ahead of the polls, so the position it samples is the one the dialog set.
    platform.push(TimelineShot{"open.png"});
    platform.pushPoll(0, 0, 0);
    platform.pushPoll(1, c.acceptX, c.acceptY);
    c.open(program);
    EXPECT_TRUE(visibleWhilePolling);
    EXPECT_EQ(pointerX, c.centreX);
    EXPECT_EQ(pointerY, c.centreY);
    EXPECT_EQ(program.display.pointerCounter(), 0);
    EXPECT_TRUE(platform.pointerVisible());
    EXPECT_EQ(platform.pendingEvents(), 0u) << "the dialog did not close on ACCEPT";
  }
}

}  // namespace
}  // namespace raydeck
