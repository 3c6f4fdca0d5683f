// The cycle as the window runs it, on a console that plays the user: RAYDECK's turn a call in
// pov's own process, the failed commands of a script kept on the screen until a key, E editing
// the file POV-Ray named, VIEW through the console, render.log after every render, and a
// closed window ending the cycle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "record/settings.h"
#include "launcher/console.h"
#include "launcher/pov_cycle.h"
#include "launcher/render_log.h"
#include "support/workspace.h"

namespace raydeck::launcher {
namespace {

namespace fs = std::filesystem;

// Plays the user and the host: every command's shell line is recorded and ends as `statusOf`
// says; a POV-Ray line prints `povrayOutput`; keys come from `keys` (then -1).
class PlayedConsole : public Console {
 public:
  std::string screen;
  std::vector<std::string> commands;
  std::vector<fs::path> viewed;
  std::vector<int> keys;
  // Counts only the keys handed out: a read past the end of `keys` returns -1 and leaves this
  // alone. Tests compare it with 0 or 1 to see whether the cycle stopped to wait.
  int keysRead = 0;
  bool windowClosed = false;
  std::string povrayOutput;
  std::function<int(const std::string&)> statusOf = [](const std::string& line) {
    return line.find("failing") != std::string::npos ? 3 : 0;
  };
  std::function<void()> afterRun;

  void write(std::string_view bytes) override { screen += bytes; }
  int readKey() override { return keysRead < static_cast<int>(keys.size()) ? keys[keysRead++] : -1; }
  // Clicks draw on the same queue and counter as keys, so a wait is counted whichever of the two
  // calls the cycle makes.
  int readKeyOrClick() override { return readKey(); }
  ProcessEnd run(const std::vector<std::string>& argv, const fs::path&, const std::vector<std::string>&,
                 StreamRedirect redirect) override {
    // With three or more arguments the last one is taken as the shell line, as in a shell, its
    // flag and the line; a shorter argv is recorded by its program alone.
    const std::string line = argv.size() >= 3 ? argv.back() : argv.at(0);
    commands.push_back(line);
    const bool povray = line.find("povray") != std::string::npos;
    if (povray) {
      screen += povrayOutput;
      // The caller's transcript gets the same bytes as the screen, but only when it passed one.
      if (redirect.transcript) *redirect.transcript += povrayOutput;
    }
    // Runs before the result is returned, so a window closed here already reads as closed when the
    // cycle sees how the command ended.
    if (afterRun) afterRun();
    // A POV-Ray line with output to print ends as 1 without asking statusOf; with no output it
    // falls through to statusOf like any other line.
    return {povray && !povrayOutput.empty() ? 1 : statusOf(line), 0};
  }
  ProcessEnd view(const fs::path& image) override {
    viewed.push_back(image);
    return {0, 0};
  }
  bool closed() const override { return windowClosed; }
};

// Each turn writes the next of `scripts` as CTRL.BAT (in-process RAYDECK's part).
struct Turns {
  fs::path folder;
  std::vector<std::string> scripts;
  std::size_t next = 0;
  ProcessEnd operator()() {
    // A turn too many fails and writes nothing, so a cycle that keeps asking gets an error instead
    // of the last script again, and `next` stays at the number of scripts.
    if (next >= scripts.size()) return {1, 0};
    // The stream is a temporary, closed at the end of this statement, so the script is complete on
    // disk before the turn reports success. Binary mode keeps each \r\n as given.
    std::ofstream(folder / "ctrl.bat", std::ios::binary) << scripts[next++];
    return {0, 0};
  }
};

struct CycleRun {
  int status = 0;
  std::string errors;
  std::size_t turns = 0;
};

CycleRun runTurns(testing::Workspace& ws, PlayedConsole& console, std::vector<std::string> scripts) {
  Turns turns{ws.path(), std::move(scripts)};
  // Passed by reference so that the calls advance this `turns`; a copy would leave `next` at 0 for
  // the count read below.
  CycleOptions options{{"raydeck"}, ws.path(), std::ref(turns), true};
  std::ostringstream errors;
  CycleRun run;
  run.status = runCycle(options, console, errors);
  run.errors = errors.str();
  run.turns = turns.next;
  return run;
}

// The other scripts end in a POV line, which brings RAYDECK back for another turn. This one has
// none, so the cycle ends with status 0.
constexpr const char* kQuit = "@echo on\r\n";

TEST(WindowCycle, AFailedCommandStaysOnScreenUntilAKeyAndASuccessfulScriptComesBackAtOnce) {
  struct Case {
    const char* script;
    bool waits;
  };
  // In the first case "failing one" ends as 3 and the "true" after it as 0, yet the cycle must
  // still wait: a later success does not hide the failure. The TOOL line lacks the word "failing",
  // so statusOf would give it 0, and its failure has to come from the cycle itself.
  const Case cases[] = {
      {"@echo off\r\ntrue\r\nfailing one\r\ntrue\r\nPOV\r\n", true},
      {"@echo off\r\ntrue\r\nPOV\r\n", false},
      {"@echo off\r\nC:\\NOWHERE\\TOOL X\r\nPOV\r\n", true},  // a program that cannot be found
  };
  for (const Case& c : cases) {
    testing::Workspace ws;
    PlayedConsole console;
    // The key is on offer in the successful case too, so an unwanted wait would show as a count of
    // 1 instead of 0.
    console.keys = {' '};
    const CycleRun run = runTurns(ws, console, {c.script, kQuit});
    EXPECT_EQ(run.status, 0) << c.script << run.errors;
    EXPECT_EQ(run.turns, 2u) << c.script;
    EXPECT_EQ(console.keysRead, c.waits ? 1 : 0) << c.script << console.screen;
    if (c.waits) {
      const std::string failed = std::string(c.script).find("failing") != std::string::npos ? "failing one" : "TOOL";
      EXPECT_NE(console.screen.find(failed), std::string::npos) << console.screen;
    }
  }
}

TEST(WindowCycle, EEditsTheFilePovRayNamedAtItsLineWithTheConfiguredEditor) {
  for (const int key : {'e', 'x'}) {
    testing::Workspace ws;
    Settings settings;
    settings.path(kEditor) = "MYEDIT";
    const std::vector<std::uint8_t> record = encodeSettings(settings);
    // Must be written before the cycle runs, since the editor's name reaches it only through this
    // file.
    ws.write(kSettingsFileName, std::string(record.begin(), record.end()));
    PlayedConsole console;
    console.keys = {key};
    console.povrayOutput =
        "Parsing...\r\x1b[K" + (ws / "scenes/bad.pov").string() + "\r\nFile '" + (ws / "scenes/bad.pov").string() +
        "' line 7: Parse Error: Expected 'object', } found instead\r\n";
    const CycleRun run = runTurns(ws, console, {"@echo off\r\npovray +iBAD.POV\r\nPOV\r\n", kQuit});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.turns, 2u);
    ASSERT_GE(console.commands.size(), 1u);
    const std::string edit = "MYEDIT +7 '" + (ws / "scenes/bad.pov").string() + "'";
    if (key == 'e') {
      ASSERT_EQ(console.commands.size(), 2u) << console.screen;
      EXPECT_EQ(console.commands[1], edit);
    } else {
      EXPECT_EQ(console.commands.size(), 1u) << "any other key goes back to RAYDECK";
    }
    // The render's record, whatever the key.
    std::ifstream log(ws / kRenderLogName);
    std::stringstream text;
    text << log.rdbuf();
    EXPECT_NE(text.str().find("line 7: Parse Error"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("povray +iBAD.POV"), std::string::npos) << text.str();
  }
}

TEST(WindowCycle, ViewShowsAnExistingImageAndAMissingOneIsAFailedCommand) {
  testing::Workspace ws;
  ws.write("images/chess.tga", "not really an image");
  PlayedConsole console;
  console.keys = {' '};
  const CycleRun run =
      runTurns(ws, console, {"@echo off\r\nVIEW IMAGES\\CHESS.TGA\r\nPOV\r\n", "VIEW IMAGES\\GONE.TGA\r\nPOV\r\n", kQuit});
  EXPECT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(console.viewed.size(), 1u);
  // The script names the image in capitals with a backslash, so both sides are resolved to a full
  // path before comparing.
  EXPECT_EQ(fs::weakly_canonical(console.viewed[0]), fs::weakly_canonical(ws / "images/chess.tga"));
  EXPECT_NE(console.screen.find("File not found - IMAGES\\GONE.TGA"), std::string::npos) << console.screen;
  EXPECT_EQ(console.keysRead, 1) << "only the missing image's script waits";
}

TEST(WindowCycle, AFailedTurnNeverRunsTheScriptItWroteAndSaysWhy) {
  testing::Workspace ws;
  PlayedConsole console;
  // The script is on disk when the turn returns 1, so the empty command list shows that the turn's
  // status decides, not whether a CTRL.BAT exists.
  CycleOptions options{{"raydeck"}, ws.path(), [&]() -> ProcessEnd {
                         std::ofstream(ws / "ctrl.bat") << "failing command\r\nPOV\r\n";
                         return {1, 0};
                       },
                       true};
  std::ostringstream errors;
  EXPECT_EQ(runCycle(options, console, errors), 1);
  EXPECT_TRUE(console.commands.empty());
  EXPECT_NE(errors.str().find("no CTRL.BAT is run"), std::string::npos) << errors.str();
}

TEST(WindowCycle, ClosingTheWindowDuringACommandEndsTheCycleWithoutAnotherTurn) {
  testing::Workspace ws;
  PlayedConsole console;
  console.afterRun = [&] { console.windowClosed = true; };
  // "failing render" ends as 3, which would normally wait for a key, and kQuit stands ready so
  // that a second turn would raise the count to 2.
  const CycleRun run = runTurns(ws, console, {"@echo off\r\nfailing render\r\nnext command\r\nPOV\r\n", kQuit});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.turns, 1u);
  EXPECT_EQ(console.keysRead, 0) << "nobody is left to read the report";
}

TEST(TerminalViewing, ViewOnTheTerminalSaysItNeedsTheWindowAndFails) {
  testing::Workspace ws;
  ws.write("chess.tga", "image");
  TerminalConsole console;
  ::testing::internal::CaptureStdout();
  const ProcessEnd end = console.view(ws / "chess.tga");
  // Ends the capture before the checks, so that their own failure messages are printed normally.
  const std::string said = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(end.status, 1);
  EXPECT_NE(said.find("VIEW needs the window"), std::string::npos) << said;
  EXPECT_NE(said.find("chess.tga"), std::string::npos) << said;
}

}  // namespace
}  // namespace raydeck::launcher
