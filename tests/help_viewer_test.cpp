// The help viewer and its pages: which page a right press opens, what the window shows (each
// expected window is drawn from the readable source data/help.txt with the toolkit on a second
// headless program and compared pixel for pixel), what only closes it, the screen put back,
// missing, short and odd help files, the help source itself and its generator's checks.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "program/program.h"
#include "dialogs/help_viewer.h"
#include "platform/headless.h"
#include "support/child_run.h"
#include "support/workspace.h"
#include "toolkit/font.h"
#include "toolkit/panels.h"

namespace raydeck {
namespace {

using namespace raydeck::testing;
namespace fs = std::filesystem;

// One line as the window draws it: its colour and its text with trailing blanks removed.
struct ShownLine {
  int colour = 0;
  std::string text;
};
using HelpSource = std::map<int, std::vector<ShownLine>>;

// Reads the help source the simple way its header describes: ";" comments, "== PAGE N ==",
// "COLOUR C", every other line one help line; empty lines at the end of a page dropped.
HelpSource readHelpSource(const fs::path& file) {
  HelpSource pages;
  std::ifstream in(file);
  std::string line;
  std::vector<ShownLine>* page = nullptr;
  int colour = 0;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.starts_with(";")) continue;
    if (line.starts_with("== PAGE ")) {
      page = &pages[std::stoi(line.substr(8))];
      colour = 0;
    } else if (line.starts_with("COLOUR ")) {
      colour = std::stoi(line.substr(7));
    } else if (page) {
      page->push_back({colour, line});
    }
  }
  for (auto& [number, lines] : pages)
    while (!lines.empty() && lines.back().text.empty()) lines.pop_back();
  return pages;
}

const HelpSource& shippedSource() {
  static const HelpSource source = readHelpSource(sourceDir() / "data" / "help.txt");
  return source;
}

// The screen `before` with the help window drawn over it showing `lines`: each centred between
// x 50 and 450 by its whole length (x = 251 - 3 x length) on y = 9 x l + 123.
ScreenImage expectedWindow(const Workspace& ws, const ScreenImage& before, const std::vector<ShownLine>& lines) {
  std::ostringstream out;
  HeadlessPlatform platform(ws.path(), out);
  Program program(platform);
  loadFont(program);
  program.display.enterGraphicsMode();
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) program.display.setPixel(x, y, before.pixel(x, y));
  drawFrame(program, "RAYDECK HELP", 50, 100, 450, 320);
  drawPanel(program, 225, 295, 275, 310, 8);
  drawText(program, "CANCEL", 233, 300, 14, 8, kTransparent);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int length = static_cast<int>(lines[i].text.size());
    drawText(program, lines[i].text, 251 - 3 * length, 9 * static_cast<int>(i + 1) + 123, lines[i].colour, 8,
             kTransparent);
  }
  return program.display.image();
}

// Empty when the two screens hold the same pixels; otherwise the count and the first few.
std::string pixelDifferences(const ScreenImage& actual, const ScreenImage& expected) {
  std::ostringstream first;
  int count = 0;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (actual.pixel(x, y) != expected.pixel(x, y) && count++ < 4)
        first << " (" << x << "," << y << ") " << int(actual.pixel(x, y)) << " not " << int(expected.pixel(x, y));
  return count ? std::to_string(count) + " pixels differ:" + first.str() : "";
}

// A help line of the file: colour little-endian, then the text padded with blanks to 64.
std::string helpLineBytes(int colour, std::string_view text) {
  std::string bytes{static_cast<char>(colour & 0xFF), static_cast<char>((colour >> 8) & 0xFF)};
  bytes += text;
  bytes.resize(kHelpLineBytes, ' ');
  return bytes;
}

// A complete file of blank lines of colour 0 with `lines` put in at (page, line).
std::string helpFileWith(const std::map<std::pair<int, int>, std::string>& lines) {
  std::string file;
  for (int i = 0; i < kHelpPageCount * kHelpLinesPerPage; ++i) file += helpLineBytes(0, "");
  for (const auto& [at, bytes] : lines) file.replace(helpLineOffset(at.first, at.second), bytes.size(), bytes);
  return file;
}

std::string rclickAt(int x, int y) { return "rclick " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
constexpr const char* kCloseHelp = "click 275 310\n";

// First and last x of `colour` in rows y..y+4 between x 50 and 450, or (-1, -1).
std::pair<int, int> inkColumns(const ScreenImage& shot, int y, int colour) {
  int first = -1, last = -1;
  for (int x = 50; x <= 450; ++x)
    for (int row = y; row < y + 5; ++row)
      if (shot.pixel(x, row) == colour) {
        if (first < 0) first = x;
        last = x;
      }
  return {first, last};
}

TEST(HelpViewer, ARightPressOpensThePageOfItsRegion) {
  struct Case {
    int x, y, page;
  };
  const std::vector<Case> cases = {
      {500, 400, 2}, {490, 378, 2}, {625, 427, 2},  // R E N D E R, both corners
      {500, 440, 3},                                // SET PATHS
      {300, 30, 4}, {5, 5, 4}, {470, 36, 4},        // file bars and name boxes
      {300, 200, 5}, {470, 475, 5},                 // batch buttons
      {600, 100, 9}, {482, 53, 9}, {634, 350, 9},   // trace options
      {600, 440, 7},                                // EDIT BATCH
      {500, 460, 8}, {600, 460, 8}, {550, 20, 8},   // DOS SHELL, QUIT, title block
      {100, 478, 8}, {470, 476, 8}, {300, 43, 8},   // below the batch rectangle, between the areas
      {481, 200, 8}, {635, 200, 8}, {556, 440, 8},  // beside the options panel, between two buttons
  };
  Workspace ws;
  std::string script = "shot before.png\n";
  for (const Case& c : cases) script += rclickAt(c.x, c.y) + "shot open.png\n" + kCloseHelp;
  script += "shot after.png\n";
  const ReplayRun run = ws.replay(script);
  ASSERT_EQ(run.outcome, ReplayOutcome::Stopped) << run.err;
  ASSERT_EQ(run.shots.size(), cases.size() + 2);
  const ScreenImage& before = run.shot(0);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("right press at (" + std::to_string(cases[i].x) + "," + std::to_string(cases[i].y) + ")");
    EXPECT_EQ(pixelDifferences(run.shot(i + 1), expectedWindow(ws, before, shippedSource().at(cases[i].page))), "");
  }
  EXPECT_EQ(pixelDifferences(run.shots.back(), before), "") << "the screen under the window was not put back";
}

TEST(HelpViewer, OnlyALeftPressOnCancelClosesTheWindow) {
  Workspace ws;
  const ReplayRun run = ws.replay(
      "shot before.png\n" + rclickAt(300, 200) +
      // On the text (over a batch button), elsewhere in the window, outside it (over RENDER),
      // just outside each edge of CANCEL, the right button and the middle button on CANCEL.
      "click 250 200\nclick 60 150\nclick 557 402\n"
      "click 224 300\nclick 276 310\nclick 250 294\nclick 275 311\n"
      "rclick 250 300\npoll 4 250 300\npoll 0 250 300\n"
      "key ESC ENTER\n"
      "shot still-open.png\n"
      "click 275 310\nshot closed.png\n" +
      rclickAt(300, 200) + "poll 3 225 295\npoll 0 225 295\nshot closed-again.png\n");
  ASSERT_EQ(run.outcome, ReplayOutcome::Stopped) << "a press went through to the main screen";
  ASSERT_EQ(run.shots.size(), 4u);
  EXPECT_EQ(pixelDifferences(run.shot(1), expectedWindow(ws, run.shot(0), shippedSource().at(5))), "");
  EXPECT_EQ(pixelDifferences(run.shot(2), run.shot(0)), "");
  EXPECT_EQ(pixelDifferences(run.shot(3), run.shot(0)), "") << "both buttons down on CANCEL's corner close it";
}

TEST(HelpViewer, PollsWithoutWaitingForTicks) {
  Workspace ws;
  const ReplayRun opened = ws.replay(rclickAt(300, 200));
  const ReplayRun polledOn = ws.replay(rclickAt(300, 200) + "poll 0 250 200 200\nclick 250 200\n");
  ASSERT_EQ(opened.outcome, ReplayOutcome::Stopped);
  ASSERT_EQ(polledOn.outcome, ReplayOutcome::Stopped);
  EXPECT_EQ(polledOn.ticks, opened.ticks);
}

TEST(HelpViewer, AMissingHelpFileOpensAnEmptyWindowAndIsCreatedEmpty) {
  Workspace ws;
  ws.remove(kHelpFileName);
  const ReplayRun run = ws.replay("shot before.png\n" + rclickAt(500, 400) + "shot open.png\n" + kCloseHelp +
                                  "shot after.png\n");
  ASSERT_EQ(run.outcome, ReplayOutcome::Stopped) << run.err;
  EXPECT_EQ(pixelDifferences(run.shot(1), expectedWindow(ws, run.shot(0), {})), "");
  EXPECT_EQ(pixelDifferences(run.shot(2), run.shot(0)), "");
  ASSERT_TRUE(ws.exists(kHelpFileName));
  EXPECT_EQ(fs::file_size(ws / kHelpFileName), 0u);
}

// A help file that cannot be read (no permission, or a FIFO, a folder or a device in its
// place) is only shown empty, like a missing one: the program goes on, the changes made before
// and after the help window are saved, and the file is left as it was.
TEST(HelpViewer, AnUnreadableHelpFileShowsAnEmptyWindowAndLosesNothing) {
  struct Case {
    const char* name;
    std::function<void(const Workspace&)> prepare;
    bool unprivileged;  // root reads a file of mode 000
  };
  const std::string help = kHelpFileName;
  const Case cases[] = {
      {"mode 000", [&](const Workspace& ws) { fs::permissions(ws / help, fs::perms::none); }, true},
      {"FIFO",
       [&](const Workspace& ws) {
         ws.remove(kHelpFileName);
         ASSERT_EQ(::mkfifo((ws / help).c_str(), 0644), 0);
       },
       false},
      {"folder",
       [&](const Workspace& ws) {
         ws.remove(kHelpFileName);
         fs::create_directory(ws / help);
       },
       false},
      {"device",
       [&](const Workspace& ws) {
         ws.remove(kHelpFileName);
         fs::create_symlink("/dev/zero", ws / help);
       },
       false},
  };
  // WRITE TO FILE on, the help window, VIDEO WHILE TRACING on, QUIT.
  const std::string script = "click 497 142\nshot before.png\n" + rclickAt(500, 400) + "shot open.png\n" + kCloseHelp +
                             "click 497 127\nclick 600 462\n";
  for (const Case& c : cases) {
    Workspace ws;
    fs::permissions(ws.path(), fs::perms::all);
    c.prepare(ws);
    const auto type = fs::symlink_status(ws / help).type();
    const testing::ChildRun child = testing::runInChild(
        [&] {
          const ReplayRun run = ws.replay(script);
          if (run.outcome != ReplayOutcome::Ended) return "not ended: " + run.err;
          if (run.shots.size() != 2) return std::string("shots missing");
          const std::string window = pixelDifferences(run.shot(1), expectedWindow(ws, run.shot(0), {}));
          if (!window.empty()) return "the window: " + window;
          const std::string record = ws.read("raydeck.cfg");
          if (record.size() != kSettingsFileSize) return std::string("the record was not saved whole");
          if (record.substr(400, 2) != "-1") return std::string("WRITE TO FILE was lost");
          if (record.substr(440, 2) != "\xFF\xFF") return std::string("VIDEO WHILE TRACING was lost");
          return std::string();
        },
        c.unprivileged);
    EXPECT_TRUE(child.finished) << c.name;
    EXPECT_EQ(child.report, "") << c.name;
    EXPECT_EQ(fs::symlink_status(ws / help).type(), type) << c.name;
    if (type == fs::file_type::regular) {
      EXPECT_EQ(fs::status(ws / help).permissions() & fs::perms::mask, fs::perms::none) << c.name;
      fs::permissions(ws / help, fs::perms::owner_read);
      std::ifstream shipped(dataDir() / help, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
      EXPECT_EQ(ws.read(kHelpFileName), bytes) << c.name;
    }
  }
}

TEST(HelpViewer, AShortFileShowsTheLinesItHasAndBlanksForTheRest) {
  Workspace ws;
  // Page 1 is never shown; page 2 ends inside the text of its line 2. The missing bytes read
  // as zero bytes, which are not trimmed: that line is centred as 64 characters, at x 59.
  std::string file;
  for (int line = 1; line <= kHelpLinesPerPage; ++line) file += helpLineBytes(15, "PAGE ONE");
  file += helpLineBytes(15, "HELP SHORT");
  file += helpLineBytes(12, "HELLO TEN!").substr(0, 12);
  ws.write(kHelpFileName, file);
  const ReplayRun run = ws.replay("shot before.png\n" + rclickAt(500, 400) + "shot open.png\n");
  ASSERT_EQ(run.outcome, ReplayOutcome::Stopped) << run.err;
  const std::vector<ShownLine> shown = {{15, "HELP SHORT"}, {12, "HELLO TEN!" + std::string(54, '\0')}};
  EXPECT_EQ(pixelDifferences(run.shot(1), expectedWindow(ws, run.shot(0), shown)), "");
  EXPECT_EQ(inkColumns(run.shot(1), 132, 15).first, 221) << "10 characters start at x 221";
  EXPECT_EQ(inkColumns(run.shot(1), 141, 12).first, 59);
  EXPECT_EQ(fs::file_size(ws / kHelpFileName), file.size()) << "the viewer only reads the file";
}

TEST(HelpViewer, Line19OfPage9IsReadAtOffset11220) {
  ASSERT_EQ(helpLineOffset(9, 19), 11220u);
  Workspace ws;
  // The only text of the file: 64 characters at line 19 of page 9, the last line of the file.
  const std::string full(64, 'H');
  ws.write(kHelpFileName, helpFileWith({{{9, 19}, helpLineBytes(10, full)}}));
  ASSERT_EQ(ws.read(kHelpFileName).substr(11220, 4), std::string("\x0A\x00HH", 4));
  const ReplayRun run = ws.replay("shot before.png\n" + rclickAt(600, 100) + "shot page9.png\n" + kCloseHelp +
                                  rclickAt(600, 440) + "shot page7.png\n");
  ASSERT_EQ(run.outcome, ReplayOutcome::Stopped) << run.err;
  std::vector<ShownLine> shown(18);
  shown.push_back({10, full});
  EXPECT_EQ(pixelDifferences(run.shot(1), expectedWindow(ws, run.shot(0), shown)), "");
  EXPECT_EQ(inkColumns(run.shot(1), 294, 10), std::make_pair(59, 59 + 6 * 64 - 2)) << "64 characters start at x 59";
  EXPECT_EQ(pixelDifferences(run.shot(2), expectedWindow(ws, run.shot(0), {})), "") << "page 7 has no text";
}

TEST(HelpViewer, AColourOutside0To15IsDrawnInColour14) {
  struct Case {
    int stored, drawn;
  };
  const std::vector<Case> cases = {{0, 0}, {15, 15}, {16, 14}, {-1, 14}, {256, 14}, {0x7FFF, 14}, {-32768, 14}};
  std::map<std::pair<int, int>, std::string> lines;
  std::vector<ShownLine> shown;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    lines[{3, static_cast<int>(i + 1)}] = helpLineBytes(cases[i].stored, "#### COLOUR ####");
    shown.push_back({cases[i].drawn, "#### COLOUR ####"});
  }
  Workspace ws;
  ws.write(kHelpFileName, helpFileWith(lines));
  const ReplayRun run = ws.replay("shot before.png\n" + rclickAt(500, 440) + "shot open.png\n");
  ASSERT_EQ(run.outcome, ReplayOutcome::Stopped) << run.err;
  EXPECT_EQ(pixelDifferences(run.shot(1), expectedWindow(ws, run.shot(0), shown)), "");
}

// The viewer on its own, over a screen where every pixel differs from its neighbours.
TEST(HelpViewer, PutsBackAPatternedScreenAndRereadsTheFileEachTimeItOpens) {
  Workspace ws;
  std::ostringstream out;
  HeadlessPlatform platform(ws.path(), out);
  std::vector<ScreenImage> shots;
  platform.onShot = [&shots](const TimelineShot&, const ScreenImage& screen) { shots.push_back(screen); };
  Program program(platform);
  loadFont(program);
  program.state.cancelCaption = "CANCEL";
  program.display.enterGraphicsMode();
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) program.display.setPixel(x, y, (3 * x + 5 * y) % 16);
  program.display.pointerShow();
  const ScreenImage before = program.display.image();

  for (const char* text : {"FIRST", "SECOND TEXT"}) {
    SCOPED_TRACE(text);
    ws.write(kHelpFileName, helpFileWith({{{2, 1}, helpLineBytes(11, text)}}));
    platform.pushPoll(0, 300, 200);
    platform.push(TimelineShot{"open.png"});
    platform.pushPoll(1, 275, 310);
    showHelp(program, 500, 400);
    EXPECT_EQ(platform.pendingEvents(), 0u);
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(pixelDifferences(shots.back(), expectedWindow(ws, before, {{11, text}})), "");
    EXPECT_EQ(pixelDifferences(program.display.image(), before), "");
    EXPECT_EQ(program.display.pointerCounter(), 0) << "the pointer is shown again, as it was";
  }
}

TEST(HelpSource, EveryPageFitsTheFontAndTheWindowAndDescribesItsControls) {
  const HelpSource& source = shippedSource();
  std::vector<int> numbers;
  for (const auto& [number, lines] : source) numbers.push_back(number);
  EXPECT_EQ(numbers, (std::vector<int>{2, 3, 4, 5, 7, 8, 9}));
  const std::map<int, std::vector<std::string>> mentions = {
      {2, {"R E N D E R", "CTRL.BAT", "POV-RAY", "LAUNCHER", "SETTING", "TGA FILES"}},
      {3, {"SET PATHS", "POV, INC, DXF AND DOC FILES", "TGA FILES", "POVRAY.EXE", "RAYDECK.EXE", "EDITOR", "ACCEPT",
           "CANCEL", "ENTER", "ESCAPE"}},
      // PGUP and PGDN are buttons of the picker, which reads no keys.
      {4, {"[ POV FILES ]", "[ INC FILES ]", "[ DXF FILES ]", "[ DOC FILES ]", "PGUP AND PGDN BUTTONS", "ACCEPT",
           "CANCEL", "NAME BOX", "EDITOR"}},
      // The example is a command the launcher finds on this system.
      {5, {"42", "EDIT BATCH", "%POVFILE%", "%INCFILE%", "%DXFFILE%", "RAYDECK.EXE", "XDG-OPEN IMAGES\\%POVFILE%.TGA"}},
      // The pick phase has no way out but a bar.
      {7, {"EDIT BATCH", "TITLE", "ACCEPT", "CLEAR", "CANCEL", "ENTER", "ESCAPE", "50", "80", "PICK ANY BAR"}},
      // The shell hides the window; closing the window is QUIT.
      {8, {"DOS SHELL", "EXIT", "QUIT", "RAYDECK.CFG", "RIGHT BUTTON", "TERMINAL", "CLOSING RAYDECK'S WINDOW"}},
      // The step buttons by their labels, "+" lowering: "left" and "right" would read as the
      // mouse buttons. CUSTOM is index 7, above 640 X 480, so it keeps VIDEO WHILE TRACING off.
      {9, {"VIDEO MODE", "TRACE QUALITY", "ANTI-ALIASING", "VIDEO WHILE TRACING", "WRITE TO FILE",
           "USE ANTI-ALIASING", "ALLOW ABORTS", "ALLOW CONTINUE TRACE", "640 X 480", "CUSTOM", "WIDTH X HEIGHT",
           "DIGITS", "THE + BUTTON LOWERS IT AND THE - BUTTON RAISES IT", "OFF ABOVE 640 X 480 AND WITH CUSTOM"}},
  };
  // What the pages must not say: a DOS command this system does not have, the step buttons
  // named like the mouse buttons.
  const std::map<int, std::vector<std::string>> falsehoods = {
      {5, {"COPY "}},
      {9, {"THE LEFT BUTTON LOWERS"}},
  };
  for (const auto& [number, lines] : source) {
    SCOPED_TRACE("page " + std::to_string(number));
    // Line 19 would run over the CANCEL button.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_LE(lines.size(), 18u);
    std::string all;
    for (const ShownLine& line : lines) {
      EXPECT_LE(line.text.size(), 64u) << line.text;
      for (unsigned char c : line.text) EXPECT_TRUE(c >= 32 && c <= 96) << "code " << int(c) << " in " << line.text;
      EXPECT_TRUE(line.colour >= 0 && line.colour <= 15) << line.text;
      all += line.text + "\n";
    }
    // A title line in one colour, the text in another.
    ASSERT_FALSE(lines[0].text.empty());
    int textColour = -1;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (lines[i].text.empty()) continue;
      if (textColour < 0) textColour = lines[i].colour;
      EXPECT_EQ(lines[i].colour, textColour) << lines[i].text;
    }
    EXPECT_NE(lines[0].colour, textColour);
    for (int colour : {lines[0].colour, textColour}) EXPECT_NE(colour, 8) << "the window's own fill is invisible";
    for (const std::string& word : mentions.at(number)) EXPECT_NE(all.find(word), std::string::npos) << word;
    if (falsehoods.contains(number)) {
      for (const std::string& words : falsehoods.at(number)) EXPECT_EQ(all.find(words), std::string::npos) << words;
    }
  }
}

TEST(HelpSource, TheBuiltHelpFileHoldsThePagesOfTheSource) {
  std::ifstream in(dataDir() / kHelpFileName, std::ios::binary);
  ASSERT_TRUE(in) << "raydeck.hlp was not built";
  const std::string built((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(built.size(), 11286u);
  for (int page = 1; page <= kHelpPageCount; ++page) {
    const auto shown = shippedSource().find(page);
    for (int line = 1; line <= kHelpLinesPerPage; ++line) {
      SCOPED_TRACE("page " + std::to_string(page) + " line " + std::to_string(line));
      const std::string bytes = built.substr(helpLineOffset(page, line), kHelpLineBytes);
      const bool hasLine = shown != shippedSource().end() && line <= static_cast<int>(shown->second.size());
      const ShownLine want = hasLine ? shown->second[static_cast<std::size_t>(line - 1)] : ShownLine{};
      if (hasLine) EXPECT_EQ(bytes, helpLineBytes(want.colour, want.text));
      else EXPECT_EQ(bytes.substr(2), std::string(64, ' ')) << "an unused line is blank";
    }
  }
}

// make-help on a source in a temporary folder: its exit status, its report, the output written.
struct Generated {
  int status = -1;
  std::string report;
  std::string output;
  bool written = false;
};

Generated runMakeHelp(const Workspace& ws, const std::string& source) {
  ws.write("help.txt", source);
  ws.write("out.hlp", "stale");
  const std::string command = "'" + (binaryDir() / "tools" / "make-help").string() + "' '" + (ws / "help.txt").string() +
                              "' '" + (ws / "out.hlp").string() + "' 2>'" + (ws / "report").string() + "'";
  const int status = std::system(command.c_str());
  Generated result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.report = ws.read("report");
  result.written = ws.exists("out.hlp");
  if (result.written) result.output = ws.read("out.hlp");
  return result;
}

// A valid source: every shown page with a title; `extra` goes at the end of page 9.
std::string validSource(const std::string& extra = "", int leaveOut = 0) {
  std::string source = "; comment\n\n";
  for (int page : {2, 3, 4, 5, 7, 8, 9}) {
    if (page == leaveOut) continue;
    source += "== PAGE " + std::to_string(page) + " ==\nCOLOUR 15\nTITLE " + std::to_string(page) + "\n";
  }
  return source + extra;
}

TEST(MakeHelp, RejectsABadSourceWithItsLineNumberAndWritesNoFile) {
  struct Case {
    const char* what;
    std::string source;
    const char* report;
  };
  const std::string overlong = [] {
    std::string lines;
    for (int i = 0; i < 18; ++i) lines += "LINE\n";
    lines += "\n\n\nLINE\n";  // with the title, line 23 of page 9: the empty lines count
    return lines;
  }();
  const std::vector<Case> cases = {
      {"lower case", validSource("Lower\n"), "help.txt:24: character code 111 in column 2"},
      {"a brace", validSource("A {B}\n"), "help.txt:24: character code 123"},
      {"a tab", validSource("A\tB\n"), "help.txt:24: character code 9"},
      {"65 characters", validSource(std::string(65, 'A') + "\n"), "help.txt:24: line of 65 characters"},
      {"23 lines", validSource(overlong), "help.txt:45: line 23 of the page begun at line 21"},
      {"colour 16", validSource("COLOUR 16\nX\n"), "help.txt:24: colour 16"},
      {"colour word", validSource("COLOUR RED\n"), "help.txt:24: expected \"COLOUR C\""},
      {"page 6", validSource("== PAGE 6 ==\n"), "help.txt:24: page \"6\""},
      {"page 2 twice", validSource("== PAGE 2 ==\n"), "help.txt:24: page 2 appears twice"},
      {"page 9 missing", validSource("", 9), "page 9 is missing"},
      {"page 1", validSource("== PAGE 1 ==\n"), "help.txt:24: page \"1\""},
      {"no colour on a page", "== PAGE 2 ==\n\nTEXT\n", "help.txt:3: a help line before"},
      {"text before the pages", "TEXT\n" + validSource(), "help.txt:1: text before"},
  };
  Workspace ws(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Generated result = runMakeHelp(ws, c.source);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.report.find(c.report), std::string::npos) << result.report;
    EXPECT_FALSE(result.written) << "a stale or partial help file must not survive";
  }
}

TEST(MakeHelp, WritesNinePagesOfNineteenLinesFromAValidSource) {
  auto numbered = [](int count) {
    std::string lines;
    for (int i = 1; i <= count; ++i) lines += "LINE " + std::to_string(i) + "\n";
    return lines;
  };
  const std::string longest(64, '`');
  // Page 9: its title, an empty line, 64 characters ended by CR LF, 16 more lines: 19 in all.
  // Page 5 after it: 18 lines in colour 0, a 19th in colour 12 with trailing blanks, then
  // empty lines, which are dropped.
  const std::string extra = "COLOUR 3\n\n" + longest + "\r\n" + numbered(16) + "== PAGE 5 ==\nCOLOUR 0\n" +
                            numbered(18) + "COLOUR 12\nLAST   \n\n\n";
  Workspace ws(false);
  const Generated result = runMakeHelp(ws, validSource(extra, 5));
  ASSERT_EQ(result.status, 0) << result.report;
  ASSERT_EQ(result.output.size(), 11286u);
  auto at = [&](int page, int line) { return result.output.substr(helpLineOffset(page, line), kHelpLineBytes); };
  EXPECT_EQ(at(9, 1), helpLineBytes(15, "TITLE 9"));
  EXPECT_EQ(at(9, 2), helpLineBytes(3, "")) << "an empty source line is a blank line";
  EXPECT_EQ(at(9, 3), helpLineBytes(3, longest)) << "64 characters, the CR dropped";
  EXPECT_EQ(at(9, 19), helpLineBytes(3, "LINE 16"));
  EXPECT_EQ(at(5, 18), helpLineBytes(0, "LINE 18"));
  EXPECT_EQ(at(5, 19), helpLineBytes(12, "LAST"));
  EXPECT_EQ(at(2, 1), helpLineBytes(15, "TITLE 2"));
  EXPECT_EQ(at(2, 2), helpLineBytes(0, "")) << "lines a page does not use are blank, colour 0";
  for (int page : {1, 6})
    for (int line = 1; line <= kHelpLinesPerPage; ++line) EXPECT_EQ(at(page, line), helpLineBytes(0, ""));
}

}  // namespace
}  // namespace raydeck
