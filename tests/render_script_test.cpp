// The render hand-off: the option text, the trace command, CR LF lines, a script made anew.
#include <gtest/gtest.h>

#include "core/handoffs.h"
#include "record/settings.h"
#include "support/workspace.h"

namespace raydeck {
namespace {

using testing::Workspace;

// Starting record for the tests below, each of which changes its own copy. A flag counts as on
// when it holds -1, and of the five flags here just allowContinue is 0, so the usual expected text
// has -c beside +ft and +x. Size index 4 gives +w640 +h480. A new value here changes the expected
// strings throughout the tests.
Settings exampleSettings() {
  Settings s;
  s.writeToFile = -1;
  s.allowAbort = -1;
  s.displayWhileTracing = -1;
  s.antiAliasOn = -1;
  s.allowContinue = 0;
  s.videoMode = "1H";
  s.traceQuality = "9";
  s.aaThreshold = ".30";
  s.resolutionIndex = 4;
  s.path(kPovFiles) = "C:\\SCENES";
  s.path(kIncFiles) = "C:\\INCLUDE";
  s.path(kTgaFiles) = "C:\\IMAGES";
  s.path(kPovrayExe) = "C:\\POVRAY";
  s.selectedFile[0] = "CHESS";
  return s;
}

TEST(RenderScript, TheExampleScriptByteForByte) {
  Workspace ws;
  // The record must be in the folder before the replay, because the program loads it at start-up.
  ws.write("raydeck.cfg", encodeSettings(exampleSettings()));
  // An older, longer script is replaced whole.
  ws.write("ctrl.bat", std::string(5000, 'x'));
  // This click sets off the render hand-off, which writes ctrl.bat and ends the program. ASSERT is
  // used because the file checks below mean nothing if the run ended in another way.
  const auto run = ws.replay("click 557 402\n");
  ASSERT_EQ(run.outcome, ReplayOutcome::Ended) << run.err;
  EXPECT_EQ(ws.read("ctrl.bat"),
            "@echo off\r\n"
            "SET POVRAYOPT=+ft -c +x -v +d1H +q9 +a.30 +w640 +h480 +lC:\\INCLUDE\r\n"
            "C:\\POVRAY\\povray +iC:\\SCENES\\CHESS.POV +oC:\\IMAGES\\CHESS.TGA\r\n"
            "POV\r\n");
  // Then the settings were saved, with nothing changed.
  EXPECT_EQ(ws.read("raydeck.cfg"), testing::stringOf(encodeSettings(exampleSettings())));
}

// Compares the whole option string, blanks included. Turning display off changes two options
// together: "-v +d1H" becomes "+v -d".
TEST(RenderScript, OptionTextFollowsEverySetting) {
  struct Case {
    const char* what;
    void (*change)(Settings&);
    const char* options;
  };
  // Fixed-width texts go out with their padding. A width of "320" is held as the four characters
  // "320 ", and the separator follows, hence the two blanks in "+w320  +h240  +l". A size index
  // outside 0 to 7 gives no +w or +h at all.
  const Case cases[] = {
      {"all off", [](Settings& s) { s = Settings{}; s.traceQuality = "5"; s.path(kIncFiles) = "C:\\INC"; },
       "-f -c -x +v -d +q5 -a +w80 +h50 +lC:\\INC"},
      {"blank quality", [](Settings& s) { s = Settings{}; s.traceQuality = " "; s.path(kIncFiles) = ""; },
       "-f -c -x +v -d +q  -a +w80 +h50 +l"},
      {"continue on", [](Settings& s) { s.allowContinue = -1; },
       "+ft +c +x -v +d1H +q9 +a.30 +w640 +h480 +lC:\\INCLUDE"},
      {"a flag of 1 is off", [](Settings& s) { s.writeToFile = 1; s.antiAliasOn = 1; },
       "-f -c +x -v +d1H +q9 -a +w640 +h480 +lC:\\INCLUDE"},
      {"custom size as held", [](Settings& s) { s.resolutionIndex = 7; s.displayWhileTracing = 0; s.customWidth = "320"; s.customHeight = "240"; },
       "+ft -c +x +v -d +q9 +a.30 +w320  +h240  +lC:\\INCLUDE"},
      {"video mode as held", [](Settings& s) { s.videoMode = "1"; },
       "+ft -c +x -v +d1  +q9 +a.30 +w640 +h480 +lC:\\INCLUDE"},
      {"damaged size index", [](Settings& s) { s.resolutionIndex = 12; },
       "+ft -c +x -v +d1H +q9 +a.30 +lC:\\INCLUDE"},
      {"negative size index", [](Settings& s) { s.resolutionIndex = -1; },
       "+ft -c +x -v +d1H +q9 +a.30 +lC:\\INCLUDE"},
  };
  for (const auto& c : cases) {
    Settings s = exampleSettings();
    c.change(s);
    EXPECT_EQ(composeOptionText(s), c.options) << c.what;
  }
  const char* sizes[] = {"+w80 +h50", "+w160 +h100", "+w320 +h200", "+w640 +h400",
                         "+w640 +h480", "+w800 +h600", "+w1024 +h768"};
  // Indexes 0 to 6 pick these fixed sizes; 7 takes the custom fields instead, as tested above. The
  // default record has its flags off, and an empty include folder leaves a bare +l.
  for (int i = 0; i < 7; ++i) {
    Settings s;
    s.resolutionIndex = static_cast<std::int16_t>(i);
    s.traceQuality = "1";
    s.path(kIncFiles) = "";
    EXPECT_EQ(composeOptionText(s), std::string("-f -c -x +v -d +q1 -a ") + sizes[i] + " +l") << i;
  }
}

TEST(RenderScript, NoSceneGivesTheFolderAndTheExtension) {
  Settings s = exampleSettings();
  // A name of eight blanks trims to nothing, so the extension directly follows the folder's
  // backslash. Element 2 is the trace command, after the echo and SET lines.
  s.selectedFile[0] = "        ";
  EXPECT_EQ(renderScriptLines(s)[2], "C:\\POVRAY\\povray +iC:\\SCENES\\.POV +oC:\\IMAGES\\.TGA");
  s.selectedFile[0] = "CHESS   ";
  EXPECT_EQ(renderScriptLines(s)[2], "C:\\POVRAY\\povray +iC:\\SCENES\\CHESS.POV +oC:\\IMAGES\\CHESS.TGA");
}

// Index 4 keeps the flag, while 5, 6 and 7 lose it. The custom case is just 320 by 200 and still
// loses it, so the rule goes by the index, not by the real dimensions.
TEST(RenderScript, AboveSixFortyTheFileFlagForVideoWhileTracingIsDropped) {
  // A file saved with VIDEO WHILE TRACING on and a large size: the status panel drawn at
  // start-up turns the flag off, so the render asks for no display and the flag is saved off.
  struct Case {
    std::int16_t size;
    const char* options;
    const char* flagBytes;
  };
  const Case cases[] = {
      {4, "+ft -c +x -v +d1H +q9 +a.30 +w640 +h480 +lC:\\INCLUDE", "\xFF\xFF"},
      {5, "+ft -c +x +v -d +q9 +a.30 +w800 +h600 +lC:\\INCLUDE", ""},
      {6, "+ft -c +x +v -d +q9 +a.30 +w1024 +h768 +lC:\\INCLUDE", ""},
      {7, "+ft -c +x +v -d +q9 +a.30 +w320  +h200  +lC:\\INCLUDE", ""},
  };
  for (const auto& c : cases) {
    Workspace ws;
    Settings s = exampleSettings();
    s.resolutionIndex = c.size;
    s.customWidth = "320";
    s.customHeight = "200";
    ws.write("raydeck.cfg", encodeSettings(s));
    ASSERT_EQ(ws.replay("click 557 402\n").outcome, ReplayOutcome::Ended) << c.size;
    const std::string script = ws.read("ctrl.bat");
    // "@echo off" with its CR LF is 11 characters, so the second line starts at 11; the length
    // stops before that line's own CR LF.
    EXPECT_EQ(script.substr(11, script.find("\r\n", 11) - 11), std::string("SET POVRAYOPT=") + c.options) << c.size;
    // Two zero bytes cannot be given as a C string, which would end at the first one, so an empty
    // flagBytes stands for them.
    const std::string flag = *c.flagBytes ? c.flagBytes : std::string(2, '\0');
    EXPECT_EQ(ws.read("raydeck.cfg").substr(cfg::displayWhileTracing, 2), flag) << c.size;
  }
}

// The script is found whatever its letter case and rewritten under the name it already has. A
// second file in lower case would leave the old script beside the new one.
TEST(RenderScript, AnUpperCaseScriptIsReplacedNotDoubled) {
  Workspace ws;
  ws.write("raydeck.cfg", encodeSettings(exampleSettings()));
  ws.write("CTRL.BAT", "old\r\n");
  ASSERT_EQ(ws.replay("click 557 402\n").outcome, ReplayOutcome::Ended);
  EXPECT_FALSE(ws.exists("ctrl.bat"));
  EXPECT_EQ(ws.read("CTRL.BAT").substr(0, 11), "@echo off\r\n");
}

}  // namespace
}  // namespace raydeck
