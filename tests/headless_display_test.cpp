// The display surface on the headless display: the pointer's hide/show counter and the graphics
// mode's fresh start; and the one timeline of scripted input: keys met by a mouse reading wait in
// the keyboard buffer, poll states met by a key reading only move the pointer, a shot runs at
// the first read after everything before it was taken, and an empty timeline stops the program.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "program/program.h"
#include "platform/headless.h"
#include "support/workspace.h"

namespace raydeck {
namespace {

TEST(DisplaySurface, HideAndShowNestAndAShowWhileVisibleDoesNothing) {
  struct Case {
    const char* ops;  // r reset, h hide, s show
    int counter;
  };
  const Case cases[] = {
      {"", -1},       // hidden before the first reset and show
      {"rs", 0},      {"rsh", -1},   {"rshs", 0},  {"rhhs", -2}, {"rhhss", -1},
      {"rsss", 0},    {"rsssh", -1},  // the extra shows did not count
      {"rssr", -1},   // a reset hides it again
  };
  for (const auto& c : cases) {
    testing::Workspace ws;
    std::ostringstream out;
    HeadlessPlatform host(ws.path(), out);
    Program program(host);
    for (const char* op = c.ops; *op; ++op) {
      if (*op == 'r') program.display.pointerReset();
      if (*op == 'h') program.display.pointerHide();
      if (*op == 's') program.display.pointerShow();
    }
    EXPECT_EQ(program.display.pointerCounter(), c.counter) << c.ops;
    EXPECT_EQ(host.pointerVisible(), c.counter == 0) << c.ops;
  }
}

TEST(DisplaySurface, GraphicsModeStartsClearedWithTheStandardColours) {
  testing::Workspace ws;
  std::ostringstream out;
  HeadlessPlatform host(ws.path(), out);
  Program program(host);
  Display& display = program.display;
  display.enterGraphicsMode();
  display.setColourRegister(6, 14, 14, 14);
  display.fillBox(10, 10, 20, 20, 6);
  display.drawLine(30, 40, 33, 40, 9);
  EXPECT_EQ(display.image().pixel(30, 40), 9);
  EXPECT_EQ(display.image().pixel(33, 40), 9) << "both end points are drawn";
  EXPECT_EQ(display.image().registers[6], (Rgb6{14, 14, 14}));
  display.enterTextMode();
  display.enterGraphicsMode();
  for (std::uint8_t pixel : display.image().pixels) ASSERT_EQ(pixel, 0);
  EXPECT_EQ(display.image().registers, kStandardVgaColours);
  EXPECT_EQ(display.image().registers[6], (Rgb6{42, 21, 0})) << "brown";
  EXPECT_EQ(display.image().registers[14], (Rgb6{63, 63, 21})) << "yellow";
}

// A headless display whose shots are only counted, with a log of what the program read.
class Timeline {
 public:
  Timeline() : platform_(ws_.path(), out_) {
    platform_.attachScreen(screen_);
    platform_.onShot = [this](const TimelineShot& shot, const ScreenImage&) { log_ += "[" + shot.file + "]"; };
  }
  HeadlessPlatform& platform() { return platform_; }
  void mouse() {
    const MouseReading r = platform_.readMouse();
    log_ += "m" + std::to_string(r.buttons) + "@" + std::to_string(r.x) + "," + std::to_string(r.y) + " ";
  }
  void key() { log_ += "k" + std::string(1, static_cast<char>(platform_.readKey())) + " "; }
  const std::string& log() const { return log_; }

 private:
  testing::Workspace ws_;
  std::ostringstream out_;
  ScreenImage screen_;
  HeadlessPlatform platform_;
  std::string log_;
};

TEST(HeadlessTimeline, ReadsTakeTheTimelineInOrder) {
  struct Case {
    const char* what;
    const char* script;
    const char* reads;  // m: readMouse, k: readKey
    const char* log;
  };
  const Case cases[] = {
      {"keys met by the mouse wait for the keyboard, before later keys", "type ab\nclick 3 4\nkey 99\npoll 0 5 5\n", "mkkkm",
       "m1@3,4 ka kb kc m0@5,5 "},
      {"polls met by the keyboard move the pointer and are not reported", "poll 1 5 6\npoll 2 7 8\nkey 65\npoll 0 9 9\n",
       "km", "kA m0@9,9 "},
      {"a shot waits for what stands before it", "click 1 1\nshot s\nkey 65\n", "mk", "m1@1,1 [s]kA "},
      {"a shot runs before a buffered key is handed out", "type a\npoll 1 2 2\nshot s\nkey 66\n", "mkk",
       "m1@2,2 [s]ka kB "},
      {"a shot before the mouse reading", "type a\nshot s\npoll 0 2 2\n", "mk", "[s]m0@2,2 ka "},
  };
  for (const auto& c : cases) {
    Timeline t;
    for (auto& event : parseReplayScript(c.script)) t.platform().push(event);
    for (const char* r = c.reads; *r; ++r) (*r == 'm') ? t.mouse() : t.key();
    EXPECT_EQ(t.log(), c.log) << c.what;
  }
}

TEST(HeadlessTimeline, AnEmptyTimelineStopsTheReadThatNeedsItAndNoOther) {
  Timeline t;
  for (auto& event : parseReplayScript("type a\npoll 0 1 1\nshot last\n")) t.platform().push(event);
  t.mouse();
  t.key();  // from the buffer: the shot runs, nothing stops
  EXPECT_EQ(t.log(), "m0@1,1 [last]ka ");
  EXPECT_THROW(t.key(), TimelineEnded);
  EXPECT_THROW(t.mouse(), TimelineEnded);
}

// The whole program: digits typed ahead of the press that opens the custom width field wait in
// the buffer, and a shot taken right after that press shows the field before any digit lands.
TEST(HeadlessTimeline, ShotAfterThePressThatOpensAFieldShowsItEmpty) {
  testing::Workspace ws;
  const auto run = ws.replay("type 12\npoll 1 530 297\nshot open.png\nkey ENTER\nshot done.png\nclick 600 460\n");
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
  ASSERT_EQ(run.shots.size(), 2u);
  // Digits are drawn in colour 10 inside the width box from x 523, y 295 to 299; the cursor
  // is the underline at y 299, so the rows above it hold digits only.
  EXPECT_EQ(testing::countPixels(run.shot(0), 523, 295, 545, 298, 10), 0) << "a digit was typed before the shot";
  EXPECT_EQ(testing::countPixels(run.shot(0), 523, 299, 527, 299, 10), 5) << "the open field shows its cursor";
  EXPECT_GT(testing::countPixels(run.shot(1), 523, 295, 545, 298, 10), 0) << "the typed size is not shown";
  EXPECT_EQ(ws.read("raydeck.cfg").substr(390, 4), "12  ");
}

}  // namespace
}  // namespace raydeck
