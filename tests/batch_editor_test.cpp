// The batch button editor through the whole program: the pick phase, the edit window of the
// picked button, editing the title and lines, ACCEPT, CLEAR and CANCEL as raydeck.cfg shows
// them, the line boxes' hit edges, and the bars redrawn on closing.
#include <gtest/gtest.h>

#include <string>

#include "record/settings.h"
#include "support/screen_text.h"
#include "support/workspace.h"
#include "toolkit/font.h"

namespace raydeck {
namespace {

using testing::firstDifference;
using testing::screenText;
using testing::Workspace;

const char* const kOpen = "click 590 442\n";  // EDIT BATCH
const char* const kAccept = "click 220 337\n";
const char* const kClear = "click 300 337\n";
const char* const kCancel = "click 380 337\n";
const char* const kQuit = "click 590 460\n";
const char* const kTitleBox = "click 300 112\n";

std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
// A press inside the box of line 1..10.
std::string clickLine(int line) { return "click " + at(300, 105 + 20 * line + 8) + "\n"; }
// A press on the bar of button 1..42.
std::string clickBar(int number) {
  const int column = (number - 1) / 21, row = (number - 1) % 21;
  return "click " + at(100 + 240 * column, 58 + 20 * row) + "\n";
}

std::size_t lineOffset(int button, int line) {
  return cfg::batchLines + static_cast<std::size_t>((button - 1) * 10 + (line - 1)) * 80;
}
std::size_t titleOffset(int button) { return cfg::batchTitles + static_cast<std::size_t>(button - 1) * 50; }

Settings sampleSettings() {
  Settings s;
  for (int n = 1; n <= kBatchButtonCount; ++n) {
    BatchButton& b = s.batchButtons[static_cast<std::size_t>(n - 1)];
    b.title = "BUTTON " + std::to_string(n);
    for (int j = 1; j <= kBatchLineCount; ++j) b.lines[static_cast<std::size_t>(j - 1)] = "ECHO " + std::to_string(n) + "." + std::to_string(j);
  }
  s.batchButtons[6].title = "RENDER ALL";
  s.batchButtons[6].lines[0] = "CD \\SCENES";
  s.batchButtons[6].lines[9] = "POVRAY +ICHESS.POV";
  return s;
}

struct EditorRun {
  testing::ReplayRun replay;
  std::string before;  // raydeck.cfg as written
  std::string cfg;     // raydeck.cfg after QUIT
};

EditorRun runEditor(const std::string& script, const Settings& start = sampleSettings()) {
  Workspace ws;
  ws.write("raydeck.cfg", encodeSettings(start));
  EditorRun run{ws.replay(script + kQuit), testing::stringOf(encodeSettings(start)), {}};
  EXPECT_EQ(run.replay.outcome, ReplayOutcome::Ended) << run.replay.err << run.replay.out;
  run.cfg = ws.read("raydeck.cfg");
  return run;
}

// The file with the title and lines of `button` replaced by the given texts.
std::string withButton(std::string cfg, int button, const std::string& title, const std::vector<std::string>& lines) {
  cfg.replace(titleOffset(button), 50, padTo(title, 50));
  for (int j = 1; j <= kBatchLineCount; ++j)
    cfg.replace(lineOffset(button, j), 80, padTo(lines[static_cast<std::size_t>(j - 1)], 80));
  return cfg;
}

std::string windowLabel(int number) { return "[ EDIT BATCH BUTTON " + std::to_string(number) + " ]"; }

TEST(BatchEditor, PickPhaseShowsItsBannerAndIgnoresEverythingButABar) {
  const std::string prompt = "MOVE MOUSE TO BUTTON BAR YOU WANT TO EDIT THEN CLICK LEFT BUTTON";
  const EditorRun run = runEditor(std::string("shot before.png\n") + kOpen + "shot banner.png\n" +
                                  "click " + at(100, 68) + "\n"     // between bars 1 and 2
                                  "click " + at(237, 100) + "\n"    // between the columns
                                  "click " + at(200, 30) + "\n"     // the banner
                                  "click " + at(550, 200) + "\n"    // the option panel
                                  "click " + at(100, 470) + "\n"    // below the last row
                                  "rclick " + at(100, 55) + "\n"    // the right button on bar 1
                                  "click " + at(245, 50) + "\n"     // the top left pixel of bar 22
                                  "shot window.png\n" + kCancel);
  const ScreenImage& banner = run.replay.shot(1);
  const std::string title = "[ PICK BATCH BUTTON TO EDIT ]";
  EXPECT_EQ(screenText(banner, centreTextX(title, 5, 470), 10, static_cast<int>(title.size()), 0, 3), title);
  EXPECT_EQ(screenText(banner, centreTextX(prompt, 5, 470), 30, static_cast<int>(prompt.size()), 14, 8), prompt);
  const ScreenImage& window = run.replay.shot(2);
  EXPECT_EQ(screenText(window, centreTextX(windowLabel(22), 45, 560), 85, 24, 0, 3), windowLabel(22));
  // The banner was taken away before the window was drawn.
  EXPECT_EQ(firstDifference(run.replay.shot(0), window, 5, 5, 470, 45), "");
  EXPECT_EQ(run.cfg, run.before);
}

TEST(BatchEditor, EachBarPicksItsButtonAndTheWindowShowsIt) {
  struct Case {
    int x, y, number;
  };
  const Case cases[] = {{245, 50, 22}, {470, 465, 42}, {5, 50, 1}, {230, 465, 21}, {100, 175, 7}};
  for (const Case& c : cases) {
    const EditorRun run = runEditor(std::string(kOpen) + "click " + at(c.x, c.y) + "\nshot window.png\n" + kCancel);
    const ScreenImage& shot = run.replay.shot(0);
    const std::string label = windowLabel(c.number);
    EXPECT_EQ(screenText(shot, centreTextX(label, 45, 560), 85, static_cast<int>(label.size()), 0, 3), label);
    const Settings sample = sampleSettings();
    const BatchButton& b = sample.batchButtons[static_cast<std::size_t>(c.number - 1)];
    EXPECT_EQ(screenText(shot, 60, 110, 13, 14, 8), "BUTTON TITLE:");
    EXPECT_EQ(screenText(shot, 150, 110, 50, 10, 8), b.title.held()) << c.number;
    for (int j = 1; j <= kBatchLineCount; ++j)
      EXPECT_EQ(screenText(shot, 60, 105 + 20 * j + 5, 80, 10, 8), b.lines[static_cast<std::size_t>(j - 1)].held())
          << c.number << " line " << j;
    EXPECT_EQ(screenText(shot, 203, 335, 6, 14, 8), "ACCEPT");
    EXPECT_EQ(screenText(shot, 286, 335, 5, 14, 8), "CLEAR");
    EXPECT_EQ(screenText(shot, 363, 335, 6, 14, 8), "CANCEL");
  }
}

TEST(BatchEditor, AcceptStoresTheEditedTitleAndLinesOfThePickedButtonOnly) {
  const EditorRun run = runEditor(std::string(kOpen) + clickBar(42) + kTitleBox +
                                  "key BACKSPACE BACKSPACE\ntype last one\nkey ENTER\n" + clickLine(1) +
                                  "type  && cd \\pov\nkey ENTER\n" + clickLine(10) + "key BACKSPACE\ntype 0!\nkey ENTER\n" +
                                  clickLine(4) + "type discarded\nkey ESC\n" + kAccept + "shot closed.png\n");
  std::vector<std::string> lines;
  for (int j = 1; j <= 10; ++j) lines.push_back("ECHO 42." + std::to_string(j));
  lines[0] = "ECHO 42.1 && CD \\POV";
  lines[9] = "ECHO 42.10!";
  EXPECT_EQ(run.cfg, withButton(run.before, 42, "BUTTON LAST ONE", lines));
  // The bars were redrawn with the new title.
  EXPECT_EQ(screenText(run.replay.shot(0), 250, 455, 16, 14, 8), "BUTTON LAST ONE ");
}

TEST(BatchEditor, ClearBlanksTheWindowAndStoresNothingUntilAccept) {
  const std::vector<std::string> blankLines(10, "");
  {
    const EditorRun run = runEditor(std::string(kOpen) + clickBar(7) + kClear + "shot cleared.png\n" + kAccept +
                                    "shot closed.png\n");
    EXPECT_EQ(run.cfg, withButton(run.before, 7, "", blankLines));
    const ScreenImage& cleared = run.replay.shot(0);
    EXPECT_EQ(screenText(cleared, 150, 110, 50, 10, 8), std::string(50, ' '));
    for (int j = 1; j <= kBatchLineCount; ++j)
      EXPECT_EQ(screenText(cleared, 60, 105 + 20 * j + 5, 80, 10, 8), std::string(80, ' ')) << j;
    EXPECT_EQ(screenText(cleared, 286, 335, 5, 14, 8), "CLEAR");
    // Bar 7 now shows no title; bar 8 keeps its own.
    EXPECT_EQ(screenText(run.replay.shot(1), 10, 175, 36, 14, 8), std::string(36, ' '));
    EXPECT_EQ(screenText(run.replay.shot(1), 10, 195, 8, 14, 8), "BUTTON 8");
  }
  {
    const EditorRun run = runEditor(std::string("shot before.png\n") + kOpen + clickBar(7) + kClear + kCancel +
                                    "shot closed.png\n");
    EXPECT_EQ(run.cfg, run.before);
    EXPECT_EQ(screenText(run.replay.shot(1), 10, 175, 10, 14, 8), "RENDER ALL");
    // Both bands put back and the bars drawn as the main screen draws them.
    EXPECT_EQ(firstDifference(run.replay.shot(0), run.replay.shot(1)), "");
  }
}

std::string backspaces(int n) {
  std::string keys = "key";
  for (int i = 0; i < n; ++i) keys += " BACKSPACE";
  return keys + "\n";
}

TEST(BatchEditor, TitleOfFiftyAndLineOfEightyAreStoredWholeAndNoLonger) {
  const std::string title = std::string(24, 'T') + "-" + std::string(25, 'U');  // 50
  const std::string line = "COPY " + std::string(71, 'X') + ".DAT";            // 80
  const EditorRun run = runEditor(std::string(kOpen) + clickBar(22) + kTitleBox + backspaces(9) + "type " + title +
                                  "VW\nkey ENTER\n" + clickLine(1) + backspaces(9) + "type " + line + "YZ!\n" +
                                  "shot full.png\nkey ENTER\n" + kAccept);
  std::vector<std::string> lines;
  for (int j = 1; j <= 10; ++j) lines.push_back("ECHO 22." + std::to_string(j));
  lines[0] = line;
  EXPECT_EQ(run.cfg, withButton(run.before, 22, title, lines));
  EXPECT_EQ(run.cfg.substr(titleOffset(22), 50), title);
  EXPECT_EQ(run.cfg.substr(lineOffset(22, 1), 80), line);
  // The full field shows the whole line and the cursor after it.
  EXPECT_EQ(screenText(run.replay.shot(0), 60, 130, 81, 10, 8), line + "_");
}

TEST(BatchEditor, PressesOutsideTheHitRectanglesEditNothing) {
  // Had any of these opened a field, the field would swallow the rest of the script and the
  // run would stop without saving.
  const EditorRun untouched = runEditor(std::string(kOpen) + clickBar(7) +
                                        "click " + at(551, 132) + "\n"   // the last column of line 1's box
                                        "click " + at(300, 142) + "\n"   // the gap between lines 1 and 2
                                        "click " + at(462, 112) + "\n"   // just right of the title box
                                        "click " + at(70, 112) + "\n"    // the title label
                                        "click " + at(300, 85) + "\n"    // the title bar
                                        "click " + at(260, 337) + "\n"   // between ACCEPT and CLEAR
                                        "rclick " + at(300, 112) + "\n"  // the right button on the title
                                        + kAccept);
  EXPECT_EQ(untouched.cfg, untouched.before);
  // x 550 is the last column that still edits the line.
  const EditorRun edge = runEditor(std::string(kOpen) + clickBar(7) + "click " + at(550, 132) + "\ntype !\nkey ENTER\n" + kAccept);
  EXPECT_EQ(edge.cfg.substr(lineOffset(7, 1), 11), "CD \\SCENES!");
}

}  // namespace
}  // namespace raydeck
