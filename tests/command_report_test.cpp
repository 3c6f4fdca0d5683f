// The record of a script's failed commands: which ends need the user's attention, what the
// text screen says, and POV-Ray's error line found in its real output (through a terminal, with
// its progress line's carriage returns) as the file and line to edit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "launcher/command_report.h"
#include "platform/screenhost/pty_process.h"

namespace raydeck::launcher {
namespace {

namespace fs = std::filesystem;

// POV-Ray's whole output for a scene, run on a pseudo-terminal as the text screen runs it.
class PovrayTranscripts : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes running at the same time out of each other's
  // folder. Tests within one process reuse the path, which works because TearDown empties it
  // between them.
  fs::path folder = fs::temp_directory_path() / ("povray-transcript-" + std::to_string(::getpid()));
  void SetUp() override {
    // A skip here leaves out the test body, but TearDown still runs; remove_all accepts a folder
    // that was never created.
    if (std::system("command -v povray >/dev/null 2>&1") != 0) GTEST_SKIP() << "povray is not installed";
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // Returns everything the program wrote and passes its exit status back through the reference.
  // The transcript is declared before the process object because the callback appends to it by
  // reference, so it must outlive that object.
  std::string render(const std::string& scene, int& status) {
    std::string transcript;
    screenhost::PtyOptions options;
    // A picture of 80 by 60 keeps the run short, and -D turns off the preview window, so no
    // display is needed.
    options.argv = {"/usr/bin/povray", "+I" + scene, "+W80", "+H60", "-D", "+FN"};
    options.folder = folder;
    // HOME points into the test folder, so per-user settings looked up there cannot change the
    // result.
    options.environment = {"PATH=/usr/bin:/bin", "HOME=" + folder.string()};
    screenhost::PtyProcess povray(options, [&](std::string_view chunk) { transcript.append(chunk); }, nullptr);
    status = povray.wait().status;
    return transcript;
  }
  // The temporary stream is closed at the end of the statement, so the scene is fully on disk
  // before render starts POV-Ray.
  void write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
};

TEST_F(PovrayTranscripts, AParseErrorNamesItsFileAndLine) {
  write("bad scene.pov", "camera { location <0,0,-5> look_at 0 }\nsphere { 0, 1 pigment { color rgb 1 }\n"
                         "light_source { <1,1,-1> 1 }\nbox { 0 1 ]\n");
  int status = 0;
  const std::string transcript = render("\"bad scene.pov\"", status);  // 3.7 splits a name at a blank
  EXPECT_EQ(status, 1);
  const auto error = findPovrayError(transcript);
  // An assertion that ends the test, since the lines below dereference the optional.
  ASSERT_TRUE(error) << transcript;
  EXPECT_EQ(error->file, "bad scene.pov");
  EXPECT_EQ(error->line, 3);
  EXPECT_TRUE(error->message.starts_with("File 'bad scene.pov' line 3: Parse Error:")) << error->message;
}

TEST_F(PovrayTranscripts, AMissingIncludeIsTheErrorNotTheWarningBeforeIt) {
  write("scene.pov", "camera { location <0,0,-5> look_at 0 }\n\n#include \"missing.inc\"\n");
  int status = 0;
  const std::string transcript = render("scene.pov", status);
  EXPECT_EQ(status, 1);
  // Makes sure the warning really is in the output; without it the test would not show that the
  // search passes over it.
  ASSERT_NE(transcript.find("Possible Parse Error"), std::string::npos) << transcript;
  const auto error = findPovrayError(transcript);
  ASSERT_TRUE(error) << transcript;
  EXPECT_EQ(error->file, "scene.pov");
  EXPECT_EQ(error->line, 3);
  EXPECT_NE(error->message.find("Cannot open include file"), std::string::npos) << error->message;
}

TEST_F(PovrayTranscripts, AGoodRenderWithItsProgressLineHasNoError) {
  write("good.pov", "camera { location <0,0,-5> look_at 0 }\nsphere { 0, 1 pigment { color rgb 1 } }\n"
                    "light_source { <1,1,-1> 1 }\n");
  int status = 0;
  const std::string transcript = render("good.pov", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(transcript.find("\r"), std::string::npos);
  EXPECT_FALSE(findPovrayError(transcript)) << transcript;
}

TEST(FindPovrayError, ReadsTheLineThroughTerminalNoise) {
  // The file and line are compared only in cases where an error is expected.
  struct Case {
    const char* transcript;
    bool found;
    const char* file;
    int line;
  };
  const Case cases[] = {
      {"Rendered 5 of 10 pixels (50%)\rFile 'a.pov' line 12: Parse Error: x\r\n", true, "a.pov", 12},
      {"\x1b[1;31mFile 'dir/b c.pov' line 7:\x1b[0m Parse Error\n", true, "dir/b c.pov", 7},
      {"File 'a.pov' line 2: Parse Warning: w\nFile 'inc/x.inc' line 40: Parse Error: e\n", true, "inc/x.inc", 40},
      {"File 'a.pov' line 9: Parse Error: no line end at the end", true, "a.pov", 9},
      {"File '' line 3: empty name\n", false, "", 0},
      {"File 'a.pov' line x: no number\n", false, "", 0},
      {"File 'a.pov' line 0: no line zero\n", false, "", 0},
      {"File 'a.pov' line 5 no colon\n", false, "", 0},
      {"File 'a.pov", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    const auto error = findPovrayError(c.transcript);
    ASSERT_EQ(error.has_value(), c.found) << c.transcript;
    if (!error) continue;
    EXPECT_EQ(error->file, c.file) << c.transcript;
    EXPECT_EQ(error->line, c.line) << c.transcript;
    // Colour codes must be gone from the message too, not just from the file and line.
    EXPECT_EQ(error->message.find('\x1b'), std::string::npos);
  }
}

// The true marks the command as a POV-Ray run, which decides how its status and transcript are
// judged. Its folder differs from the one command() gives, so a test can tell which entry an edit
// target came from.
CommandEnd povray(int status, std::string transcript = "") {
  return {"povray +Iscene.pov", status, true, std::move(transcript), "/work/scenes"};
}
CommandEnd command(const std::string& line, int status) { return {line, status, false, "", "/work"}; }

TEST(CommandReport, OnlyFailedCommandsNeedAttention) {
  struct Case {
    const char* what;
    std::vector<CommandEnd> ends;
    bool attention;
  };
  // Statuses 2 and 130 (128 plus signal 2, the interrupt) are quiet for POV-Ray alone; the same
  // numbers from another program count as failures.
  const Case cases[] = {
      {"nothing ran", {}, false},
      {"all succeeded", {command("copy a b", 0), povray(0)}, false},
      {"the user stopped the render", {povray(2)}, false},
      {"Ctrl+C stopped POV-Ray", {povray(130)}, false},
      {"status 2 of another program", {command("grep x y", 2)}, true},
      {"Ctrl+C stopped another program", {command("sleep 9", 130)}, true},
      {"a program not found", {povray(0), command("nosuch", 127)}, true},
      {"POV-Ray failed", {povray(1)}, true},
      {"POV-Ray not found", {povray(127)}, true},
  };
  for (const Case& c : cases) {
    // A new report for each case, because add accumulates.
    CommandReport report;
    for (const CommandEnd& end : c.ends) report.add(end);
    EXPECT_EQ(report.needsAttention(), c.attention) << c.what;
    // The text is empty exactly when no attention is needed, so the two answers cannot drift
    // apart.
    EXPECT_EQ(report.lines().empty(), !c.attention) << c.what;
  }
}

TEST(CommandReport, ListsEachFailureWithItsStatusAndOffersTheEditor) {
  CommandReport report;
  report.add(command("copy a b", 0));
  report.add(command("nosuch x", 127));
  report.add(povray(1, "Parsing...\r\nFile 'scene.pov' line 14: Parse Error: Expected '}'\r\nRender failed\r\n"));
  report.add(command("sleep 30", 128 + 15));
  report.add(povray(1, "File 'other.pov' line 2: Parse Error: later\r\n"));
  // Five commands were added but the copy with status 0 is neither counted nor listed, which
  // leaves 4. Failures keep the order they were added in, and 143 is shown as signal 15 because
  // 143 - 128 = 15. The error line comes after the whole list, without its carriage return.
  EXPECT_EQ(report.lines(), (std::vector<std::string>{
                                "4 commands failed:",
                                "  nosuch x: not found or could not be started (status 127)",
                                "  povray +Iscene.pov: ended with status 1",
                                "  sleep 30: stopped by signal 15 (status 143)",
                                "  povray +Iscene.pov: ended with status 1",
                                "File 'scene.pov' line 14: Parse Error: Expected '}'",
                                "E: edit scene.pov at line 14; any other key: back to RAYDECK",
                            }));
  const auto target = report.editTarget();
  ASSERT_TRUE(target);
  EXPECT_EQ(target->file, "scene.pov");  // the first failed render's error
  EXPECT_EQ(target->line, 14);
  // The file name in the error is relative, so the target also carries the folder of the command
  // that failed.
  EXPECT_EQ(target->folder, fs::path("/work/scenes"));

  // A failure without POV-Ray's error line offers no editor.
  CommandReport plain;
  plain.add(povray(1, "povray: cannot open the output file\r\n"));
  EXPECT_FALSE(plain.editTarget());
  EXPECT_EQ(plain.lines().back(), "Any key: back to RAYDECK");
  // An error line in another program's output is not POV-Ray's.
  plain.add({"type log.txt", 1, false, "File 'x.pov' line 3: Parse Error\r\n", "/work"});
  EXPECT_FALSE(plain.editTarget());

  // Clearing must drop the edit target along with the failures, or a later script could offer a
  // file from an earlier one.
  report.clear();
  EXPECT_FALSE(report.needsAttention());
  EXPECT_FALSE(report.editTarget());
  EXPECT_TRUE(report.lines().empty());
}

}  // namespace
}  // namespace raydeck::launcher
