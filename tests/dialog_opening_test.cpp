// A press that opens a window, or a key that closes a field, acts once: the frame that moves
// the pointer onto a control while the press is still down does not act on that control, and
// the press after a field is not swallowed.
#include <gtest/gtest.h>

#include "record/settings.h"
#include "support/workspace.h"

namespace raydeck {
namespace {

using testing::Workspace;

TEST(DialogOpening, TheOpeningPressHeldOverTheFrameCentreEditsNothing) {
  struct Case {
    const char* what;
    const char* script;
  };
  // On a desktop the button is still down when the frame has moved the pointer to the window's
  // centre: (250,210) lies on the TGA FILES entry, (302,220) on line 5 of the batch editor.
  const Case cases[] = {
      {"SET PATHS", "poll 1 520 440\npoll 1 250 210 3\npoll 0 250 210\nclick 290 297\n"},
      {"EDIT BATCH", "click 590 440\npoll 1 100 57\npoll 1 302 220 3\npoll 0 302 220\nclick 380 337\n"},
  };
  for (const auto& c : cases) {
    Workspace ws;
    ws.write("raydeck.cfg", encodeSettings(Settings{}));
    const auto run = ws.replay(std::string(c.script) + "click 600 460\n");
    // A field left open would wait for keys until the script ran out.
    EXPECT_EQ(run.outcome, ReplayOutcome::Ended) << c.what;
    EXPECT_EQ(ws.read("raydeck.cfg"), testing::stringOf(encodeSettings(Settings{}))) << c.what;
  }
}

TEST(DialogOpening, ThePressAfterACustomSizeFieldActs) {
  Workspace ws;
  ws.write("raydeck.cfg", encodeSettings(Settings{}));
  const auto run = ws.replay("click 530 297\ntype 123\nkey ENTER\nclick 497 142\nclick 600 460\n");
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
  const std::string saved = ws.read("raydeck.cfg");
  EXPECT_EQ(saved.substr(cfg::customWidth, 4), "123 ");
  EXPECT_EQ(saved.substr(cfg::writeToFile, 2), "-1");
}

}  // namespace
}  // namespace raydeck
