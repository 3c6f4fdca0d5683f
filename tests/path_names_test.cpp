// The path names dialog through the whole program: its window, editing entries in place, what
// ACCEPT and CANCEL leave in raydeck.cfg, presses that do nothing, and the screen put back.
#include <gtest/gtest.h>

#include <string>

#include "record/settings.h"
#include "support/screen_text.h"
#include "support/workspace.h"

namespace raydeck {
namespace {

using testing::firstDifference;
using testing::screenText;
using testing::Workspace;

const char* const kOpen = "click 520 442\n";    // SET PATHS
const char* const kAccept = "click 210 297\n";
const char* const kCancel = "click 290 297\n";
const char* const kQuit = "click 590 460\n";

// A press inside the box of entry 1..8.
std::string clickEntry(int entry) { return "click 300 " + std::to_string(105 + 20 * entry + 8) + "\n"; }

Settings sampleSettings() {
  Settings s;
  const char* paths[] = {"C:\\POV", "C:\\POV\\INCLUDE", "C:\\DXF", "C:\\DOCS",
                         "C:\\IMAGES", "C:\\POVRAY", "C:\\RAYDECK", "EDIT"};
  for (int entry = 1; entry <= 8; ++entry) s.path(entry) = paths[entry - 1];
  return s;
}

std::string pathBytes(const std::string& cfg, int entry) {
  return cfg.substr(cfg::pathTable + 48 * static_cast<std::size_t>(entry - 1), 48);
}

struct DialogRun {
  testing::ReplayRun replay;
  std::string cfg;
};

DialogRun runDialog(const Settings& start, const std::string& script) {
  Workspace ws;
  ws.write("raydeck.cfg", encodeSettings(start));
  DialogRun run{ws.replay(script + kQuit), {}};
  EXPECT_EQ(run.replay.outcome, ReplayOutcome::Ended) << run.replay.err << run.replay.out;
  run.cfg = ws.read("raydeck.cfg");
  return run;
}

TEST(PathNamesDialog, ShowsTheEightEntriesWithTheirLabelsAndButtons) {
  const DialogRun run = runDialog(sampleSettings(), std::string(kOpen) + "shot open.png\n" + kCancel);
  const ScreenImage& shot = run.replay.shot(0);
  EXPECT_EQ(screenText(shot, 197, 105, 18, 0, 3), "[ SET PATH NAMES ]");
  const char* labels[] = {"POV FILES", "INC FILES", "DXF FILES", "DOC FILES", "TGA FILES", "POVRAY.EXE", "RAYDECK.EXE", "EDITOR"};
  const Settings s = sampleSettings();
  for (int entry = 1; entry <= 8; ++entry) {
    const int y = 105 + 20 * entry;
    EXPECT_EQ(screenText(shot, 61, y + 5, 11, 14, 8), padTo(labels[entry - 1], 11)) << entry;
    EXPECT_EQ(screenText(shot, 140, y + 5, 48, 10, 8), s.path(entry).held()) << entry;
    EXPECT_EQ(shot.pixel(137, y + 2), 8) << entry;  // the fill of the entry's box
    EXPECT_EQ(shot.pixel(136, y + 5), 7) << entry;  // its light bevel
    EXPECT_EQ(shot.pixel(135, y + 1), 0) << entry;  // its outline
  }
  EXPECT_EQ(screenText(shot, 193, 295, 6, 14, 8), "ACCEPT");
  EXPECT_EQ(screenText(shot, 273, 295, 6, 14, 8), "CANCEL");
}

TEST(PathNamesDialog, EditedEntriesThenCancelLeaveThePathTableAndTheScreenAsTheyWere) {
  const Settings start = sampleSettings();
  const DialogRun run = runDialog(start, std::string("shot before.png\n") + kOpen + clickEntry(1) + "type \\new\nkey ENTER\n" +
                                       clickEntry(8) + "key BACKSPACE BACKSPACE\ntype vi\nkey ENTER\n" +
                                       "shot edited.png\n" + kCancel + "shot after.png\n");
  EXPECT_EQ(run.cfg.substr(cfg::pathTable, 384), testing::stringOf(encodeSettings(start)).substr(cfg::pathTable, 384));
  // The working copy showed the edits before CANCEL dropped them.
  EXPECT_EQ(screenText(run.replay.shot(1), 140, 130, 12, 10, 8), "C:\\POV\\NEW  ");
  EXPECT_EQ(screenText(run.replay.shot(1), 140, 270, 6, 10, 8), "EDVI  ");
  EXPECT_EQ(firstDifference(run.replay.shot(0), run.replay.shot(2)), "");
}

TEST(PathNamesDialog, AcceptStoresEachEntryFilledOutToFortyEight) {
  struct Case {
    const char* name;
    int entry;
    std::string keys;  // script lines after the press on the entry
    std::string stored;
  };
  const std::string clearAll = "key" + [] { std::string k; for (int i = 0; i < 14; ++i) k += " BACKSPACE"; return k; }() + "\n";
  const Case cases[] = {
      {"typed onto entry 5", 5, "type \\tga\nkey ENTER\n", "C:\\IMAGES\\TGA"},
      {"cleared entry", 2, clearAll + "key ENTER\n", ""},
      {"Escape keeps the entry", 3, "type xyz\nkey ESC\n", "C:\\DXF"},
      {"typing refused at 48", 8, "type " + std::string(50, 'q') + "\nkey ENTER\n", "EDIT" + std::string(44, 'Q')},
  };
  for (const Case& c : cases) {
    const Settings start = sampleSettings();
    const DialogRun run = runDialog(start, std::string(kOpen) + clickEntry(c.entry) + c.keys + "shot field.png\n" + kAccept);
    const std::string before = testing::stringOf(encodeSettings(start));
    for (int entry = 1; entry <= 8; ++entry) {
      if (entry == c.entry) EXPECT_EQ(pathBytes(run.cfg, entry), padTo(c.stored, 48)) << c.name;
      else EXPECT_EQ(pathBytes(run.cfg, entry), pathBytes(before, entry)) << c.name << ", entry " << entry;
    }
    // The field's last drawing shows the entry as it now stands.
    EXPECT_EQ(screenText(run.replay.shot(0), 140, 105 + 20 * c.entry + 5, 50, 10, 8), padTo(c.stored, 50))
        << c.name;
    EXPECT_EQ(run.cfg.substr(cfg::pathTable + 384), before.substr(cfg::pathTable + 384)) << c.name;
  }
}

TEST(PathNamesDialog, PressesOutsideTheBoxesAndTheRightButtonDoNothing) {
  // Had any of these opened a field, the field would swallow the rest of the script and the
  // run would stop without saving.
  const Settings start = sampleSettings();
  const DialogRun run = runDialog(start, std::string(kOpen) +
                                       "click 70 132\n"     // a label
                                       "click 300 142\n"    // between the boxes of entries 1 and 2
                                       "click 300 105\n"    // the title bar
                                       "click 441 132\n"    // just right of a box
                                       "click 250 297\n"    // between ACCEPT and CANCEL
                                       "rclick 300 133\n"   // the right button on a box
                                       "poll 3 400 400\n"   // both buttons on the body
                                       "poll 0 400 400\n" + kAccept);
  EXPECT_EQ(run.cfg, testing::stringOf(encodeSettings(start)));
}

TEST(PathNamesDialog, EntriesOfANewConfigurationFileTakeTypingAtOnce) {
  Workspace ws;
  const auto replay = ws.replay(std::string(kOpen) + clickEntry(1) + "type c:\\pov\nkey ENTER\n" + kAccept + kQuit);
  ASSERT_EQ(replay.outcome, ReplayOutcome::Ended) << replay.err;
  const std::string cfg = ws.read("raydeck.cfg");
  EXPECT_EQ(pathBytes(cfg, 1), padTo("C:\\POV", 48));
  // Entries nobody touched keep the zero bytes they were read with.
  for (int entry = 2; entry <= 8; ++entry) EXPECT_EQ(pathBytes(cfg, entry), std::string(48, '\0')) << entry;
}

}  // namespace
}  // namespace raydeck
