// The main loop: the hit table's order and edges, its sub-searches, the toggles and size rows,
// and how a replay run ends.
#include <gtest/gtest.h>

#include "core/main_loop.h"
#include "record/settings.h"
#include "support/workspace.h"

namespace raydeck {
namespace {

using testing::Workspace;

// Both corners of an entry's rectangle count as inside, and one pixel further out is a miss. For
// example, x 110 still gives entry 1 while x 111 gives 0, the value for no entry.
TEST(HitTable, EdgePointsReachTheirEntry) {
  struct Case {
    int x, y, entry;
  };
  const Case cases[] = {
      {5, 5, 1},     {110, 20, 1},  {5, 20, 1},    {111, 20, 0},  {4, 5, 0},     // POV bar, edges included
      {125, 5, 2},   {230, 20, 2},  {245, 5, 3},   {350, 20, 3},  {365, 5, 4},   {470, 20, 4},
      {575, 92, 5},  {589, 103, 5}, {575, 77, 6},  {595, 88, 6},  {575, 107, 7}, {624, 118, 7},
      {490, 434, 8}, {555, 450, 8}, {490, 122, 9}, {505, 132, 9}, {490, 137, 10}, {505, 147, 10},
      {490, 152, 11}, {505, 162, 11}, {490, 312, 12}, {505, 322, 12}, {490, 327, 13}, {505, 337, 13},
      {5, 50, 14},   {470, 480, 14}, {490, 175, 15}, {505, 300, 15}, {560, 434, 16}, {625, 450, 16},
      {5, 21, 17},   {470, 36, 17}, {490, 454, 18}, {555, 470, 18}, {490, 378, 19}, {625, 427, 19},
      {560, 454, 20}, {625, 470, 20},
      {490, 172, 0}, {490, 174, 0},                      // size row 0 starts above the area entry
      {480, 100, 0}, {600, 20, 0}, {4, 50, 0}, {5, 37, 0}, {5, 49, 0}, {626, 470, 0}, {556, 434, 0},
  };
  // The casts are required: brace-initialising 16-bit fields from non-constant ints would be a
  // narrowing error.
  for (const auto& c : cases)
    EXPECT_EQ(findHitEntry({static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y)}), c.entry)
        << "(" << c.x << "," << c.y << ")";
}

// These searches split an area into rows with gaps between them. Button bars start at y 50, repeat
// every 20 and cover 16 pixels, so y 300 is 250 below the top: row 13, offset 10, and the right
// column adds 21 to give 34. Size marks start at y 172, repeat every 15 and cover 11, so y 190 is
// row 1 with offset 3. Buttons and name boxes count from 1 and report a miss as 0; size rows count
// from 0, so their miss has to be -1.
TEST(HitTable, SubSearchesFindTheButtonRowAndBox) {
  auto at = [](int x, int y) { return PointerPosition{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}; };
  EXPECT_EQ(batchButtonAt(at(250, 300)), 34);  // right column, row 13
  EXPECT_EQ(batchButtonAt(at(100, 66)), 0);    // between two rows
  EXPECT_EQ(batchButtonAt(at(5, 50)), 1);
  EXPECT_EQ(batchButtonAt(at(230, 465)), 21);
  EXPECT_EQ(batchButtonAt(at(231, 100)), 0);   // between the columns
  EXPECT_EQ(batchButtonAt(at(245, 50)), 22);
  EXPECT_EQ(batchButtonAt(at(470, 465)), 42);
  EXPECT_EQ(batchButtonAt(at(100, 470)), 0);   // below the last row, inside the area
  EXPECT_EQ(sizeRowAt(at(495, 190)), 1);
  EXPECT_EQ(sizeRowAt(at(495, 183)), -1);      // the gap between rows 0 and 1
  EXPECT_EQ(sizeRowAt(at(495, 287)), 7);
  EXPECT_EQ(sizeRowAt(at(495, 295)), -1);      // inside the area, below the CUSTOM row
  EXPECT_EQ(nameBoxAt(at(10, 25)), 1);
  EXPECT_EQ(nameBoxAt(at(115, 25)), 0);
  EXPECT_EQ(nameBoxAt(at(365, 36)), 4);
}

// The mask is compared as a number, not bit by bit. Mask 5 has the left bit set and yet reports
// neither button; only 1, 2 and 3 give a press.
TEST(PointerPolling, ButtonMaskIsDecodedByItsWholeValue) {
  struct Case {
    std::uint16_t mask;
    bool left, right;
  };
  const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true},
                        {4, false, false}, {5, false, false}, {7, false, false}};
  for (const auto& c : cases) {
    const PointerState s = decodeButtons(c.mask, 1, 2);
    EXPECT_EQ(s.left, c.left) << c.mask;
    EXPECT_EQ(s.right, c.right) << c.mask;
  }
}

// A plain bitwise NOT would agree only for -1 and 0; it would turn 1 into -2. The starts 1, 2 and
// -2 pin down that every value other than -1 counts as off and becomes -1.
TEST(PointerPolling, ToggleTurnsAnythingButOnIntoOn) {
  for (std::int16_t start : {-1, 0, 1, 2, -2}) {
    std::int16_t flag = start;
    toggleFlag(flag);
    EXPECT_EQ(flag, start == -1 ? 0 : -1) << start;
  }
}

// Runs a script on a fresh record and returns the saved raydeck.cfg.
std::string savedAfter(Workspace& ws, const Settings& start, const std::string& script) {
  // Each call overwrites the record, so a test may reuse one workspace without carrying over flags
  // from an earlier run.
  ws.write("raydeck.cfg", encodeSettings(start));
  const auto run = ws.replay(script + "click 600 460\n");  // QUIT saves
  // The file already exists from the write above, so being able to read it proves nothing; the
  // outcome shows that the QUIT click was reached.
  EXPECT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
  return ws.read("raydeck.cfg");
}

TEST(MainLoopReplay, EachMarkTogglesItsOwnSwitch) {
  struct Case {
    int x, y;
    std::size_t offset;
  };
  // VIDEO WHILE TRACING, a binary field, is checked apart below.
  const Case cases[] = {{497, 142, cfg::writeToFile}, {497, 157, cfg::antiAliasOn},
                        {497, 317, cfg::allowAbort}, {497, 332, cfg::allowContinue}};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    Workspace ws;
    Settings s;
    const std::string once = savedAfter(ws, s, "click " + std::to_string(cases[i].x) + " " + std::to_string(cases[i].y) + "\n");
    EXPECT_EQ(once.substr(cases[i].offset, 2), "-1") << i;
    // This run starts again from the default record and clicks twice, rather than adding one click
    // to the result of the first run.
    const std::string twice = savedAfter(ws, s, "click " + std::to_string(cases[i].x) + " " + std::to_string(cases[i].y) + "\n" +
                                                    "click " + std::to_string(cases[i].x) + " " + std::to_string(cases[i].y) + "\n");
    EXPECT_EQ(twice.substr(cases[i].offset, 2), " 0") << i;
    // No other flag moved.
    for (std::size_t offset : {cfg::antiAliasOn, cfg::writeToFile, cfg::allowAbort, cfg::allowContinue})
      if (offset != cases[i].offset) {
        EXPECT_EQ(once.substr(offset, 2), " 0") << i << " moved " << offset;
      }
    // This field holds two raw bytes, not digits, so off is two zero bytes. The string is built by
    // count because a literal converted to a string would end at the first zero.
    EXPECT_EQ(once.substr(cfg::displayWhileTracing, 2), std::string(2, '\0'));
  }
}

TEST(MainLoopReplay, VideoWhileTracingIsBinaryAndOffAboveSixForty) {
  struct Case {
    int startSize;
    std::string script;
    std::string flagBytes;
    std::string size;
  };
  // Index 4 is the largest size that lets the flag stay on. On is stored as FF FF, which is -1 in
  // 16 bits, while the size beside it is text padded to two characters. The last two cases show
  // that the flag is really cleared, not just hidden while a large size is chosen.
  const Case cases[] = {
      {0, "click 497 127\n", "\xFF\xFF", " 0"},                  // on at 80 X 50
      {4, "click 497 127\n", "\xFF\xFF", " 4"},                  // on at 640 X 480
      {5, "click 497 127\n", std::string(2, '\0'), " 5"},        // 800 X 600 keeps it off
      {0, "click 497 127\nclick 497 262\n", std::string(2, '\0'), " 6"},  // on, then 1024 X 768 turns it off
      {0, "click 497 127\nclick 497 262\nclick 497 232\n", std::string(2, '\0'), " 4"},  // and a smaller size leaves it off
  };
  for (const auto& c : cases) {
    Workspace ws;
    Settings s;
    s.resolutionIndex = static_cast<std::int16_t>(c.startSize);
    const std::string saved = savedAfter(ws, s, c.script);
    EXPECT_EQ(saved.substr(cfg::displayWhileTracing, 2), c.flagBytes) << c.script;
    EXPECT_EQ(saved.substr(cfg::resolutionIndex, 2), c.size) << c.script;
  }
}

TEST(MainLoopReplay, SizeRowsSelectTheirSize) {
  for (int row = 0; row < 8; ++row) {
    Workspace ws;
    Settings s;
    // The starting size must differ from the clicked row, or the test would pass even if the click
    // did nothing.
    s.resolutionIndex = row == 3 ? 0 : 3;
    // Row tops are 15 apart from y 172, so 177 plus 15 per row lands 5 pixels inside each mark.
    const std::string saved = savedAfter(ws, s, "click 497 " + std::to_string(177 + 15 * row) + "\n");
    EXPECT_EQ(saved.substr(cfg::resolutionIndex, 2), " " + std::to_string(row)) << row;
  }
}

TEST(MainLoopReplay, ChangesWaitFiveTicksAndASameSizeClickDoesNot) {
  struct Case {
    int startSize;
    std::string script;
    std::uint64_t ticks;  // at the QUIT press that follows
  };
  // Each poll costs one tick and a change adds five. A toggle followed by QUIT is press 1, wait 5,
  // release 1, QUIT press 1: 8 in total. The held case is three passes of 6, then press and
  // release at (0,0), which lies in no entry, then the QUIT press: 21.
  const Case cases[] = {
      {0, "click 497 142\n", 1 + 5 + 1 + 1},           // toggle: 5 ticks after it
      {1, "click 495 190\n", 1 + 1 + 1},               // size 1 already chosen: nothing
      {0, "click 495 190\n", 1 + 5 + 1 + 1},           // size 0 -> 1: redraw and wait
      {0, "poll 1 497 142 3\nclick 0 0\n", 3 * 6 + 1 + 1 + 1},  // held: one flip per pass of 1 + 5 ticks
  };
  for (const auto& c : cases) {
    Workspace ws;
    Settings s;
    s.resolutionIndex = static_cast<std::int16_t>(c.startSize);
    ws.write("raydeck.cfg", encodeSettings(s));
    const auto run = ws.replay(c.script + "click 600 460\n");
    EXPECT_EQ(run.ticks, c.ticks) << c.script;
  }
  // Held for three passes, WRITE TO FILE flipped three times: on.
  Workspace ws;
  // The count of three matters: an even number of flips would leave the flag as it started, the
  // same as no press at all.
  EXPECT_EQ(savedAfter(ws, Settings{}, "poll 1 497 142 3\npoll 0 0 0\n").substr(cfg::writeToFile, 2), "-1");
}

TEST(MainLoopReplay, BothButtonsAreALeftPressAndAMiddleButtonIsNone) {
  Workspace ws;
  EXPECT_EQ(savedAfter(ws, Settings{}, "poll 3 497 142\npoll 0 0 0\n").substr(cfg::writeToFile, 2), "-1");
  EXPECT_EQ(savedAfter(ws, Settings{}, "poll 5 497 142\npoll 0 0 0\n").substr(cfg::writeToFile, 2), " 0");
  // A press in no rectangle does nothing; nor does a gap inside an area entry.
  Workspace gaps;
  // With no QUIT click the script simply runs out, which is why the outcome is Stopped and not
  // Ended.
  const auto run = gaps.replay("click 480 100\nclick 100 66\nclick 115 25\nclick 495 295\n");
  EXPECT_EQ(run.outcome, ReplayOutcome::Stopped);
  EXPECT_FALSE(gaps.exists("ctrl.bat"));
}

TEST(ReplayDriver, ReportsHowTheRunEnded) {
  Workspace ws;
  const auto ended = ws.replayProcess("# quit at once\n\nclick 600 460\n");
  EXPECT_EQ(ended.exitStatus, 0);
  EXPECT_EQ(ended.out, "ended\n");
  const auto stopped = ws.replayProcess("poll 0 1 1 10\n");
  EXPECT_EQ(stopped.exitStatus, 0);
  EXPECT_EQ(stopped.out, "stopped\n");
  const auto bad = ws.replayProcess("click 1 1\n\npoll 1 2\n");
  EXPECT_EQ(bad.exitStatus, 2);
  EXPECT_NE(bad.err.find("line 3"), std::string::npos) << bad.err;
  const auto unknown = ws.replayProcess("jump 1 1\n");
  EXPECT_EQ(unknown.exitStatus, 2);
  EXPECT_NE(unknown.err.find("line 1"), std::string::npos) << unknown.err;
}

TEST(ReplayDriver, MissingFontStopsStartUpWithTheFileError) {
  Workspace ws(false);
  const auto run = ws.replayProcess("click 600 460\n");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("RAYDECK.fnt"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("File not found"), std::string::npos) << run.err;
  // The script would quit at once and save, so the absent record shows that the failure came
  // before the main loop could write anything.
  EXPECT_FALSE(ws.exists("raydeck.cfg"));
}

TEST(ReplayDriver, ScriptCommandsBecomeTheTimeline) {
  const auto events = parseReplayScript("poll 1 10 20 2\nclick 3 4\nrclick 5 6\ntype a B\nkey ENTER ESC BACKSPACE 19200\nshot x.png\n");
  // One term per command: poll with a repeat of 2 gives 2 events, click and rclick a press and a
  // release each, type one per character including the blank, key one per name or number, and shot
  // 1. The total is 14, and this must be an ASSERT because the lines below index up to 13.
  ASSERT_EQ(events.size(), 2u + 2 + 2 + 3 + 4 + 1);
  EXPECT_EQ(std::get<TimelinePoll>(events[1]).buttons, 1);
  EXPECT_EQ(std::get<TimelinePoll>(events[3]).buttons, 0);
  EXPECT_EQ(std::get<TimelinePoll>(events[4]).buttons, 2);
  EXPECT_EQ(std::get<TimelineKey>(events[6]).code, 'a');
  EXPECT_EQ(std::get<TimelineKey>(events[7]).code, ' ');
  EXPECT_EQ(std::get<TimelineKey>(events[9]).code, 13);
  EXPECT_EQ(std::get<TimelineKey>(events[10]).code, 27);
  EXPECT_EQ(std::get<TimelineKey>(events[11]).code, 8);
  EXPECT_EQ(std::get<TimelineKey>(events[12]).code, 19200);
  EXPECT_EQ(std::get<TimelineShot>(events[13]).file, "x.png");
}

}  // namespace
}  // namespace raydeck
