// The custom output size edited in place on the main screen: digits only, four at most, Enter
// stores and redraws the status panel, Escape keeps the old value, nothing drawn outside the
// box, and the typed size reaching POV-Ray's options through RENDER.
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

const char* const kQuit = "click 590 460\n";

Settings sampleSettings() {
  Settings s;
  s.customWidth = "640";
  s.customHeight = "480";
  return s;
}

// A press on a size box, the script lines, and an idle poll that the next pass of the main loop reads.
std::string editBox(int x, const std::string& keys) {
  const std::string at = std::to_string(x) + " 297";
  return "poll 1 " + at + "\n" + keys + "poll 0 " + at + "\n";
}
std::string editWidth(const std::string& keys) { return editBox(530, keys); }
std::string editHeight(const std::string& keys) { return editBox(590, keys); }

TEST(CustomSize, TypedSizeSelectedAsCustomIsRenderedWithIt) {
  Workspace ws;
  ws.write("raydeck.cfg", encodeSettings(sampleSettings()));
  const auto run = ws.replay(editWidth("key BACKSPACE BACKSPACE BACKSPACE\ntype 12\nshot typing.png\ntype 80\nkey ENTER\n") +
                             editHeight("key BACKSPACE BACKSPACE BACKSPACE\ntype 1024\nkey ENTER\n") +
                             "shot typed.png\n"
                             "click 497 282\n"    // the CUSTOM mark
                             "click 550 400\n");  // RENDER
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err << run.out;
  EXPECT_EQ(screenText(run.shot(0), 523, 295, 4, 10, 8), "12_ ");
  EXPECT_EQ(screenText(run.shot(1), 523, 295, 4, 10, 8), "1280");
  EXPECT_EQ(screenText(run.shot(1), 573, 295, 4, 10, 8), "1024");
  const std::string cfg = ws.read("raydeck.cfg");
  EXPECT_EQ(cfg.substr(cfg::customWidth, 8), "12801024");
  EXPECT_EQ(cfg.substr(cfg::resolutionIndex, 2), " 7");
  const std::string script = ws.read("ctrl.bat");
  EXPECT_NE(script.find("+w1280 +h1024"), std::string::npos) << script;
}

TEST(CustomSize, DigitsOnlyFourAtMostEnterStoresEscapeKeeps) {
  struct Case {
    const char* name;
    bool width;
    std::string keys;
    std::string stored;  // the 4 bytes in raydeck.cfg
  };
  const Case cases[] = {
      {"letters, signs and a fifth digit refused", true, "key BACKSPACE BACKSPACE BACKSPACE\ntype 1a2-b3.4x5\nkey ENTER\n", "1234"},
      {"a digit appended to the old value", true, "type 8\nkey ENTER\n", "6408"},
      {"a shorter value filled out with blanks", false, "key BACKSPACE BACKSPACE BACKSPACE\ntype 9e9\nkey ENTER\n", "99  "},
      {"a cleared value stored as blanks", false, "key BACKSPACE BACKSPACE BACKSPACE BACKSPACE\nkey ENTER\n", "    "},
      {"extended keys and controls refused", true, "key 19200 18432 9 32 BACKSPACE\ntype 0\nkey ENTER\n", "640 "},
      {"Escape keeps the old value", true, "key BACKSPACE\ntype 12\nkey ESC\n", "640 "},
      {"Escape on the height", false, "type 5\nkey ESC\n", "480 "},
  };
  for (const Case& c : cases) {
    Workspace ws;
    ws.write("raydeck.cfg", encodeSettings(sampleSettings()));
    const auto run = ws.replay("shot before.png\n" + (c.width ? editWidth(c.keys) : editHeight(c.keys)) +
                               "shot after.png\n" + kQuit);
    ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << c.name << run.err;
    const std::string cfg = ws.read("raydeck.cfg");
    EXPECT_EQ(cfg.substr(c.width ? cfg::customWidth : cfg::customHeight, 4), c.stored) << c.name;
    EXPECT_EQ(cfg.substr(c.width ? cfg::customHeight : cfg::customWidth, 4), c.width ? "480 " : "640 ") << c.name;
    const int textX = c.width ? 523 : 573;
    EXPECT_EQ(screenText(run.shot(1), textX, 295, 4, 10, 8), c.stored) << c.name;
    // The field's cursor and trailing blanks ran past the box; nothing of them is left there.
    const int boxX1 = c.width ? 520 : 570, boxX2 = boxX1 + 35;
    EXPECT_EQ(firstDifference(run.shot(0), run.shot(1), 0, 0, boxX1 + 1, 479), "") << c.name;
    EXPECT_EQ(firstDifference(run.shot(0), run.shot(1), boxX2 - 1, 0, 639, 479), "") << c.name;
    if (c.stored == (c.width ? "640 " : "480 ")) {
      EXPECT_EQ(firstDifference(run.shot(0), run.shot(1)), "") << c.name;
    }
  }
}

TEST(CustomSize, ANewConfigurationFileTakesDigitsAtOnce) {
  Workspace ws;
  const auto run = ws.replay(editWidth("type 320\nkey ENTER\n") + editHeight("key ESC\n") + kQuit);
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
  const std::string cfg = ws.read("raydeck.cfg");
  EXPECT_EQ(cfg.substr(cfg::customWidth, 4), "320 ");
  EXPECT_EQ(cfg.substr(cfg::customHeight, 4), std::string(4, '\0'));
}

TEST(CustomSize, PressesBesideTheBoxesAndTheRightButtonOpenNoField) {
  // Had any of these opened the field, it would swallow the rest of the script and the run
  // would stop without saving. The right press opens help, closed by its CANCEL.
  Workspace ws;
  ws.write("raydeck.cfg", encodeSettings(sampleSettings()));
  const auto run = ws.replay("click 519 297\nclick 556 297\nclick 561 297\nclick 606 297\nclick 530 291\nclick 590 304\n"
                             "rclick 530 297\nclick 250 302\n" + std::string(kQuit));
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err << run.out;
  EXPECT_EQ(ws.read("raydeck.cfg"), testing::stringOf(encodeSettings(sampleSettings())));
}

}  // namespace
}  // namespace raydeck
